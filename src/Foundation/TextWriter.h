#pragma once

#include "Foundation/FileNameCodec.h"

#include <QByteArrayView>
#include <QString>

namespace velmor {

// Where a command writes its output or its messages: a standard stream, or a buffer
// that becomes a file. Text goes out as UTF-8; a line ends with a line feed.
class TextWriter
{
public:
    virtual ~TextWriter() = default;

    virtual void Write(QByteArrayView bytes) = 0;

    // A file name's bytes that are not UTF-8 (FileNameCodec) show as U+FFFD, not as "?".
    void Write(const QString& text) { Write(QByteArrayView(FileNameCodec::ForDisplay(text).toUtf8())); }
    void WriteLine(const QString& text) { Write(text + QLatin1Char('\n')); }
};

} // namespace velmor
