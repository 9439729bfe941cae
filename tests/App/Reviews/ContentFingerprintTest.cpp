/*
 * Pins the fingerprint of a decoded document and the anchor that a file change gets from its two
 * sides. Most inputs are raw bytes that pass through TextDecoder first, so encoding detection and
 * line splitting take part in the result. Text is expected as a SHA-256 over its lines, binary
 * content as its length, and an anchor as the pair of left and right fingerprints. The hash values
 * are fixed on purpose: a change to them means that fingerprints stored earlier no longer match.
 */
#include "App/Reviews/ContentFingerprint.h"

#include "Core/TextDecoder.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/ArgumentException.h"

#include <QStringEncoder>

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

QString Fingerprint(const QByteArray& bytes)
{
    return ContentFingerprint::Of(TextDecoder::Decode(bytes));
}

QByteArray Utf16LittleEndianWithMark(const QString& text)
{
    // WriteBom puts the mark FF FE in front of the text; without the flag the encoder writes none.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(ContentFingerprintTest, TextHashesEachLineWithALineFeed)
{
    // SHA-256 of no input, and of the single byte 0x0A.
    EXPECT_EQ(ContentFingerprint::Of(TextDocument::Text({}, std::nullopt, false, false, 0)),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // The line's own ending is None, yet it still adds a line feed to the hash. That keeps a
    // document with one empty line apart from a document with no lines.
    EXPECT_EQ(ContentFingerprint::Of(TextDocument::Text({TextLine{QString(), LineEnding::None}}, std::nullopt, false, false, 0)),
              QStringLiteral("01ba4719c80b6fe911b091a7c05124b64eeece964e09c058ef8f9805daca546b"));
    // SHA-256 of "a\nb\n".
    EXPECT_EQ(Fingerprint("a\nb\n"), QStringLiteral("911169ddaaf146aff539f58c26c489af3b892dff0fe283c1c264c65ae5aa59a2"));
}

TEST(ContentFingerprintTest, IgnoresLineEndingsAFinalLineEndingTheEncodingAndAByteOrderMark)
{
    const QString text = QStringLiteral("über\nstraße\n");
    const QString expected = Fingerprint(text.toUtf8());
    // The literals are split after the hex escapes because an escape takes in as many hex digits
    // as follow it, and "b" and "e" are hex digits.
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } sameText[] = {
        {"CR LF endings", "\xC3\xBC" "ber\r\nstra\xC3\x9F" "e\r\n"},
        {"CR endings", "\xC3\xBC" "ber\rstra\xC3\x9F" "e\r"},
        {"no final line ending", "\xC3\xBC" "ber\nstra\xC3\x9F" "e"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 with a byte-order mark", Utf16LittleEndianWithMark(text)},
    };
    for (const auto& row : sameText)
        EXPECT_EQ(Fingerprint(row.Bytes), expected) << row.Name;
    EXPECT_NE(Fingerprint("\xC3\xBC" "ber\nstrasse\n"), expected);
    // One final line ending is ignored, but a second one adds an empty line and so changes the
    // fingerprint.
    EXPECT_NE(Fingerprint("\xC3\xBC" "ber\nstra\xC3\x9F" "e\n\n"), expected);
}

TEST(ContentFingerprintTest, ABinaryDocumentIsItsByteCount)
{
    QByteArray bytes(1024, 'x');
    // The NUL is the one byte that sets this content apart from plain text. The expected result is
    // the total length and holds no hash.
    bytes[10] = '\0';
    EXPECT_EQ(Fingerprint(bytes), QStringLiteral("binary:1024"));
}

TEST(ContentFingerprintTest, AMissingDocumentIsAnArgumentError)
{
    try {
        ContentFingerprint::Of(nullptr);
        FAIL() << "No failure for a missing document.";
    } catch (const ArgumentNullException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("document"));
    }
}

TEST(ContentFingerprintTest, AChangesAnchorHoldsTheFingerprintsOfTheSidesItHas)
{
    const TextDocumentPtr left = TextDecoder::Decode("old\n");
    const TextDocumentPtr right = TextDecoder::Decode("new\n");
    const FileDiffPtr diff = TextDiffer::Diff(left, right);
    const FileVersion version{QStringLiteral("a.txt")};
    const LocalAnchor both{ContentFingerprint::Of(left), ContentFingerprint::Of(right)};

    // The same two-sided diff goes into these three calls, so it is the versions present in the
    // change that decide which sides the anchor keeps.
    EXPECT_EQ(ContentFingerprint::Of(FileChange{FileChangeStatus::Modified, version, version}, diff), both);
    EXPECT_EQ(ContentFingerprint::Of(FileChange{FileChangeStatus::Added, std::nullopt, version}, diff), (LocalAnchor{std::nullopt, both.Right}));
    EXPECT_EQ(ContentFingerprint::Of(FileChange{FileChangeStatus::Deleted, version, std::nullopt}, diff), (LocalAnchor{both.Left, std::nullopt}));
    // Without a diff there is no anchor at all, which differs from an anchor with two empty sides.
    EXPECT_EQ(ContentFingerprint::Of(FileChange{FileChangeStatus::Modified, version, version}, nullptr), std::nullopt);
}

} // namespace
} // namespace velmor
