#pragma once

#include "Foundation/TextWriter.h"

#include <QByteArray>

namespace velmor {

// Collects what is written, to be stored in a file at the end (or read by a test).
class BufferTextWriter final : public TextWriter
{
public:
    using TextWriter::Write;
    void Write(QByteArrayView bytes) override { m_bytes.append(bytes); }

    const QByteArray& Bytes() const { return m_bytes; }
    QString Text() const { return QString::fromUtf8(m_bytes); }

private:
    QByteArray m_bytes;
};

} // namespace velmor
