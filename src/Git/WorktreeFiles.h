#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <stop_token>

namespace velmor {

// Reads, writes and deletes files of a working tree on the thread pool, so that a large
// file never blocks the event loop. Paths are full paths already checked to lie inside
// the working tree. Failures are IOException with a sentence naming the file.
class WorktreeFiles
{
public:
    // The whole file; empty when it or one of its folders does not exist. A folder at the
    // path, or a file that cannot be read, fails.
    static QCoro::Task<QByteArray> ReadAsync(QString fullPath, std::stop_token token);

    // The target of a symbolic link as stored (not resolved); empty when the path is not
    // (or no longer) a link.
    static QCoro::Task<QByteArray> ReadLinkTargetAsync(QString fullPath, std::stop_token token);

    // Writes the bytes as the whole file through AtomicFileWriter, creating missing
    // folders: the file is replaced whole or not at all. A symbolic link at the path is
    // replaced by the file, never written through. `mode`: the permission bits the file
    // gets; absent, an existing file keeps its own.
    static QCoro::Task<void> WriteAsync(QString fullPath, QByteArray bytes, std::optional<unsigned> mode, std::stop_token token);

    // Deletes the file (a link itself, not its target); a file already gone is no error.
    static QCoro::Task<void> DeleteAsync(QString fullPath, std::stop_token token);
};

} // namespace velmor
