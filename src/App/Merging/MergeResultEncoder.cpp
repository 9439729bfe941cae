/*
 * Encoding runs in a fixed order: a template document is chosen among the three sides, the text is
 * scanned for a character the template's encoding cannot hold, and only then are the optional
 * byte-order mark and the encoded text joined. The scan throws before any byte is produced, so a
 * caller gets the complete content or an exception. The functions share no state.
 */
#include "App/Merging/MergeResultEncoder.h"

#include <optional>

namespace velmor {

namespace {

// The first character the encoding cannot hold, or none. Latin-1 holds U+0000 to U+00FF;
// UTF-8 and UTF-32 hold every scalar value, but not a lone surrogate; UTF-16 writes lone
// surrogates back as they were read.
std::optional<char32_t> FirstUnencodable(const QString& text, TextEncodingKind kind)
{
    if (kind == TextEncodingKind::Utf16LittleEndian || kind == TextEncodingKind::Utf16BigEndian)
        return std::nullopt;
    const bool latin1 = kind == TextEncodingKind::Latin1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A valid pair is one character above U+FFFF, so the combined value is reported: D83D
            // DE00 gives U+1F600, not U+D83D.
            if (latin1)
                return QChar::surrogateToUcs4(unit, text.at(i + 1));
            // Steps over the low half as well; otherwise the next turn would take it for a lone
            // surrogate.
            ++i;
            continue;
        }
        if (unit.isSurrogate() || (latin1 && unit.unicode() > 0xFF))
            return unit.unicode();
    }
    return std::nullopt;
}

} // namespace

QByteArray MergeResultEncoder::Encode(const QString& text, const TextDocumentPtr& like)
{
    const TextEncoding encoding = like && like->Encoding() ? *like->Encoding() : TextEncoding(TextEncodingKind::Utf8);
    // The message pads the code point to at least four hex digits: 0xD800 prints as U+D800,
    // 0x1F600 as U+1F600.
    if (const std::optional<char32_t> character = FirstUnencodable(text, encoding.Kind()))
        throw UnencodableTextException(QStringLiteral("%1 cannot hold the character U+%2.")
                                           .arg(EncodingName(encoding.Kind()),
                                                QString::number(static_cast<uint>(*character), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    QByteArray bytes = like && like->Encoding() && like->HasByteOrderMark() ? encoding.Preamble() : QByteArray();
    bytes += encoding.Encode(text);
    return bytes;
}

TextDocumentPtr MergeResultEncoder::ChooseTemplate(const TextDocumentPtr& ours, const TextDocumentPtr& theirs, const TextDocumentPtr& base)
{
    for (const TextDocumentPtr* side : {&ours, &theirs, &base}) {
        if (*side && (*side)->Encoding())
            return *side;
    }
    return nullptr;
}

QString MergeResultEncoder::EncodingName(TextEncodingKind kind)
{
    switch (kind) {
    case TextEncodingKind::Utf8: return QStringLiteral("UTF-8");
    case TextEncodingKind::Utf16LittleEndian: return QStringLiteral("UTF-16 LE");
    case TextEncodingKind::Utf16BigEndian: return QStringLiteral("UTF-16 BE");
    case TextEncodingKind::Utf32LittleEndian: return QStringLiteral("UTF-32 LE");
    case TextEncodingKind::Utf32BigEndian: return QStringLiteral("UTF-32 BE");
    case TextEncodingKind::Latin1: return QStringLiteral("Latin-1");
    }
    return {};
}

} // namespace velmor
