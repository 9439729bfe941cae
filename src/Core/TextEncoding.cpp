#include "Core/TextEncoding.h"

#include "Foundation/ArgumentException.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace velmor {

namespace {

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

} // namespace

QString TextEncoding::WebName() const
{
    switch (m_kind) {
    case TextEncodingKind::Utf8: return QStringLiteral("utf-8");
    case TextEncodingKind::Utf16LittleEndian: return QStringLiteral("utf-16");
    case TextEncodingKind::Utf16BigEndian: return QStringLiteral("utf-16BE");
    case TextEncodingKind::Utf32LittleEndian: return QStringLiteral("utf-32");
    case TextEncodingKind::Utf32BigEndian: return QStringLiteral("utf-32BE");
    case TextEncodingKind::Latin1: return QStringLiteral("iso-8859-1");
    }
    return {};
}

QByteArray TextEncoding::Preamble() const
{
    switch (m_kind) {
    case TextEncodingKind::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncodingKind::Utf16LittleEndian: return QByteArray("\xFF\xFE", 2);
    case TextEncodingKind::Utf16BigEndian: return QByteArray("\xFE\xFF", 2);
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
    if (m_kind == TextEncodingKind::Utf8)
        return QString::fromUtf8(bytes);
    // The mark has already been stripped; a second mark at the start is content.
    QStringDecoder decoder(QtEncoding(m_kind), QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QByteArray TextEncoding::Encode(const QString& text) const
{
    if (m_kind == TextEncodingKind::Latin1) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text.at(i).unicode();
            bytes[i] = unit <= 0xFF ? static_cast<char>(unit) : '?';
        }
        return bytes;
    }
    if (m_kind == TextEncodingKind::Utf8) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar unit = text.at(i);
            if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            if (unit.isSurrogate())
                throw ArgumentException(QStringLiteral("The text holds a lone surrogate that UTF-8 cannot encode."), QStringLiteral("lines"));
        }
        return text.toUtf8();
    }
    QStringEncoder encoder(QtEncoding(m_kind), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

} // namespace velmor
