/*
 * Tests the synchronous comparison, which takes the bytes of both sides directly and needs no
 * repository. It settles the kind of a file first, and only text within the limits gets a diff and
 * a search for moved blocks. The tests cover the order in which the kinds are decided, what each
 * kind leaves filled in, and cancellation.
 */
#include "App/Services/FileComparer.h"
#include "Diffing/MovedBlock.h"
#include "Foundation/OperationCanceledException.h"
#include "Diffing/FileDiff.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Both sides share one version, ID included, so what differs between them comes only from the byte
// arrays given to the comparison.
FileChange Modified(const QString& path)
{
    const FileVersion version{path, FileKind::Regular, FileContentLocation::Stored, QStringLiteral("1234567890")};
    return FileChange{FileChangeStatus::Modified, version, version};
}

QByteArray Lines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "line " + QByteArray::number(i) + '\n';
    return bytes;
}

// In the limits, the first number is bytes per side and the second is lines per side. The empty
// last argument is a stop token that can never be triggered.
FileComparison Compare(const QString& path, const QByteArray& left, const QByteArray& right,
                       ComparisonLimits limits = {}, bool binary = false)
{
    return FileComparer::Compare(Modified(path), left, right, DiffOptions::Default(), limits, binary, {});
}

// A placeholder has no lines but still reports the byte length of its side, which the size texts
// rely on.
void ExpectPlaceholders(const FileComparison& comparison, qsizetype left, qsizetype right)
{
    EXPECT_TRUE(comparison.Left->IsBinary());
    EXPECT_TRUE(comparison.Left->Lines().empty());
    EXPECT_EQ(comparison.Left->Length(), left);
    EXPECT_TRUE(comparison.Right->IsBinary());
    EXPECT_EQ(comparison.Right->Length(), right);
}

// Diff is null for anything not diffed, so it must be checked before use, whereas Moves is set to
// EmptyMoves().
void ExpectUndiffed(const FileComparison& comparison)
{
    EXPECT_EQ(comparison.Diff, nullptr);
    EXPECT_EQ(comparison.Moves, FileComparison::EmptyMoves());
}

// Everything here speaks for another kind: 40 bytes exceed the limit of 10, the right side holds a
// NUL byte and the binary flag is set. The extension still wins.
TEST(FileComparerTest, ImagesKeepTheirBytesWhateverTheirSizeOrAttribute)
{
    const QByteArray left(40, 'a');
    const QByteArray right("b\0c", 3);
    const FileComparison comparison = Compare(QStringLiteral("art/Logo.PNG"), left, right, {10, 10}, true);
    EXPECT_EQ(comparison.Kind, ComparisonKind::Image);
    ExpectPlaceholders(comparison, 40, 3);
    ExpectUndiffed(comparison);
    EXPECT_EQ(comparison.LeftContent, left);
    EXPECT_EQ(comparison.RightContent, right);
}

// After images, the order is binary flag, byte limit, NUL byte, line limit, then text. The first
// two are settled without decoding and leave placeholders; the later ones need decoded documents
// and keep them. A four-byte side with a NUL beside one of 11 bytes is thus TooLarge at a limit of
// 10. Limits are inclusive: Lines(5) is 35 bytes in 5 lines and is still diffed when the limits
// are exactly 35 and 5.
TEST(FileComparerTest, KindsFollowTheOrderOfPrecedence)
{
    const QByteArray nul("a\0b\n", 4);
    const struct {
        const char* Case;
        QString Path;
        QByteArray Left;
        QByteArray Right;
        ComparisonLimits Limits;
        bool Binary;
        ComparisonKind Expected;
        bool Decoded;
    } rows[] = {
        {"binary by attribute wins over both limits", "big.dat", Lines(50), Lines(60), {10, 5}, true, ComparisonKind::Binary, false},
        {"a side one byte over the byte limit is too large", "a.txt", QByteArray(10, 'a'), QByteArray(11, 'a'), {10, 100},
         false, ComparisonKind::TooLarge, false},
        {"over the byte limit a NUL byte is never seen", "a.txt", nul, QByteArray(11, 'a'), {10, 100}, false,
         ComparisonKind::TooLarge, false},
        {"a NUL byte on one side is binary, both sides decoded", "a.txt", Lines(2), nul, {}, false, ComparisonKind::Binary, true},
        {"a side one line over the line limit is too large, both decoded", "a.txt", Lines(5), Lines(6), {1000, 5}, false,
         ComparisonKind::TooLarge, true},
        {"sides exactly at both limits are diffed", "a.txt", Lines(3), Lines(5), {Lines(5).size(), 5}, false,
         ComparisonKind::Text, true},
        {"a dotted folder does not make an image", "x.png/readme", Lines(1), Lines(2), {}, false, ComparisonKind::Text, true},
        {"the largest limits diff every text file", "a.txt", Lines(3), Lines(4), ComparisonLimits::Unlimited(), false,
         ComparisonKind::Text, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Case);
        const FileComparison comparison = Compare(row.Path, row.Left, row.Right, row.Limits, row.Binary);
        EXPECT_EQ(comparison.Kind, row.Expected);
        // Raw contents are kept for images only, so every row here must leave them unset.
        EXPECT_FALSE(comparison.LeftContent);
        EXPECT_FALSE(comparison.RightContent);
        if (row.Expected != ComparisonKind::Text)
            ExpectUndiffed(comparison);
        else
            EXPECT_NE(comparison.Diff, nullptr);
        // Counting line feeds gives the number of lines because the left text of every decoded row
        // ends with one; an unterminated last line would make it one short.
        if (!row.Decoded)
            ExpectPlaceholders(comparison, row.Left.size(), row.Right.size());
        else
            EXPECT_EQ(static_cast<qsizetype>(comparison.Left->Lines().size()), row.Left.count('\n'));
    }
}

TEST(FileComparerTest, AnAddedFileShowsEveryLineAsAdded)
{
    FileChange added = Modified(QStringLiteral("new.txt"));
    added.Status = FileChangeStatus::Added;
    added.Old.reset();
    const FileComparison comparison = FileComparer::Compare(added, {}, Lines(3), DiffOptions::Default(), {}, false, {});
    ASSERT_EQ(comparison.Kind, ComparisonKind::Text);
    EXPECT_EQ(comparison.Left, TextDocument::Empty());
    EXPECT_EQ(comparison.Diff->Hunks(), (std::vector<DiffHunk>{{LineRange(0, 0), LineRange(0, 3)}}));
}

TEST(FileComparerTest, ABlockMovedWithinTheFileIsInMoves)
{
    const QByteArray block = "void first() { call(); }\nvoid second() { call(); }\nvoid third() { call(); }\n";
    const QByteArray middle = "int a = 1;\nint b = 2;\nint c = 3;\nint d = 4;\n";
    const FileComparison comparison = Compare(QStringLiteral("a.cpp"), block + middle, middle + block);
    ASSERT_EQ(comparison.Kind, ComparisonKind::Text);
    ASSERT_EQ(comparison.Moves->size(), 1u);
    EXPECT_EQ(comparison.Moves->front(), (MovedBlock{0, LineRange(0, 3), 0, LineRange(4, 3)}));
}

TEST(FileComparerTest, AStopRequestEndsTheComparisonAsCancelled)
{
    std::stop_source stop;
    stop.request_stop();
    // This call is synchronous, so the exception comes straight from it without waiting on a task.
    EXPECT_THROW(FileComparer::Compare(Modified(QStringLiteral("a.txt")), Lines(1), Lines(2), DiffOptions::Default(), {}, false,
                                       stop.get_token()),
                 OperationCanceledException);
}

} // namespace
} // namespace velmor
