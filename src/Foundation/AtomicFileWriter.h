#pragma once

#include "Foundation/FileWriteOptions.h"

#include <QByteArrayView>
#include <QString>

namespace velmor {

// The one way Velmor writes a file the user keeps. The bytes go to a temporary file in
// the target's own folder, created with the target's permission bits (or the given
// ones), flushed to disk, and renamed over the target; then the folder is flushed, so
// the rename survives a crash. A reader, and a crash at any moment, sees either the old
// or the new content, never a mix or an empty file. On any failure the temporary file
// is removed and the target is untouched.
//
// A symbolic link at the path is followed to its final target, which is written the same
// way (beside it, renamed over it), so the link stays a link; unless the options say that
// the link itself is replaced. A file the user cannot write (no write permission, as for
// a read-only file, whoever runs the program) is a failed write, never silently replaced.
//
// Only a regular file, or nothing, is replaced. What else the path names (after its links
// are followed) is written in place: a FIFO, a device such as /dev/null, and an open
// descriptor named as /dev/stdout, /dev/fd/N or /proc/PID/fd/N, whatever it leads to (a
// descriptor of this process is written through directly). Replacing the link itself
// (see the options) replaces whatever is there.
//
// Synchronous: call it from a thread-pool task when the caller is the event loop's thread.
class AtomicFileWriter
{
public:
    // Writes `content` as the whole file and returns the path actually written (the
    // link's final target when a link was followed). Fails with IOException, a sentence
    // naming the file.
    static QString Write(const QString& path, QByteArrayView content, const FileWriteOptions& options = {});

    // The path with every symbolic link at its final component followed, relative
    // targets taken from the link's folder; the path itself when it is not a link (or
    // does not exist). A dangling link gives the path it points at. Fails with
    // IOException on a loop of links.
    static QString ResolveFinalLinks(const QString& path);
};

} // namespace velmor
