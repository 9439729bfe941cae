#include "Foundation/StreamTextWriter.h"

namespace velmor {

StreamTextWriter& StreamTextWriter::StandardOutput()
{
    static StreamTextWriter writer(stdout);
    return writer;
}

StreamTextWriter& StreamTextWriter::StandardError()
{
    static StreamTextWriter writer(stderr);
    return writer;
}

void StreamTextWriter::Write(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    std::fwrite(bytes.data(), 1, static_cast<std::size_t>(bytes.size()), m_stream);
    std::fflush(m_stream);
}

} // namespace velmor
