/*
 * Converts between bytes and UTF-16 text for one encoding kind, and tells whether decoding loses
 * anything. Decode and IsWellFormed expect bytes whose byte-order mark has been removed, and
 * Encode never writes one, so callers add Preamble themselves. IsWellFormed has to stay in step
 * with Decode: it must be false whenever Decode puts in a replacement character, because documents
 * record it as their promise to round-trip.
 */
#include "Core/TextEncoding.h"

#include "Core/TextDecoder.h"
#include "Foundation/ArgumentException.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velmor {

namespace {

// Decoding comes here only for the UTF-16 kinds, since the others are handled earlier; encoding
// comes here for UTF-16 and UTF-32.
QStringConverter::Encoding QtEncoding(TextEncodingKind kind)
{
    switch (kind) {
    case TextEncodingKind::Utf8: return QStringConverter::Utf8;
    case TextEncodingKind::Utf16LittleEndian: return QStringConverter::Utf16LE;
    case TextEncodingKind::Utf16BigEndian: return QStringConverter::Utf16BE;
    case TextEncodingKind::Utf32LittleEndian: return QStringConverter::Utf32LE;
    case TextEncodingKind::Utf32BigEndian: return QStringConverter::Utf32BE;
    case TextEncodingKind::Latin1: return QStringConverter::Latin1;
    }
    return QStringConverter::Utf8;
}

// Reads four bytes, which the caller must have checked are there. The bytes 00 01 F6 00 give
// 0x1F600 in big-endian order but 0xF60100 in little-endian order, which is beyond Unicode.
char32_t Utf32Unit(const unsigned char* unit, bool bigEndian)
{
    return bigEndian ? (char32_t(unit[0]) << 24) | (char32_t(unit[1]) << 16) | (char32_t(unit[2]) << 8) | unit[3]
                     : (char32_t(unit[3]) << 24) | (char32_t(unit[2]) << 16) | (char32_t(unit[1]) << 8) | unit[0];
}

// Qt 6.4's UTF-32 decoder mangles code points above U+10FFFF instead of replacing
// them, so UTF-32 is decoded here: four bytes per character, anything that is not a
// Unicode scalar value (and an incomplete last unit) becomes U+FFFD.
QString DecodeUtf32(QByteArrayView bytes, bool bigEndian)
{
    QString text;
    // One code unit per four bytes plus one for an incomplete tail; characters that need surrogate
    // pairs can exceed this, and the string then grows.
    text.reserve(bytes.size() / 4 + 1);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Rounds down to whole units: of 10 bytes, 8 are decoded in the loop and the last 2 together
    // become one replacement character.
    const qsizetype whole = bytes.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4) {
        const char32_t value = Utf32Unit(data + i, bigEndian);
        // Surrogate values are refused although they fit in 16 bits: copied as they are, two of
        // them in a row could form a pair that the file never held as one character.
        const bool isScalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        if (!isScalar)
            text += QChar(QChar::ReplacementCharacter);
        else if (QChar::requiresSurrogates(value))
            text += QChar(QChar::highSurrogate(value)), text += QChar(QChar::lowSurrogate(value));
        else
            text += QChar(static_cast<char16_t>(value));
    }
    if (whole != bytes.size())
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

} // namespace

QString TextEncoding::WebName() const
{
    switch (m_kind) {
    case TextEncodingKind::Utf8: return QStringLiteral("utf-8");
    // The little-endian kinds carry the plain names; only the big-endian ones have a suffix.
    case TextEncodingKind::Utf16LittleEndian: return QStringLiteral("utf-16");
    case TextEncodingKind::Utf16BigEndian: return QStringLiteral("utf-16BE");
    case TextEncodingKind::Utf32LittleEndian: return QStringLiteral("utf-32");
    case TextEncodingKind::Utf32BigEndian: return QStringLiteral("utf-32BE");
    case TextEncodingKind::Latin1: return QStringLiteral("iso-8859-1");
    }
    return {};
}

// Bytes per code unit, not per character: a UTF-8 character can take up to four units and a UTF-16
// one two.
qsizetype TextEncoding::UnitSize() const
{
    switch (m_kind) {
    case TextEncodingKind::Utf16LittleEndian:
    case TextEncodingKind::Utf16BigEndian: return 2;
    case TextEncodingKind::Utf32LittleEndian:
    case TextEncodingKind::Utf32BigEndian: return 4;
    default: return 1;
    }
}

QByteArray TextEncoding::Preamble() const
{
    switch (m_kind) {
    case TextEncodingKind::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncodingKind::Utf16LittleEndian: return QByteArray("\xFF\xFE", 2);
    case TextEncodingKind::Utf16BigEndian: return QByteArray("\xFE\xFF", 2);
    // The explicit length matters because the mark contains NUL bytes: measured as a C string,
    // this one would shrink to the UTF-16 mark and the next to nothing.
    case TextEncodingKind::Utf32LittleEndian: return QByteArray("\xFF\xFE\x00\x00", 4);
    case TextEncodingKind::Utf32BigEndian: return QByteArray("\x00\x00\xFE\xFF", 4);
    case TextEncodingKind::Latin1: return {};
    }
    return {};
}

QString TextEncoding::Decode(QByteArrayView bytes) const
{
    if (m_kind == TextEncodingKind::Latin1)
        return QString::fromLatin1(bytes);
    if (m_kind == TextEncodingKind::Utf8) {
        // QString::fromUtf8 is the fast path but drops a leading mark, which here (after
        // the real mark has been stripped) is content.
        static constexpr char mark[] = "\xEF\xBB\xBF";
        if (bytes.startsWith(QByteArrayView(mark, 3)))
            return QChar(0xFEFF) + QString::fromUtf8(bytes.sliced(3));
        return QString::fromUtf8(bytes);
    }
    if (m_kind == TextEncodingKind::Utf32LittleEndian || m_kind == TextEncodingKind::Utf32BigEndian)
        return DecodeUtf32(bytes, m_kind == TextEncodingKind::Utf32BigEndian);
    // The mark has already been stripped; a second mark at the start is content.
    QStringDecoder decoder(QtEncoding(m_kind), QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // An incomplete code unit at the end is invalid input like any other and becomes one
    // replacement character (Qt's decoder is not consistent about it).
    const qsizetype unitSize = UnitSize();
    // Only UTF-16 gets this far, so at most one byte is left over. The little-endian bytes 61 00
    // 62 decode to "a" followed by U+FFFD.
    const qsizetype whole = bytes.size() / unitSize * unitSize;
    QString text = decoder.decode(bytes.first(whole));
    if (whole != bytes.size())
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

bool TextEncoding::IsWellFormed(QByteArrayView bytes) const
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    switch (m_kind) {
    case TextEncodingKind::Latin1:
        // Each byte maps to the code point of the same value, so no input can be malformed.
        return true;
    case TextEncodingKind::Utf8:
        return TextDecoder::IsValidUtf8(bytes);
    case TextEncodingKind::Utf16LittleEndian:
    case TextEncodingKind::Utf16BigEndian:
        // Unpaired surrogates pass through decoding and encoding unchanged; only a lone
        // last byte is replaced.
        return bytes.size() % 2 == 0;
    case TextEncodingKind::Utf32LittleEndian:
    case TextEncodingKind::Utf32BigEndian: {
        // Tested before the loop so that each step can read four whole bytes.
        if (bytes.size() % 4 != 0)
            return false;
        const bool bigEndian = m_kind == TextEncodingKind::Utf32BigEndian;
        for (qsizetype i = 0; i < bytes.size(); i += 4) {
            const char32_t value = Utf32Unit(data + i, bigEndian);
            // The exact opposite of the scalar test in DecodeUtf32; change both together.
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                return false;
        }
        return true;
    }
    }
    return false;
}

// Handles characters the target cannot hold differently by kind: Latin-1 substitutes them, while
// UTF-8 throws on a lone surrogate.
QByteArray TextEncoding::Encode(const QString& text) const
{
    if (m_kind == TextEncodingKind::Latin1) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            // Works per code unit, so a character above U+FFFF, stored as a surrogate pair, turns
            // into two question marks.
            bytes[i] = unit <= 0xFF ? static_cast<char>(unit) : '?';
        }
        return bytes;
    }
    if (m_kind == TextEncodingKind::Utf8) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar unit = text.at(i);
            // Steps over a valid pair as a whole, so its low half is not then mistaken for a lone
            // one. A high surrogate at the very end has no partner and falls through to the throw.
            if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            // toUtf8 would replace such a unit without an error. Text decoded from UTF-16 can
            // contain one, because lone surrogates pass through there.
            if (unit.isSurrogate())
                throw ArgumentException(QStringLiteral("The text holds a lone surrogate that UTF-8 cannot encode."), QStringLiteral("lines"));
        }
        return text.toUtf8();
    }
    // No flag asks for a byte-order mark, so the output holds the text alone and a mark added by
    // the caller is not doubled.
    QStringEncoder encoder(QtEncoding(m_kind), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

} // namespace velmor
