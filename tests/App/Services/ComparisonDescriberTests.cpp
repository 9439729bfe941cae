/*
 * Pins the exact wording that ComparisonDescriber produces for sizes, encodings, line endings and
 * the summaries of files that are not diffed. Small helpers build documents from raw bytes and
 * wrap them in a comparison, so no repository is needed. Most tests are tables whose rows carry
 * the input and the expected text. The expected texts contain characters outside ASCII, which is
 * why they are converted with fromUtf8.
 */
#include "App/Services/ComparisonDescriber.h"
#include "Core/TextDecoder.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Empty input is mapped to TextDocument::Empty() here and does not go through the decoder.
TextDocumentPtr Decode(const QByteArray& bytes)
{
    return bytes.isEmpty() ? TextDocument::Empty() : TextDecoder::Decode(bytes);
}

// Puts the byte-order mark FF FE in front of the code units, two bytes each: "a\n" becomes FF FE
// 61 00 0A 00. The units are copied in the machine's own byte order, so the result is
// little-endian on a little-endian host.
QByteArray Utf16Le(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

FileVersion Version(const QString& path, std::optional<QString> objectId)
{
    return FileVersion{path, FileKind::Regular, FileContentLocation::Stored, std::move(objectId)};
}

// Change is only filler, a modified a.txt without object IDs. Tests whose text depends on paths,
// IDs or a missing side overwrite it afterwards, and Diff stays unset.
FileComparison Comparison(ComparisonKind kind, TextDocumentPtr left, TextDocumentPtr right)
{
    FileComparison comparison;
    comparison.Change = FileChange{FileChangeStatus::Modified, Version("a.txt", std::nullopt), Version("a.txt", std::nullopt)};
    comparison.Kind = kind;
    comparison.Left = std::move(left);
    comparison.Right = std::move(right);
    return comparison;
}

// The unit is picked before rounding, so 1048575 bytes is 1023.999 KB and reads "1024 KB", not "1
// MB". 1280 bytes is exactly 1.25 KB and becomes 1.3, where rounding half to even would give 1.2.
// A zero decimal is dropped, as in "12 KB".
TEST(ComparisonDescriberTest, SizesUseOneDecimalRoundedHalfAwayFromZero)
{
    const struct {
        std::int64_t Bytes;
        const char* Expected;
    } rows[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1280, "1.3 KB"},
        {1536, "1.5 KB"},
        {12288, "12 KB"},
        {14848, "14.5 KB"},
        {1048575, "1024 KB"},
        {1048576, "1 MB"},
        {1572864, "1.5 MB"},
        {10276045, "9.8 MB"},
        {20971520, "20 MB"},
        {26528972, "25.3 MB"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ComparisonDescriber::Size(row.Bytes), QString::fromUtf8(row.Expected)) << row.Bytes;
}

// Arrays holding NUL bytes are given an explicit length, because a plain literal would end at the
// first NUL. The literal after the UTF-8 mark is split so that the "a" is not read as another hex
// digit of the escape. In the Latin-1 row, E9 would have to be followed by continuation bytes in
// UTF-8, but a line feed comes next, so decoding falls back. Documents without text, whether empty
// or binary, give an empty name.
TEST(ComparisonDescriberTest, EncodingNamesEachKindOfDocument)
{
    const struct {
        const char* Case;
        TextDocumentPtr Document;
        const char* Expected;
    } rows[] = {
        {"UTF-8 without a mark", Decode("a\n"), "UTF-8"},
        {"UTF-8 with a mark", Decode("\xEF\xBB\xBF" "a\n"), "UTF-8 BOM"},
        {"Latin-1 fallback never shows a mark", Decode("caf\xE9\n"), "Latin-1 (not valid UTF-8)"},
        {"UTF-16 little-endian with its mark", Decode(Utf16Le("a\n")), "UTF-16 LE BOM"},
        {"UTF-16 big-endian with its mark", Decode(QByteArray("\xFE\xFF\0a\0\n", 6)), "UTF-16 BE BOM"},
        {"UTF-32 big-endian with its mark", Decode(QByteArray("\0\0\xFE\xFF\0\0\0a", 8)), "UTF-32 BE BOM"},
        {"an empty document has none", TextDocument::Empty(), ""},
        {"a binary document has none", Decode(QByteArray("a\0b", 3)), ""},
        {"a placeholder has none", TextDocument::Binary(10), ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ComparisonDescriber::Encoding(*row.Document), QString::fromUtf8(row.Expected)) << row.Case;
}

// Only terminators that occur are counted, so an unterminated last line adds nothing: "a\r\nb" is
// plain CRLF. Two different terminators give "Mixed", and none at all gives an empty string.
TEST(ComparisonDescriberTest, LineEndingsNameTheDistinctTerminators)
{
    const struct {
        const char* Case;
        QByteArray Bytes;
        const char* Expected;
    } rows[] = {
        {"line feeds only", "a\nb\n", "LF"},
        {"carriage return line feeds with an unterminated last line", "a\r\nb", "CRLF"},
        {"carriage returns only", "a\rb\r", "CR"},
        {"one unterminated line has none", "a", ""},
        {"line feeds and carriage return line feeds are mixed", "a\nb\r\n", "Mixed"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ComparisonDescriber::LineEndings(*Decode(row.Bytes)), QString::fromUtf8(row.Expected)) << row.Case;
}

// The text has an encoding part and a line-ending part, joined by a dot. Equal values appear once,
// differing ones with an arrow, and an empty side leaves the other's value alone. "a\n" against
// "a\r\n" therefore gives "UTF-8 · Line endings LF → CRLF". For binary files and images the kind
// decides: the binary row stays empty although its left side decodes as UTF-8 with LF. A TooLarge
// comparison is described by whatever its documents hold, so placeholders give nothing.
TEST(ComparisonDescriberTest, DescribeJoinsEncodingsAndLineEndings)
{
    const struct {
        const char* Case;
        ComparisonKind Kind;
        TextDocumentPtr Left;
        TextDocumentPtr Right;
        const char* Expected;
    } rows[] = {
        {"two UTF-8 sides with LF", ComparisonKind::Text, Decode("a\n"), Decode("b\n"), "UTF-8 · LF"},
        {"the right side gained a mark, CRLF on both", ComparisonKind::Text, Decode("a\r\n"), Decode("\xEF\xBB\xBF" "b\r\n"),
         "UTF-8 → UTF-8 BOM · CRLF"},
        {"LF became CRLF", ComparisonKind::Text, Decode("a\n"), Decode("a\r\n"), "UTF-8 · Line endings LF → CRLF"},
        {"an added file describes its right side alone", ComparisonKind::Text, TextDocument::Empty(), Decode("a\n"), "UTF-8 · LF"},
        {"UTF-8 against UTF-16 with a mark", ComparisonKind::Text, Decode("a\n"), Decode(Utf16Le("a\n")), "UTF-8 → UTF-16 LE BOM · LF"},
        {"two empty files", ComparisonKind::Text, TextDocument::Empty(), TextDocument::Empty(), ""},
        {"too many bytes: placeholders", ComparisonKind::TooLarge, TextDocument::Binary(5), TextDocument::Binary(7), ""},
        {"too many lines: decoded documents", ComparisonKind::TooLarge, Decode("a\n"), Decode("b\n"), "UTF-8 · LF"},
        {"binary", ComparisonKind::Binary, Decode("a\n"), Decode(QByteArray("\0", 1)), ""},
        {"image", ComparisonKind::Image, TextDocument::Binary(5), TextDocument::Binary(7), ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ComparisonDescriber::Describe(Comparison(row.Kind, row.Left, row.Right)), QString::fromUtf8(row.Expected)) << row.Case;
}

// The sizes come from the lengths of the placeholder documents and the IDs from the change, cut to
// eight characters. A change with one side missing names the event and shows a single size: 3072
// bytes read "added, 3 KB".
TEST(ComparisonDescriberTest, BinarySummaryShowsSizesAndAbbreviatedIds)
{
    const QString oldId = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QString newId = QStringLiteral("fedcba9876543210fedcba9876543210fedcba98");
    FileComparison stored = Comparison(ComparisonKind::Binary, TextDocument::Binary(12288), TextDocument::Binary(14848));
    stored.Change.Old = Version("a.bin", oldId);
    stored.Change.New = Version("a.bin", newId);
    EXPECT_EQ(ComparisonDescriber::BinarySummary(stored), QString::fromUtf8("Binary file changed · 12 KB → 14.5 KB · 01234567 → fedcba98"));

    FileComparison worktree = stored;
    // A working tree side has no object ID yet, so the arrow disappears and only the old ID is
    // shown.
    worktree.Change.New->ObjectId.reset();
    EXPECT_EQ(ComparisonDescriber::BinarySummary(worktree), QString::fromUtf8("Binary file changed · 12 KB → 14.5 KB · 01234567"));

    FileComparison added = Comparison(ComparisonKind::Binary, TextDocument::Binary(0), TextDocument::Binary(3072));
    added.Change = FileChange{FileChangeStatus::Untracked, std::nullopt, FileVersion{"new.bin", FileKind::Regular, FileContentLocation::Worktree}};
    EXPECT_EQ(ComparisonDescriber::BinarySummary(added), QString::fromUtf8("Binary file changed · added, 3 KB"));

    FileComparison deleted = Comparison(ComparisonKind::Binary, TextDocument::Binary(512), TextDocument::Binary(0));
    // An ID shorter than eight characters is shown whole.
    deleted.Change = FileChange{FileChangeStatus::Deleted, Version("gone.bin", QStringLiteral("abc")), std::nullopt};
    EXPECT_EQ(ComparisonDescriber::BinarySummary(deleted), QString::fromUtf8("Binary file changed · deleted, was 512 B · abc"));
}

// Placeholders hold no lines, so their summary gives the size alone, while a decoded side adds its
// line count. In both cases the size and count shown belong to the right side, which is also the
// larger one.
TEST(ComparisonDescriberTest, TooLargeSummaryShowsLinesOnlyForDecodedSides)
{
    EXPECT_EQ(ComparisonDescriber::TooLargeSummary(
                  Comparison(ComparisonKind::TooLarge, TextDocument::Binary(100), TextDocument::Binary(26528972))),
              QStringLiteral("Large file (25.3 MB) is not diffed automatically."));

    std::vector<TextLine> lines(612345, TextLine{QStringLiteral("x"), LineEnding::LineFeed});
    // The byte length is passed separately and does not follow from the lines: 612345 lines of "x"
    // and LF would be 1224690 bytes, yet the text says 9.8 MB. The size thus comes from the stored
    // length.
    const TextDocumentPtr big = TextDocument::Text(lines, TextEncoding(TextEncodingKind::Utf8), false, false, 10276045);
    EXPECT_EQ(ComparisonDescriber::TooLargeSummary(Comparison(ComparisonKind::TooLarge, Decode("a\n"), big)),
              QStringLiteral("Large file (9.8 MB, 612,345 lines) is not diffed automatically."));
}

// A missing ID stays missing instead of turning into an empty string, so callers can still tell
// that there is none.
TEST(ComparisonDescriberTest, AbbreviateKeepsEightCharacters)
{
    EXPECT_EQ(ComparisonDescriber::Abbreviate(QStringLiteral("123456789")), QStringLiteral("12345678"));
    EXPECT_EQ(ComparisonDescriber::Abbreviate(QStringLiteral("12345678")), QStringLiteral("12345678"));
    EXPECT_EQ(ComparisonDescriber::Abbreviate(std::nullopt), std::nullopt);
}

// The formatter is needed only when both values are present and differ; its ">" makes that visible
// in the result. Two empty values add no entry, which keeps a joined description free of blank
// parts, so five calls leave four entries.
TEST(ComparisonDescriberTest, AddPartShowsEqualOrOneSidedValuesOnce)
{
    const auto format = [](const QString& l, const QString& r) { return l + QLatin1Char('>') + r; };
    QStringList parts;
    ComparisonDescriber::AddPart(parts, QStringLiteral("a"), QStringLiteral("a"), format);
    ComparisonDescriber::AddPart(parts, QString(), QStringLiteral("b"), format);
    ComparisonDescriber::AddPart(parts, QStringLiteral("c"), QString(), format);
    ComparisonDescriber::AddPart(parts, QString(), QString(), format);
    ComparisonDescriber::AddPart(parts, QStringLiteral("d"), QStringLiteral("e"), format);
    EXPECT_EQ(parts, (QStringList{"a", "b", "c", "d>e"}));
}

} // namespace
} // namespace velmor
