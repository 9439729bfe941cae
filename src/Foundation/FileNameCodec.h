#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace velmor {

// Converts between file names as the file system and git give them (bytes, usually
// UTF-8) and the QStrings the program passes around, without losing a byte. A byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80–U+DCFF that carries it
// (U+DC00 + the byte), and turns back into that byte. Qt's own conversions replace such
// bytes with U+FFFD, so two different names would become one and a file would be read,
// written or staged under a name that is not its own.
//
// Every conversion between a path and bytes goes through here: git output that lists
// paths, paths written to git's standard input, and every file-system call.
class FileNameCodec
{
public:
    static QString ToText(QByteArrayView bytes);
    static QByteArray ToBytes(const QString& text);

    // Whether the name holds bytes that are not valid UTF-8. Such a name cannot be handed
    // to a program as an argument (arguments are converted by Qt), only through bytes.
    static bool HasUndecodableBytes(const QString& text);

    // The name for messages: each undecodable byte shows as U+FFFD.
    static QString ForDisplay(const QString& text);

    // The process's current folder in the same lossless form (QDir::currentPath would
    // turn a folder name that is not UTF-8 into one that names no folder).
    static QString CurrentFolder();
};

} // namespace velmor
