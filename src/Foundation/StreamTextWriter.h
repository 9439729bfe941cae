#pragma once

#include "Foundation/TextWriter.h"

#include <cstdio>

namespace velmor {

// Writes through to a C stream (standard output or standard error), flushing after each
// write so that lines reach a terminal or a pipe in the order they were written. A failed
// write is dropped: a closed pipe must not end the command.
class StreamTextWriter final : public TextWriter
{
public:
    explicit StreamTextWriter(std::FILE* stream)
        : m_stream(stream)
    {
    }

    static StreamTextWriter& StandardOutput();
    static StreamTextWriter& StandardError();

    using TextWriter::Write;
    void Write(QByteArrayView bytes) override;

private:
    std::FILE* m_stream;
};

} // namespace velmor
