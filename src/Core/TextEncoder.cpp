/*
 * Joins lines and their terminators into one string and converts it to bytes using the encoding
 * and mark of a template document. Both public Encode overloads pass small accessors to one shared
 * template, so arrays of lines and packed lines follow the same path. The template document's own
 * lines are never read, only its properties.
 */
#include "Core/TextEncoder.h"

#include "Foundation/ArgumentException.h"

namespace velmor {

namespace {

// The text of the lines (each line's text, then its terminator) in the template's
// encoding, after its mark when it had one. `textOf` and `endingOf` read line i.
template <typename TextOf, typename EndingOf>
QByteArray EncodeLines(std::size_t count, const TextOf& textOf, const EndingOf& endingOf, const TextDocumentPtr& like)
{
    if (!like)
        throw ArgumentNullException(QStringLiteral("like"));
    if (like->IsBinary())
        throw ArgumentException(QStringLiteral("Binary content has no lines to encode."), QStringLiteral("like"));

    qsizetype size = 0;
    // Two is the longest terminator, so the sum is an upper bound and appending does not have to
    // grow the buffer.
    for (std::size_t i = 0; i < count; ++i)
        size += textOf(i).size() + 2;
    QString text;
    text.reserve(size);
    for (std::size_t i = 0; i < count; ++i) {
        text += textOf(i);
        switch (endingOf(i)) {
        case LineEnding::LineFeed: text += u'\n'; break;
        case LineEnding::CarriageReturnLineFeed: text += QLatin1String("\r\n"); break;
        case LineEnding::CarriageReturn: text += u'\r'; break;
        case LineEnding::None: break;
        }
    }

    // The shared empty document has no encoding, so text added to a formerly empty file is written
    // as UTF-8.
    const TextEncoding encoding = like->Encoding().value_or(TextEncoding(TextEncodingKind::Utf8));
    // The encoder writes no mark itself. With a marked UTF-8 template, "a" with LineFeed and "b"
    // with None become EF BB BF 61 0A 62.
    QByteArray bytes = like->HasByteOrderMark() ? encoding.Preamble() : QByteArray();
    bytes += encoding.Encode(text);
    return bytes;
}

} // namespace

QByteArray TextEncoder::Encode(std::span<const TextLine> lines, const TextDocumentPtr& like)
{
    return EncodeLines(
        lines.size(), [&](std::size_t i) -> const QString& { return lines[i].Text; }, [&](std::size_t i) { return lines[i].Ending; }, like);
}

QByteArray TextEncoder::Encode(const TextLines& lines, const TextDocumentPtr& like)
{
    return EncodeLines(
        lines.size(), [&](std::size_t i) { return lines.TextOf(i); }, [&](std::size_t i) { return lines.EndingOf(i); }, like);
}

QString TextEncoder::Terminator(LineEnding ending)
{
    switch (ending) {
    case LineEnding::LineFeed: return QStringLiteral("\n");
    case LineEnding::CarriageReturnLineFeed: return QStringLiteral("\r\n");
    case LineEnding::CarriageReturn: return QStringLiteral("\r");
    case LineEnding::None: break;
    }
    return {};
}

} // namespace velmor
