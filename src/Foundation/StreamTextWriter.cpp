/*
 * Each non-empty write goes through fwrite and fflush at once, and the first error number stays in
 * m_error until Failure turns it into a sentence.
 */
#include "Foundation/StreamTextWriter.h"

#include <cerrno>
#include <cstring>

namespace velmor {

StreamTextWriter& StreamTextWriter::StandardOutput()
{
    static StreamTextWriter writer(stdout, "standard output");
    return writer;
}

StreamTextWriter& StreamTextWriter::StandardError()
{
    static StreamTextWriter writer(stderr, "standard error");
    return writer;
}

void StreamTextWriter::Write(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // Cleared first, so that a value left by an earlier call is not taken for this failure's
    // reason; if it is still 0 afterwards, EIO stands in.
    errno = 0;
    const auto size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.data(), 1, size, m_stream) == size;
    const bool flushed = std::fflush(m_stream) == 0;
    if ((!written || !flushed) && m_error == 0)
        m_error = errno != 0 ? errno : EIO;
}

std::optional<QString> StreamTextWriter::Failure() const
{
    if (m_error == 0)
        return std::nullopt;
    return QStringLiteral("Could not write to %1: %2.")
        .arg(QLatin1String(m_name), QString::fromLocal8Bit(std::strerror(m_error)));
}

} // namespace velmor
