#pragma once

#include "Foundation/TextWriter.h"

#include <cstdio>
#include <optional>

namespace velmor {

// Writes through to a C stream (standard output or standard error), flushing after each
// write so that lines reach a terminal or a pipe in the order they were written. A failed
// write or flush (a full disk, a closed descriptor) does not stop the command, which may
// be half-way through storing something; it is remembered, so that the program can report
// it and fail when the command is done.
class StreamTextWriter final : public TextWriter
{
public:
    // `name` says what the stream is in a message: "standard output".
    StreamTextWriter(std::FILE* stream, const char* name)
        : m_stream(stream)
        , m_name(name)
    {
    }

    static StreamTextWriter& StandardOutput();
    static StreamTextWriter& StandardError();

    using TextWriter::Write;
    void Write(QByteArrayView bytes) override;

    // The first write or flush that failed, as a sentence naming the stream and the
    // system's reason; none while everything went through.
    std::optional<QString> Failure() const;

private:
    std::FILE* m_stream;
    const char* m_name;
    int m_error = 0;
};

} // namespace velmor
