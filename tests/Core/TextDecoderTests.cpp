/*
 * Checks that decoding bytes gives the expected encoding, flags and lines, and that encoding those
 * lines gives the bytes back. One parameterised test sends a table of hand-picked inputs through
 * TextDecoder and, for text without replacement characters, on through TextEncoder; it then
 * decodes each row again from a buffer that is overwritten during the call. Separate tests cover
 * empty input, odd UTF-16 input and the independence of copied lines, and a seeded generator draws
 * 5,000 more inputs for the round trip.
 */
#include "Core/TextDecoder.h"
#include "Core/TextEncoder.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <random>

namespace velmor {
namespace {

// Takes int because a value above 0x7F in braces would be a narrowing conversion where char is
// signed; NUL bytes count like any other.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

struct DecodeCase
{
    const char* name;
    QByteArray bytes;
    std::optional<TextEncodingKind> encoding;
    bool hasByteOrderMark;
    bool isLatin1Fallback;
    bool isBinary;
    std::vector<TextLine> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase; failures then show the row's name instead of its members.
void PrintTo(const DecodeCase& row, std::ostream* os)
{
    *os << row.name;
}

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, DecodesAndEncodesBack)
{
    const DecodeCase& row = GetParam();
    const TextDocumentPtr document = TextDecoder::Decode(row.bytes);
    // Stops here on a mismatch, because the next check reads through the document's optional.
    ASSERT_EQ(document->Encoding().has_value(), row.encoding.has_value());
    if (row.encoding) {
        EXPECT_EQ(document->Encoding()->Kind(), *row.encoding);
    }
    EXPECT_EQ(document->HasByteOrderMark(), row.hasByteOrderMark);
    EXPECT_EQ(document->IsLatin1Fallback(), row.isLatin1Fallback);
    EXPECT_EQ(document->IsBinary(), row.isBinary);
    // Counts bytes, mark included, not characters: a UTF-8 mark, x and a line feed give 5.
    EXPECT_EQ(document->Length(), row.bytes.size());
    EXPECT_EQ(document->Lines(), row.lines);
    // Bytes that decode without replacement characters encode back to themselves.
    bool replaced = false;
    for (const TextLine& line : document->Lines())
        replaced |= line.Text.contains(QChar(QChar::ReplacementCharacter));
    if (!row.isBinary && !replaced) {
        EXPECT_EQ(TextEncoder::Encode(document->Lines(), document), row.bytes);
    }
    // A caller may release the bytes once told they are read: spoiling them then changes
    // nothing.
    QByteArray released(row.bytes.constData(), row.bytes.size());
    int calls = 0;
    const TextDocumentPtr early = TextDecoder::Decode(released, [&] {
        ++calls;
        released.fill('\xFF');
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(early->Lines(), row.lines);
    EXPECT_EQ(early->IsBinary(), row.isBinary);
    EXPECT_EQ(early->IsLatin1Fallback(), row.isLatin1Fallback);
    EXPECT_EQ(early->RoundTrips(), document->RoundTrips());
}

std::vector<DecodeCase> DecodeCases()
{
    const QString nul(QChar(u'\0'));
    // Marks overlap, so their length matters: FF FE 00 00 is UTF-32, but FF FE 00 is one byte
    // short of that and is UTF-16 with a lone byte left over, hence U+FFFD. One bad sequence turns
    // the whole input to Latin-1, where each byte is the character of the same number: C3 28
    // becomes U+00C3 and an opening bracket. In CR CR LF the first CR has no LF after it and ends
    // a line of its own.
    std::vector<DecodeCase> cases = {
        {"a line with a line feed", "a\n", TextEncodingKind::Utf8, false, false, false, {{"a", LineEnding::LineFeed}}},
        {"a line without an ending", "a", TextEncodingKind::Utf8, false, false, false, {{"a", LineEnding::None}}},
        {"one empty line", "\n", TextEncodingKind::Utf8, false, false, false, {{"", LineEnding::LineFeed}}},
        {"a CR before a CR LF makes two lines", "\r\r\n", TextEncodingKind::Utf8, false, false, false,
         {{"", LineEnding::CarriageReturn}, {"", LineEnding::CarriageReturnLineFeed}}},
        {"mixed endings survive", "a\r\nb\rc\nd", TextEncodingKind::Utf8, false, false, false,
         {{"a", LineEnding::CarriageReturnLineFeed}, {"b", LineEnding::CarriageReturn}, {"c", LineEnding::LineFeed}, {"d", LineEnding::None}}},
        {"a UTF-8 mark", Bytes({0xEF, 0xBB, 0xBF, 'x', '\n'}), TextEncodingKind::Utf8, true, false, false, {{"x", LineEnding::LineFeed}}},
        {"a second UTF-8 mark is content", Bytes({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 'x'}), TextEncodingKind::Utf8, true, false, false,
         {{QString(QChar(0xFEFF)) + "x", LineEnding::None}}},
        {"UTF-16 little-endian with NUL bytes is text", Bytes({0xFF, 0xFE, 'h', 0, 'i', 0, '\r', 0, '\n', 0}), TextEncodingKind::Utf16LittleEndian, true, false, false,
         {{"hi", LineEnding::CarriageReturnLineFeed}}},
        {"UTF-16 big-endian", Bytes({0xFE, 0xFF, 0, 'h', 0, 'i'}), TextEncodingKind::Utf16BigEndian, true, false, false, {{"hi", LineEnding::None}}},
        {"UTF-32 little-endian", Bytes({0xFF, 0xFE, 0, 0, 'h', 0, 0, 0, '\n', 0, 0, 0}), TextEncodingKind::Utf32LittleEndian, true, false, false,
         {{"h", LineEnding::LineFeed}}},
        {"UTF-32 big-endian", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 'h'}), TextEncodingKind::Utf32BigEndian, true, false, false, {{"h", LineEnding::None}}},
        {"FF FE with three bytes is UTF-16 even before a NUL", Bytes({0xFF, 0xFE, 0}), TextEncodingKind::Utf16LittleEndian, true, false, false,
         {{QString(QChar(0xFFFD)), LineEnding::None}}},
        {"a single FF byte carries no mark", Bytes({0xFF}), TextEncodingKind::Latin1, false, true, false, {{QString(QChar(0xFF)), LineEnding::None}}},
        {"00 00 FE without FF is binary, not a mark", Bytes({0, 0, 0xFE, 0x41}), std::nullopt, false, false, true, {}},
        {"invalid UTF-8 falls back to Latin-1", Bytes({0xC3, 0x28}), TextEncodingKind::Latin1, false, true, false,
         {{QString(QChar(0xC3)) + "(", LineEnding::None}}},
        {"an overlong slash is not UTF-8", Bytes({0xC0, 0xAF}), TextEncodingKind::Latin1, false, true, false,
         {{QString(QChar(0xC0)) + QChar(0xAF), LineEnding::None}}},
        {"a three-byte overlong form is not UTF-8", Bytes({0xE0, 0x80, 0xAF}), TextEncodingKind::Latin1, false, true, false,
         {{QString(QChar(0xE0)) + QChar(0x80) + QChar(0xAF), LineEnding::None}}},
        {"an encoded surrogate is not UTF-8", Bytes({0xED, 0xA0, 0x80}), TextEncodingKind::Latin1, false, true, false,
         {{QString(QChar(0xED)) + QChar(0xA0) + QChar(0x80), LineEnding::None}}},
        {"a code point above U+10FFFF is not UTF-8", Bytes({0xF4, 0x90, 0x80, 0x80}), TextEncodingKind::Latin1, false, true, false,
         {{QString(QChar(0xF4)) + QChar(0x90) + QChar(0x80) + QChar(0x80), LineEnding::None}}},
        {"a truncated sequence is not UTF-8", Bytes({'a', 0xE2, 0x82}), TextEncodingKind::Latin1, false, true, false,
         {{QString("a") + QChar(0xE2) + QChar(0x82), LineEnding::None}}},
        {"a four-byte character is valid UTF-8", Bytes({0xF0, 0x9F, 0x98, 0x80}), TextEncodingKind::Utf8, false, false, false,
         {{QString::fromUtf8("\xF0\x9F\x98\x80"), LineEnding::None}}},
    };

    // The NUL sits at the last index that is searched, so the file is binary and has neither
    // encoding nor lines.
    QByteArray nulAtLimit(TextDecoder::BinaryWindow, 'a');
    nulAtLimit[TextDecoder::BinaryWindow - 1] = '\0';
    cases.push_back({"a NUL as the 8,000th byte makes the file binary", nulAtLimit, std::nullopt, false, false, true, {}});

    // One byte longer, with the NUL at the first index outside the window: it stays in the line as
    // an ordinary character.
    QByteArray nulAfterLimit(TextDecoder::BinaryWindow + 1, 'a');
    nulAfterLimit[TextDecoder::BinaryWindow] = '\0';
    cases.push_back({"a NUL as the 8,001st byte is text", nulAfterLimit, TextEncodingKind::Utf8, false, false, false,
                     {{QString(TextDecoder::BinaryWindow, u'a') + nul, LineEnding::None}}});
    return cases;
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique, so
// two rows must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(TextDecoder, DecodeTable, ::testing::ValuesIn(DecodeCases()),
                         [](const auto& info) {
                             std::string name;
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(TextDecoder, ZeroBytesGiveTheSharedEmptyDocument)
{
    const TextDocumentPtr document = TextDecoder::Decode(QByteArray());
    // Compares addresses: empty input yields the one shared object.
    EXPECT_EQ(document.get(), TextDocument::Empty().get());
    EXPECT_TRUE(document->Lines().empty());
    EXPECT_FALSE(document->Encoding().has_value());
    EXPECT_EQ(document->Length(), 0);
}

TEST(TextDecoder, UtfSixteenWithAnOddByteCountEndsInAReplacementCharacter)
{
    // After the mark, 61 00 is a; the last byte, 62, has no partner and becomes U+FFFD instead of
    // being dropped.
    const TextDocumentPtr document = TextDecoder::Decode(Bytes({0xFF, 0xFE, 'a', 0, 'b'}));
    ASSERT_EQ(document->Lines().size(), 1u);
    EXPECT_EQ(document->Lines()[0].Text, QString("a") + QChar(0xFFFD));
}

// Any bytes that decode without replacement characters encode back to themselves, and
// RoundTrips tells whether a document's bytes come back: a property over generated inputs drawn from an alphabet that favours line breaks,
// multi-byte UTF-8, invalid bytes and byte-order marks.
// Lines share their document's decoded text: a line kept after its document is gone, or
// changed, must still hold exactly its own characters, ended by the terminator utf16()
// promises.
TEST(TextDecoder, LinesAreTheirOwnTextWhateverHappensToTheDocument)
{
    TextLine kept;
    {
        const TextDocumentPtr document = TextDecoder::Decode(QByteArray("first\r\nsecond\rthird\nfourth"));
        ASSERT_EQ(document->Lines().size(), 4u);
        // In the shared text the unit after a line would be its CR or LF, not zero.
        for (const TextLine& line : document->Lines())
            EXPECT_EQ(line.Text.utf16()[line.Text.size()], 0) << line.Text.toStdString();
        kept = document->Lines()[1];
        // Writing to this copy must give it a buffer of its own. Done in place, T would show up in
        // the document's third line and the appended mark would overwrite what follows, so the
        // fourth line is checked as well.
        TextLine changed = document->Lines()[2];
        changed.Text[0] = u'T';
        changed.Text.append(QStringLiteral("!"));
        EXPECT_EQ(changed.Text, QStringLiteral("Third!"));
        EXPECT_EQ(document->Lines()[2].Text, QStringLiteral("third"));
        EXPECT_EQ(document->Lines()[3].Text, QStringLiteral("fourth"));
    }
    // The document pointer is gone here, so a line that merely pointed into its text could read
    // freed memory.
    EXPECT_EQ(kept.Text, QStringLiteral("second"));
    kept.Text.append(QStringLiteral(" line"));
    EXPECT_EQ(kept.Text, QStringLiteral("second line"));
}

TEST(TextDecoder, GeneratedInputsRoundTrip)
{
    // D8 3D alone is, as a big-endian UTF-16 unit, half a surrogate pair. C3 and 80 are each
    // invalid UTF-8 by themselves but form a valid character when drawn in that order.
    const std::vector<QByteArray> pieces = {
        "a", "xyz", "\n", QByteArray("\x00", 1), QByteArray("\x00\x00", 2), QByteArray("\xD8\x3D", 2), "\r", "\r\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\x80", "\xFF", " ", "\t",
    };
    const std::vector<QByteArray> prefixes = {
        "", "\xEF\xBB\xBF", QByteArray("\xFF\xFE", 2), QByteArray("\xFE\xFF", 2),
        QByteArray("\xFF\xFE\x00\x00", 4), QByteArray("\x00\x00\xFE\xFF", 4),
    };
    // A fixed seed and plain remainders, rather than library distributions, give the same inputs
    // on each run and platform.
    std::mt19937 random(20261216);
    int checked = 0;
    for (int round = 0; round < 5000; ++round) {
        QByteArray bytes = prefixes[random() % prefixes.size()];
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % pieces.size()];
        const TextDocumentPtr document = TextDecoder::Decode(bytes);
        bool replaced = false;
        for (const TextLine& line : document->Lines())
            replaced |= line.Text.contains(QChar(0xFFFD));
        if (document->IsBinary())
            continue;
        // The document knows exactly when its text does not give its bytes back.
        const bool encodesBack = TextEncoder::Encode(document->Lines(), document) == bytes;
        // Checked before inputs with replacement characters are skipped, so RoundTrips must also
        // be right when it is false. The hex text lets a failing input be repeated.
        ASSERT_EQ(document->RoundTrips(), encodesBack) << bytes.toHex().constData();
        if (replaced)
            continue;
        ++checked;
        ASSERT_TRUE(encodesBack) << bytes.toHex().constData();
    }
    // Keeps the test from passing emptily: if nearly all inputs were skipped, the stricter check
    // above would hardly have run.
    EXPECT_GT(checked, 1000);
}

} // namespace
} // namespace velmor
