#pragma once

#include "App/Agents/InstanceEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmor {

// The folder of instance files through which `suggest` finds the running windows: each
// window with a started suggestion endpoint keeps "<process id>.json" there, holding its
// pipe name and the review key of its active tab. Windows and command processes share
// the folder without locks: a window writes only its own file, by a replacing rename, and
// readers tolerate files that change or vanish under them.
//
// Nothing here fails for file-system trouble: a failed write keeps the old file (or
// none), a file that cannot be read is passed over. The object holds only its folder, so
// it may be used from any thread.
class InstanceRegistry
{
public:
    explicit InstanceRegistry(QString folder);

    // The folder "instances" of the data folder.
    static QString FolderIn(const QString& dataFolder);

    const QString& Folder() const { return m_folder; }

    // Writes the calling process's instance file.
    void Write(const QString& pipeName, const std::optional<QString>& reviewKey) const;
    void Write(qint32 processId, const InstanceEntry& entry) const;

    // Deletes the calling process's instance file; a missing file is no failure.
    void Remove() const;

    // The pipe names of the running windows whose active tab shows `reviewKey` (exact
    // letter case), the most recently written file first. Files of processes that have
    // ended are deleted on the way.
    QStringList PipesShowing(const QString& reviewKey) const;

    QString PathOf(qint32 processId) const;
    // The entry of one instance file, or none when it cannot be read or parsed.
    static std::optional<InstanceEntry> Read(const QString& file);
    // Whether a live process (not a zombie) of that id exists that this user may signal.
    static bool IsRunning(qint32 processId);
    static void TryDelete(const QString& file);

private:
    QString m_folder;
};

} // namespace velmor
