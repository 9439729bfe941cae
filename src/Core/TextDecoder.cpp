#include "Core/TextDecoder.h"

#include <cstring>

namespace velmor {
TextDocumentPtr TextDecoder::Decode(QByteArrayView bytes)
{
    return Decode(bytes, {});
}

TextDocumentPtr TextDecoder::Decode(QByteArrayView bytes, const std::function<void()>& bytesRead)
{
    const qsizetype length = bytes.size();
    const auto done = [&bytesRead] {
        if (bytesRead)
            bytesRead();
    };
    if (length == 0) {
        done();
        return TextDocument::Empty();
    }

    if (const auto [encoding, markLength] = DetectByteOrderMark(bytes); encoding) {
        const QByteArrayView content = bytes.sliced(markLength);
        QString text = encoding->Decode(content);
        const bool wellFormed = encoding->IsWellFormed(content);
        done();
        return TextDocument::Text(SplitLines(std::move(text)), encoding, true, false, length, wellFormed);
    }

    // UTF-16 and UTF-32 files carry a mark and never reach this test.
    const qsizetype window = std::min(length, BinaryWindow);
    if (std::memchr(bytes.data(), 0, static_cast<size_t>(window)) != nullptr) {
        done();
        return TextDocument::Binary(length);
    }

    const bool utf8 = IsValidUtf8(bytes);
    const TextEncoding encoding(utf8 ? TextEncodingKind::Utf8 : TextEncodingKind::Latin1);
    QString text = encoding.Decode(bytes);
    done();
    return TextDocument::Text(SplitLines(std::move(text)), encoding, false, !utf8, length);
}

std::pair<std::optional<TextEncoding>, int> TextDecoder::DetectByteOrderMark(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const qsizetype n = bytes.size();
    if (n >= 4 && at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF)
        return {TextEncoding(TextEncodingKind::Utf32BigEndian), 4};
    if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return {TextEncoding(TextEncodingKind::Utf8), 3};
    if (n >= 4 && at(0) == 0xFF && at(1) == 0xFE && at(2) == 0x00 && at(3) == 0x00)
        return {TextEncoding(TextEncodingKind::Utf32LittleEndian), 4};
    if (n >= 2 && at(0) == 0xFF && at(1) == 0xFE)
        return {TextEncoding(TextEncodingKind::Utf16LittleEndian), 2};
    if (n >= 2 && at(0) == 0xFE && at(1) == 0xFF)
        return {TextEncoding(TextEncodingKind::Utf16BigEndian), 2};
    return {std::nullopt, 0};
}

TextLines TextDecoder::SplitLines(QString text)
{
    const qsizetype size = text.size();
    if (size == 0)
        return {};
    std::vector<std::uint64_t> starts;
    starts.reserve(static_cast<size_t>(text.count(u'\n')) + 2);
    // Each line break becomes the terminating NUL of the line before it, so a line keeps
    // the terminator that utf16() promises although it shares the buffer. (data() also
    // makes the buffer this text's own, so the lines can share it.)
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    // Both searches run through QStringView::indexOf, which scans many code units at a
    // time; most files hold no carriage return, so its search ends at once for good.
    const QStringView view(data, size);
    qsizetype nextFeed = view.indexOf(u'\n');
    qsizetype nextReturn = view.indexOf(u'\r');
    qsizetype p = 0;
    while (p < size) {
        if (nextFeed >= 0 && nextFeed < p)
            nextFeed = view.indexOf(u'\n', p);
        if (nextReturn >= 0 && nextReturn < p)
            nextReturn = view.indexOf(u'\r', p);
        const qsizetype q = nextReturn < 0 ? nextFeed : nextFeed < 0 ? nextReturn : std::min(nextFeed, nextReturn);
        if (q < 0) {
            // The last line has no terminator: the NUL kept past the text's end is its slot.
            starts.push_back(TextLines::Pack(static_cast<std::uint64_t>(p), LineEnding::None));
            p = size + 1;
            break;
        }
        LineEnding ending = LineEnding::LineFeed;
        qsizetype next = q + 1;
        if (q != nextFeed) {
            ending = q + 1 < size && data[q + 1] == u'\n' ? LineEnding::CarriageReturnLineFeed : LineEnding::CarriageReturn;
            next = ending == LineEnding::CarriageReturnLineFeed ? q + 2 : q + 1;
        }
        data[q] = u'\0';
        starts.push_back(TextLines::Pack(static_cast<std::uint64_t>(p), ending));
        p = next;
    }
    starts.push_back(static_cast<std::uint64_t>(p) << 2);
    return TextLines(std::move(text), std::move(starts));
}

bool TextDecoder::IsValidUtf8(QByteArrayView bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Fast path: ASCII 32 bytes at a time, then eight.
        if (i + 32 <= n) {
            std::uint64_t words[4];
            std::memcpy(words, s + i, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int count;
        unsigned char min2 = 0x80, max2 = 0xBF; // the allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            count = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            count = 2;
            if (lead == 0xE0) min2 = 0xA0;      // overlong
            else if (lead == 0xED) max2 = 0x9F; // U+D800..U+DFFF surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            count = 3;
            if (lead == 0xF0) min2 = 0x90;      // overlong
            else if (lead == 0xF4) max2 = 0x8F; // above U+10FFFF
        } else {
            return false; // continuation byte, C0/C1 overlong leads, F5..FF
        }
        if (i + count >= n)
            return false; // truncated sequence
        if (s[i + 1] < min2 || s[i + 1] > max2)
            return false;
        for (int k = 2; k <= count; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += count + 1;
    }
    return true;
}

} // namespace velmor
