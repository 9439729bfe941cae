/*
 * Keeps names reversible by walking the bytes once: runs of valid UTF-8 are decoded together, and
 * each byte outside them becomes one escape unit. On the way back those units turn into single
 * bytes again, while the text between them is encoded as usual. A unit in the escape range counts
 * as an escape only when no high surrogate stands before it; the three methods that read text must
 * agree on this test.
 */
#include "Foundation/FileNameCodec.h"

#include <QDir>

#include <cerrno>
#include <climits>

#include <unistd.h>

namespace velmor {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// ASCII bytes are valid UTF-8 and are never escaped, so units below U+DC80 stand for no byte.
bool IsEscapedByte(char16_t unit)
{
    return unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
}

// The length of the valid UTF-8 sequence that starts at `i`, or 0 when the byte there
// does not start one (overlong forms, encoded surrogates, values above U+10FFFF and
// truncated sequences are not valid).
qsizetype ValidSequenceLength(const unsigned char* s, qsizetype n, qsizetype i)
{
    const unsigned char lead = s[i];
    if (lead < 0x80)
        return 1;
    qsizetype count;
    unsigned char min2 = 0x80, max2 = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        // ED B2 80 would encode U+DC80, which looks like an escape; capping the second byte at 9F
        // turns it into three escaped bytes instead.
        if (lead == 0xE0) min2 = 0xA0;
        else if (lead == 0xED) max2 = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        if (lead == 0xF0) min2 = 0x90;
        else if (lead == 0xF4) max2 = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so that reads of the following bytes stay inside the buffer.
    if (i + count >= n || s[i + 1] < min2 || s[i + 1] > max2)
        return 0;
    for (qsizetype k = 2; k <= count; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return count + 1;
}

} // namespace

QString FileNameCodec::ToText(QByteArrayView bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString text;
    text.reserve(n);
    qsizetype validStart = 0;
    qsizetype i = 0;
    while (i < n) {
        const qsizetype length = ValidSequenceLength(s, n, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(validStart, i - validStart));
        text += QChar(static_cast<char16_t>(EscapeBase + s[i]));
        // Only one byte is skipped, since the next may start a valid sequence: 61 E9 62 gives "a",
        // U+DCE9, "b".
        validStart = ++i;
    }
    text += QString::fromUtf8(bytes.sliced(validStart));
    return text;
}

QByteArray FileNameCodec::ToBytes(const QString& text)
{
    if (!HasUndecodableBytes(text))
        return text.toUtf8();
    QByteArray bytes;
    // A UTF-16 unit needs at most three bytes of UTF-8, so this reservation is enough.
    bytes.reserve(text.size() * 3);
    qsizetype plainStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // A low surrogate after a high one is half of a real character, not an escape.
        if (!IsEscapedByte(unit) || (i > 0 && text.at(i - 1).isHighSurrogate()))
            continue;
        bytes += QStringView(text).sliced(plainStart, i - plainStart).toUtf8();
        bytes += static_cast<char>(unit - EscapeBase);
        plainStart = i + 1;
    }
    bytes += QStringView(text).sliced(plainStart).toUtf8();
    return bytes;
}

bool FileNameCodec::HasUndecodableBytes(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsEscapedByte(text.at(i).unicode()) && !(i > 0 && text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

QString FileNameCodec::ForDisplay(const QString& text)
{
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (IsEscapedByte(shown.at(i).unicode()) && !(i > 0 && shown.at(i - 1).isHighSurrogate()))
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString FileNameCodec::CurrentFolder()
{
    QByteArray folder(PATH_MAX, '\0');
    while (::getcwd(folder.data(), static_cast<size_t>(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return QDir::currentPath(); // removed meanwhile: Qt's answer is as good as any
        // ERANGE means the path did not fit, so the call is repeated with twice the room.
        folder.resize(folder.size() * 2);
    }
    // The view made from a pointer ends at the terminating zero, leaving out the buffer's unused
    // tail.
    return ToText(QByteArrayView(folder.constData()));
}

} // namespace velmor
