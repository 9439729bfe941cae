#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

namespace velmor {
namespace TextEncodingMeta {
Q_NAMESPACE

enum class TextEncodingKind {
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian,
    Latin1,
};
Q_ENUM_NS(TextEncodingKind)

} // namespace TextEncodingMeta
using TextEncodingMeta::TextEncodingKind;

// One of the encodings a document can be read in. Decoding after a byte-order mark
// replaces invalid input with U+FFFD; the strict UTF-8 check that decides between UTF-8
// and the Latin-1 fallback happens in TextDecoder before an encoding is chosen.
class TextEncoding
{
public:
    constexpr explicit TextEncoding(TextEncodingKind kind) : m_kind(kind) {}

    TextEncodingKind Kind() const { return m_kind; }

    // The IANA name as web pages know it: "utf-8", "utf-16" (little-endian), "utf-16BE",
    // "utf-32" (little-endian), "utf-32BE", "iso-8859-1".
    QString WebName() const;

    // The byte-order mark this encoding writes in front of a text.
    QByteArray Preamble() const;

    QString Decode(QByteArrayView bytes) const;

    // Whether Decode keeps everything of the bytes, so that Encode of the text gives
    // exactly these bytes back. Not so for invalid UTF-8, an odd byte at the end of
    // UTF-16, or a UTF-32 value that is not a Unicode scalar value (a surrogate, or above
    // U+10FFFF). Unpaired UTF-16 surrogates do come back; Latin-1 always does.
    bool IsWellFormed(QByteArrayView bytes) const;

    // Characters the encoding cannot represent become "?" in Latin-1. Fails with
    // ArgumentException on a lone surrogate in UTF-8.
    QByteArray Encode(const QString& text) const;

    bool operator==(const TextEncoding&) const = default;

private:
    // Bytes per code unit: 1 for UTF-8 and Latin-1, 2 for UTF-16, 4 for UTF-32.
    qsizetype UnitSize() const;

    TextEncodingKind m_kind;
};

} // namespace velmor
