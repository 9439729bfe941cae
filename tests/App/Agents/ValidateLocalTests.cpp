/*
 * Checks how ValidateLocal sorts an agent's notes on local files into accepted and rejected ones.
 * Each test snapshots its comparisons as the current state and passes another snapshot as the one
 * the agent saw; a file whose anchors differ between them is refused as changed. Results carry the
 * entry's index in the list as handed in, so they can be traced back when others drop out.
 */
#include "App/Agents/ReviewAgentCommands.h"
#include "App/Agents/ReviewContextExporter.h"

#include "ComparisonSamples.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Compared;
using test::Modified;

// The body is filled in and the same everywhere, so a rejection comes from the path, the id or the
// state of the file.
SuggestionEntry Note(std::optional<QString> path, int start, std::optional<QString> id = std::nullopt)
{
    SuggestionEntry entry;
    entry.Id = std::move(id);
    entry.Path = std::move(path);
    entry.StartLine = start;
    entry.Body = QStringLiteral("Note.");
    return entry;
}

TEST(ValidateLocalTest, PositionsAreTheDocumentsAlsoInsideARepeatSentence)
{
    const std::vector<FileComparison> files = {
        Modified(QStringLiteral("a.txt"), "1\n2\n", "1\n3\n"),
        Modified(QStringLiteral("b.txt"), "x\n", "y\n"),
        Compared(FileChangeStatus::Modified, QStringLiteral("bin.dat"), QStringLiteral("bin.dat"), QByteArray("\0", 1), "z"),
        Compared(FileChangeStatus::Renamed, QStringLiteral("old.txt"), QStringLiteral("new.txt"), "o\n", "n\n"),
    };
    const LocalSnapshot current = ReviewContextExporter::Snapshot(files);
    // What the agent saw: b.txt's new side was different then.
    LocalSnapshot recorded = current;
    // Only the right side differs from the current snapshot; keeping the left shows that one
    // changed side is enough.
    recorded.Files.Set(QStringLiteral("b.txt"), LocalAnchor{current.Files.Find(QStringLiteral("b.txt"))->Left, QStringLiteral("older")});

    // Entries 1 and 3 share the id "x" on different lines, so the id alone makes a repeat. The
    // sentence names suggestion 1, its index in this list, although it is the first accepted one
    // and sits at 0 there.
    const std::vector<SuggestionEntry> entries = {
        Note(QStringLiteral("bin.dat"), 1),
        Note(QStringLiteral("a.txt"), 2, QStringLiteral("x")),
        Note(QStringLiteral("b.txt"), 1),
        Note(QStringLiteral("a.txt"), 1, QStringLiteral("x")),
        Note(std::nullopt, 1),
        Note(QStringLiteral("old.txt"), 1),
    };
    const SuggestionValidation result =
        ReviewAgentCommands::ValidateLocal(entries, QStringLiteral("agent"), files, recorded, current);

    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(result.Accepted.size(), 2u);
    EXPECT_EQ(result.Accepted[0].Index, 1);
    EXPECT_EQ(result.Accepted[1].Index, 5);
    // A renamed file is found by its old path, but the anchor takes the new one.
    EXPECT_EQ(result.Accepted[1].Suggestion.Anchor.Path, QStringLiteral("new.txt"));
    EXPECT_EQ(result.Rejected,
              (std::vector<SuggestionProblem>{
                  {0, QStringLiteral("'bin.dat' has no text to anchor a private note to (Binary).")},
                  {2, QStringLiteral("'b.txt' changed since the review context; run velmor review-context --local again.")},
                  {3, QStringLiteral("It repeats suggestion 1.")},
                  {4, QStringLiteral("path is required.")},
              }));

    // A snapshot that never had the file counts as a change too.
    LocalSnapshot without = current;
    // With no recorded anchor there is nothing to compare, and the note is refused instead of let
    // through.
    without.Files.Remove(QStringLiteral("a.txt"));
    const std::vector<SuggestionEntry> one = {Note(QStringLiteral("a.txt"), 1)};
    EXPECT_EQ(ReviewAgentCommands::ValidateLocal(one, QStringLiteral("agent"), files, without, current).Rejected.size(), 1u);
}


TEST(ValidateLocalTest, ANoteTheImporterAnchorsToAFileWithoutTextIsRejected)
{
    // Two renamed files that swap paths: the check finds the text file by its old path,
    // the importer the binary file by its new path.
    const std::vector<FileComparison> files = {
        Compared(FileChangeStatus::Renamed, QStringLiteral("p"), QStringLiteral("q"), "text\n", "text!\n"),
        Compared(FileChangeStatus::Renamed, QStringLiteral("q"), QStringLiteral("p"), QByteArray("\0a", 2), QByteArray("\0b", 2)),
    };
    // Serves as both the recorded and the current snapshot, so the rejection cannot come from a
    // change.
    const LocalSnapshot current = ReviewContextExporter::Snapshot(files);
    // "p" is the old path of the text file and the new path of the binary one. The message must
    // name the path the entry gave.
    const std::vector<SuggestionEntry> entries = {Note(QStringLiteral("p"), 0)};
    const SuggestionValidation result = ReviewAgentCommands::ValidateLocal(entries, QStringLiteral("agent"), files, current, current);
    EXPECT_TRUE(result.Accepted.empty());
    EXPECT_EQ(result.Rejected,
              (std::vector<SuggestionProblem>{{0, QStringLiteral("'p' has no text to anchor a private note to (Binary).")}}));
}

} // namespace
} // namespace velmor
