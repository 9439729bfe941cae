#pragma once

#include <QString>

#include <optional>

namespace velmor {

// How AtomicFileWriter writes one file.
struct FileWriteOptions
{
    // The permission bits the written file gets (0644, 0755). Absent: those of the file
    // it replaces, or NewFileMode less the umask for a new file.
    std::optional<unsigned> Mode;
    // Permission bits of a new file when no Mode is given, before the umask.
    unsigned NewFileMode = 0666;
    // A symbolic link at the path is replaced by the file instead of having its target
    // written: for files inside a repository, where a link is content, not the user's
    // choice of where the file lives.
    bool ReplaceFinalLink = false;
    // Creates the file's folder and any missing parents first.
    bool CreateFolders = false;
    // Appended to the target's file name to name the temporary file (".4711.tmp", for a
    // side file whose name others know); empty: a unique hidden name.
    QString TemporarySuffix;
};

} // namespace velmor
