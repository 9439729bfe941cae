#include "Core/TextLines.h"

namespace velmor {
namespace {

// A QString over part of another's buffer rather than a copy of it: the buffer is
// reference-counted, so the slice keeps it alive (and with it the whole text), and a slice
// that is changed while shared detaches into a copy of its own characters, as any QString
// does.
QString SharedSlice(const QString& text, qsizetype start, qsizetype length)
{
    QString::DataPointer slice = text.data_ptr(); // one more reference to the buffer
    if (!slice.isMutable())
        return text.sliced(start, length); // not an allocated buffer: nothing to share
    slice.ptr += start;
    slice.size = length;
    return QString(std::move(slice));
}

} // namespace

TextLines::TextLines(std::span<const TextLine> lines)
{
    if (lines.empty())
        return;
    qsizetype size = 0;
    for (const TextLine& line : lines)
        size += line.Text.size() + static_cast<qsizetype>(Gap(line.Ending));
    m_text.reserve(size);
    m_starts.reserve(lines.size() + 1);
    for (const TextLine& line : lines) {
        m_starts.push_back(Pack(static_cast<std::uint64_t>(m_text.size()), line.Ending));
        m_text += line.Text;
        m_text += QChar(u'\0');
        if (line.Ending == LineEnding::CarriageReturnLineFeed)
            m_text += QChar(u'\n');
    }
    m_starts.push_back(static_cast<std::uint64_t>(m_text.size()) << 2);
}

TextLine TextLines::operator[](std::size_t index) const
{
    const std::uint64_t start = StartOf(index);
    const auto length = static_cast<qsizetype>(StartOf(index + 1) - start - GapOf(index));
    return {SharedSlice(m_text, static_cast<qsizetype>(start), length), EndingOf(index)};
}

bool operator==(const TextLines& a, const TextLines& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.EndingOf(i) != b.EndingOf(i) || a.TextOf(i) != b.TextOf(i))
            return false;
    }
    return true;
}

bool operator==(const TextLines& a, const std::vector<TextLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a.EndingOf(i) != b[i].Ending || a.TextOf(i) != b[i].Text)
            return false;
    }
    return true;
}

} // namespace velmor
