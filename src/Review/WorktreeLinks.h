#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmor {

// What a working-tree path is, looked at without following symbolic links, and the
// restoring of a link with its exact target.
class WorktreeLinks
{
public:
    static bool IsLink(const QString& fullPath);
    static bool IsFolder(const QString& fullPath); // a real folder, not a link to one
    static bool Exists(const QString& fullPath);    // anything, a dangling link included
    // The permission bits of what is at the path (not followed); none when nothing is.
    static std::optional<unsigned> ModeOf(const QString& fullPath);

    // Makes the path a symbolic link to the target (bytes as stored, not resolved),
    // replacing a file or link there and creating missing folders. Fails with an
    // IOException naming the path, also when a folder is in the way.
    static void CreateLink(const QString& fullPath, const QByteArray& target);
};

} // namespace velmor
