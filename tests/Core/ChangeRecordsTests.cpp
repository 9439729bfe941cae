/*
 * Pins the text forms, equality and derived values of the small records that describe a change:
 * its source, the file versions on both sides, and the line and character ranges within them. Most
 * text forms are compared whole, so a renamed or added member or a changed order shows up here.
 */
#include "Core/ChangeSource.h"
#include "Core/CharRange.h"
#include "Core/DiffHunk.h"
#include "Core/FileChange.h"
#include "Foundation/ArgumentException.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(ChangeSource, DisplayTextNamesTheRevisionsOrTheKind)
{
    // The third argument chooses the dots: true gives three, leaving it out gives two.
    EXPECT_EQ(ChangeSource::Range("HEAD", "main", true).ToString(), QStringLiteral("HEAD...main"));
    EXPECT_EQ(ChangeSource::Range("HEAD", "main").ToString(), QStringLiteral("HEAD..main"));
    EXPECT_EQ(ChangeSource::Commit("abc123").ToString(), QStringLiteral("abc123"));
    EXPECT_EQ(ChangeSource::Staged().ToString(), QStringLiteral("Staged"));
    EXPECT_EQ(ChangeSource::Unstaged().ToString(), QStringLiteral("Unstaged"));
}

TEST(ChangeSource, EqualityComparesEveryMember)
{
    EXPECT_EQ(ChangeSource::Range("a", "b"), ChangeSource::Range("a", "b"));
    EXPECT_NE(ChangeSource::Range("a", "b"), ChangeSource::Range("a", "b", true));
    EXPECT_NE(ChangeSource::Range("a", "b"), ChangeSource::Range("A", "b"));
    // Both are built from a alone, so the kind has to tell them apart.
    EXPECT_NE(ChangeSource::Commit("a"), ChangeSource::Range("a", "a"));
}

TEST(FileChange, PathIsTheNewPathOrTheOldOne)
{
    const FileVersion old{"old.txt", FileKind::Regular, FileContentLocation::Stored, "1111"};
    const FileVersion renamed{"new.txt", FileKind::Regular, FileContentLocation::Stored, "2222"};
    // The outer parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces. A deleted file has no new version, so Path falls back to the old one.
    EXPECT_EQ((FileChange{FileChangeStatus::Deleted, old, std::nullopt}.Path()), QStringLiteral("old.txt"));
    EXPECT_EQ((FileChange{FileChangeStatus::Renamed, old, renamed, 90}.Path()), QStringLiteral("new.txt"));
}

TEST(FileChange, AbsentSimilarityDiffersFromZero)
{
    const FileVersion version{"a.txt", FileKind::Regular, FileContentLocation::Worktree, std::nullopt};
    EXPECT_NE((FileChange{FileChangeStatus::Modified, version, version, std::nullopt}),
              (FileChange{FileChangeStatus::Modified, version, version, 0}));
}

TEST(FileChange, TextFormListsMembersThenPath)
{
    const FileVersion version{"a b.txt", FileKind::Executable, FileContentLocation::Worktree, std::nullopt};
    // An absent optional prints as nothing, which leaves two blanks after the last equals sign of
    // ObjectId.
    EXPECT_EQ((FileChange{FileChangeStatus::Added, std::nullopt, version}.ToString()),
              QStringLiteral("FileChange { Status = Added, Old = , New = FileVersion { Path = a b.txt, Kind = Executable, "
                             "Location = Worktree, ObjectId =  }, Similarity = , Path = a b.txt }"));
}

TEST(FileChangeStatus, GlyphsAreTheListLetters)
{
    QString glyphs;
    // Goes by the numbers 0 to 7, so reordering or inserting a status changes the string even if
    // each keeps its letter.
    for (int status = 0; status <= 7; ++status)
        glyphs += Glyph(static_cast<FileChangeStatus>(status));
    EXPECT_EQ(glyphs, QStringLiteral("ADMRCTU!"));
}

TEST(LineRange, EmptyRangeKeepsItsPositionInTheTextForm)
{
    EXPECT_EQ(LineRange(3, 0).ToString(), QStringLiteral("LineRange { Start = 3, Count = 0, End = 3, IsEmpty = True }"));
    EXPECT_EQ((DiffHunk{LineRange(0, 3), LineRange(0, 1)}.ToString()),
              QStringLiteral("DiffHunk { Left = LineRange { Start = 0, Count = 3, End = 3, IsEmpty = False }, "
                             "Right = LineRange { Start = 0, Count = 1, End = 1, IsEmpty = False } }"));
    EXPECT_EQ((CharRange{2, 5}.End()), 7);
}

TEST(LineRange, NegativeValuesCannotBeConstructed)
{
    try {
        LineRange(0, -1);
        // Reached only if the constructor did not throw; an exception of another type is not
        // caught here and fails the test too.
        FAIL() << "a negative count must fail";
    } catch (const ArgumentOutOfRangeException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("count"));
    }
    try {
        LineRange(-1, 0);
        FAIL() << "a negative start must fail";
    } catch (const ArgumentOutOfRangeException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("start"));
    }
}

} // namespace
} // namespace velmor
