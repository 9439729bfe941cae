#include "Core/TextEncoder.h"

#include "Foundation/ArgumentException.h"

namespace velmor {

QByteArray TextEncoder::Encode(std::span<const TextLine> lines, const TextDocumentPtr& like)
{
    if (!like)
        throw ArgumentNullException(QStringLiteral("like"));
    if (like->IsBinary())
        throw ArgumentException(QStringLiteral("Binary content has no lines to encode."), QStringLiteral("like"));

    qsizetype size = 0;
    for (const TextLine& line : lines)
        size += line.Text.size() + 2;
    QString text;
    text.reserve(size);
    for (const TextLine& line : lines) {
        text += line.Text;
        switch (line.Ending) {
        case LineEnding::LineFeed: text += u'\n'; break;
        case LineEnding::CarriageReturnLineFeed: text += QLatin1String("\r\n"); break;
        case LineEnding::CarriageReturn: text += u'\r'; break;
        case LineEnding::None: break;
        }
    }

    const TextEncoding encoding = like->Encoding().value_or(TextEncoding(TextEncodingKind::Utf8));
    QByteArray bytes = like->HasByteOrderMark() ? encoding.Preamble() : QByteArray();
    bytes += encoding.Encode(text);
    return bytes;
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
