#include "App/Agents/ReviewContextExporter.h"

#include "ComparisonSamples.h"

#include "Core/TextDecoder.h"
#include "Diffing/TextDiffer.h"
#include "Git/GitRepository.h"

#include "common/Await.h"

#include <QCryptographicHash>
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Compared;
using test::Modified;
using test::NumberedLines;

// Each hunk as its header, then one line per context line: kind, old, new and text.
QStringList Render(const std::vector<ContextHunk>& hunks)
{
    QStringList lines;
    // A line that exists on one side only has no number on the other and shows a dot there.
    const auto number = [](const std::optional<int>& value) { return value ? QString::number(*value) : QStringLiteral("."); };
    for (const ContextHunk& hunk : hunks) {
        lines.append(QStringLiteral("@@ -%1,%2 +%3,%4").arg(hunk.OldStart).arg(hunk.OldCount).arg(hunk.NewStart).arg(hunk.NewCount));
        for (const ContextLine& line : hunk.Lines)
            lines.append(QStringLiteral("%1 %2 %3 %4").arg(line.Kind, number(line.Old), number(line.New), line.Text));
    }
    return lines;
}

QStringList HunksOf(const QByteArray& left, const QByteArray& right, int context)
{
    const FileDiffPtr diff = TextDiffer::Diff(TextDecoder::Decode(left), TextDecoder::Decode(right), DiffOptions::Default());
    return Render(ReviewContextExporter::Hunks(*diff, context));
}

// "1\n…\nN\n" with the lines named in `replaced` changed to "xK".
QByteArray LinesWith(int count, std::initializer_list<int> replaced)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += (std::find(replaced.begin(), replaced.end(), line) != replaced.end() ? "x" : "") + QByteArray::number(line) + '\n';
    return text;
}

struct HunkCase
{
    const char* Name;
    QByteArray Left;
    QByteArray Right;
    // Unchanged lines kept on each side of a change; the C of the row names.
    int Context;
    QStringList Expected;
};

TEST(ReviewContextExporterTest, HunksFollowTheUnifiedRules)
{
    const HunkCase cases[] = {
        {"two lines inserted after line 5", NumberedLines(10), "1\n2\n3\n4\n5\na\nb\n6\n7\n8\n9\n10\n", 3,
         {"@@ -3,6 +3,8", "  3 3 3", "  4 4 4", "  5 5 5", "+ . 6 a", "+ . 7 b", "  6 8 6", "  7 9 7", "  8 10 8"}},
        {"a pure insertion without context keeps a 1-based start", NumberedLines(10), "1\n2\n3\n4\n5\na\n6\n7\n8\n9\n10\n", 0,
         {"@@ -6,0 +6,1", "+ . 6 a"}},
        {"changes 2C lines apart share a hunk", LinesWith(12, {}), LinesWith(12, {2, 9}), 3,
         {"@@ -1,12 +1,12", "  1 1 1", "- 2 . 2", "+ . 2 x2", "  3 3 3", "  4 4 4", "  5 5 5", "  6 6 6", "  7 7 7", "  8 8 8",
          "- 9 . 9", "+ . 9 x9", "  10 10 10", "  11 11 11", "  12 12 12"}},
        {"changes 2C + 1 lines apart do not", LinesWith(13, {}), LinesWith(13, {2, 10}), 3,
         {"@@ -1,5 +1,5", "  1 1 1", "- 2 . 2", "+ . 2 x2", "  3 3 3", "  4 4 4", "  5 5 5", "@@ -7,7 +7,7", "  7 7 7",
          "  8 8 8", "  9 9 9", "- 10 . 10", "+ . 10 x10", "  11 11 11", "  12 12 12", "  13 13 13"}},
        {"the first and the last line have no context beyond the file", "a\nb\n", "A\nb\n", 3,
         {"@@ -1,2 +1,2", "- 1 . a", "+ . 1 A", "  2 2 b"}},
        {"a change in the last line", "a\nb\n", "a\nB\n", 3, {"@@ -1,2 +1,2", "  1 1 a", "- 2 . b", "+ . 2 B"}},
        {"C = 0 splits changes one line apart", "a\nb\nc\n", "A\nb\nC\n", 0,
         {"@@ -1,1 +1,1", "- 1 . a", "+ . 1 A", "@@ -3,1 +3,1", "- 3 . c", "+ . 3 C"}},
        {"a deleted file", "a\nb\n", {}, 3, {"@@ -1,2 +1,0", "- 1 . a", "- 2 . b"}},
        {"an added file", {}, "a\n", 3, {"@@ -1,0 +1,1", "+ . 1 a"}},
        {"no change", "a\n", "a\n", 3, {}},
    };
    for (const HunkCase& row : cases) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(HunksOf(row.Left, row.Right, row.Context), row.Expected);
    }
}

StoredSuggestion Stored(SuggestionStatus status, std::optional<SuggestionReaction> reaction)
{
    StoredSuggestion stored;
    stored.Suggestion.Anchor = {QStringLiteral("a.txt"), ThreadSide::Left, 4, 6};
    stored.Suggestion.Body = QStringLiteral("Body");
    stored.SourceId = QStringLiteral("agent");
    stored.SourceName = QStringLiteral("Agent");
    stored.Status = status;
    stored.Reaction = reaction;
    return stored;
}

TEST(ReviewContextExporterTest, OutcomeTable)
{
    using S = SuggestionStatus;
    using R = SuggestionReaction;
    // The rows fix which fact wins when several hold: disliked beats posted, dismissed beats
    // liked, posted beats liked. A drafted suggestion counts as posted, and an open one without a
    // reaction has no outcome.
    const struct
    {
        S Status;
        std::optional<R> Reaction;
        std::optional<QString> Expected;
    } cases[] = {
        {S::Open, R::Disliked, QStringLiteral("disliked")},     {S::Posted, R::Disliked, QStringLiteral("disliked")},
        {S::Dismissed, std::nullopt, QStringLiteral("dismissed")}, {S::Dismissed, R::Liked, QStringLiteral("dismissed")},
        {S::Posted, R::Liked, QStringLiteral("posted")},        {S::Drafted, std::nullopt, QStringLiteral("posted")},
        {S::Open, R::Liked, QStringLiteral("liked")},           {S::Open, std::nullopt, std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ReviewContextExporter::Outcome(Stored(row.Status, row.Reaction)), row.Expected)
            << EnumName(row.Status).toStdString();

    ReviewState state;
    // The first has no outcome and is left out of the result; the second, on the file as a whole,
    // comes through with 0 for both lines.
    state.Suggestions = {Stored(S::Open, std::nullopt), Stored(S::Open, R::Liked)};
    state.Suggestions.back().Suggestion.Anchor = {QStringLiteral("b.txt"), ThreadSide::Right, -1, -1};
    EXPECT_EQ(ReviewContextExporter::PreviousSuggestions(state),
              (std::vector<ContextSuggestion>{{QStringLiteral("Agent"), QStringLiteral("b.txt"), QStringLiteral("right"), 0, 0,
                                               QStringLiteral("Body"), QStringLiteral("liked")}}));
    state.Suggestions = {Stored(S::Dismissed, std::nullopt)};
    EXPECT_EQ(ReviewContextExporter::PreviousSuggestions(state).front().StartLine, 5);
    EXPECT_EQ(ReviewContextExporter::PreviousSuggestions(state).front().Side, QStringLiteral("left"));
}

TEST(ReviewContextExporterTest, SnapshotCoversTheTextFilesInPathOrder)
{
    // An image has no place in the snapshot, but a snapshot without files still has an id.
    const std::vector<FileComparison> none = {
        Compared(FileChangeStatus::Modified, QStringLiteral("logo.png"), QStringLiteral("logo.png"), "\x89PNG", "\x89PNG2")};
    EXPECT_EQ(ReviewContextExporter::Snapshot(none), (LocalSnapshot{QStringLiteral("e3b0c44298fc1c14"), {}}));

    const FileComparison b = Modified(QStringLiteral("b.txt"), "1\n", "2\n");
    const FileComparison added = Compared(FileChangeStatus::Added, std::nullopt, QStringLiteral("a.txt"), {}, "new\n");
    const FileComparison deleted = Compared(FileChangeStatus::Deleted, QStringLiteral("c.txt"), std::nullopt, "gone\n", {});
    const std::vector<FileComparison> files = {b, added, none.front(), deleted};
    const LocalSnapshot snapshot = ReviewContextExporter::Snapshot(files);
    const QString fingerprintNew = QStringLiteral("7aa7a5359173d05b63cfd682e3c38487f3cb4f7f1d60659fe59fab1505977d4c");
    EXPECT_EQ(snapshot.Files.Find(QStringLiteral("a.txt"))->Right, fingerprintNew);
    // An added file has no left side and a deleted one no right side; that is a missing value, not
    // a fingerprint of empty contents.
    EXPECT_EQ(snapshot.Files.Find(QStringLiteral("a.txt"))->Left, std::nullopt);
    EXPECT_EQ(snapshot.Files.Find(QStringLiteral("c.txt"))->Right, std::nullopt);
    EXPECT_EQ(snapshot.Files.Find(QStringLiteral("logo.png")), nullptr);
    // The hashed text: one tab-separated line per path, a missing side empty.
    const LocalAnchor& bAnchor = *snapshot.Files.Find(QStringLiteral("b.txt"));
    const LocalAnchor& cAnchor = *snapshot.Files.Find(QStringLiteral("c.txt"));
    // Put together by hand in path order a, b, c, though the files were given in another. Tabs
    // stay when a side is missing, so an added and a deleted file with the same contents give
    // different texts, and no line break follows the last line.
    const QString text = QStringLiteral("a.txt\t\t") + fingerprintNew + QStringLiteral("\nb.txt\t") + *bAnchor.Left
        + QLatin1Char('\t') + *bAnchor.Right + QStringLiteral("\nc.txt\t") + *cAnchor.Left + QLatin1Char('\t');
    // The id is the first 16 hexadecimal digits, 8 of the hash's 32 bytes.
    EXPECT_EQ(snapshot.Id, QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(16)));

    // The same files in another order must give the same id, or an unchanged state would look like
    // a new one.
    const std::vector<FileComparison> reordered = {deleted, none.front(), added, b};
    EXPECT_EQ(ReviewContextExporter::Snapshot(reordered), snapshot);
}

TEST(ReviewContextExporterTest, FileNamesTheChangeAndWhyItHasNoHunks)
{
    // A rename without edits has no hunks and no reason for skipping: empty hunks alone don't mean
    // that the file was left out.
    const ContextFile renamed = ReviewContextExporter::File(
        Compared(FileChangeStatus::Renamed, QStringLiteral("old.txt"), QStringLiteral("new.txt"), "same\n", "same\n"), 3);
    EXPECT_EQ(renamed, (ContextFile{QStringLiteral("new.txt"), QStringLiteral("old.txt"), QStringLiteral("renamed"), std::nullopt, {}}));

    const ContextFile modified = ReviewContextExporter::File(Modified(QStringLiteral("m.txt"), "a\n", "b\n"), 3);
    EXPECT_EQ(modified.OldPath, std::nullopt);
    EXPECT_EQ(modified.Hunks.size(), 1u);

    const ContextFile deleted =
        ReviewContextExporter::File(Compared(FileChangeStatus::Deleted, QStringLiteral("d.txt"), std::nullopt, "a\n", {}), 3);
    // Without a new side the old path takes its place, and it isn't repeated as the old path.
    EXPECT_EQ(deleted.Path, QStringLiteral("d.txt"));
    EXPECT_EQ(deleted.OldPath, std::nullopt);
    EXPECT_EQ(deleted.Status, QStringLiteral("deleted"));

    const ContextFile type = ReviewContextExporter::File(
        Compared(FileChangeStatus::TypeChanged, QStringLiteral("t"), QStringLiteral("t"), "a\n", "b\n"), 3);
    EXPECT_EQ(type.Status, QStringLiteral("typechanged"));

    // Skipped tells why there are no hunks. The image is known by its path, as its contents are
    // plain text. The binary sample needs its length of 1, because a zero byte would otherwise end
    // the literal at once. The last row lowers the limits so that a file of six lines is too
    // large.
    const struct
    {
        FileComparison Comparison;
        const char* Skipped;
    } skipped[] = {
        {Compared(FileChangeStatus::Modified, QStringLiteral("i.png"), QStringLiteral("i.png"), "1", "2"), "image"},
        {Compared(FileChangeStatus::Modified, QStringLiteral("b.bin"), QStringLiteral("b.bin"), QByteArray("\0", 1), "x"), "binary"},
        {Compared(FileChangeStatus::Modified, QStringLiteral("big.txt"), QStringLiteral("big.txt"), NumberedLines(5),
                  NumberedLines(6), ComparisonLimits{1000, 5}),
         "too-large"},
    };
    for (const auto& row : skipped) {
        const ContextFile file = ReviewContextExporter::File(row.Comparison, 3);
        EXPECT_EQ(file.Skipped, QString::fromLatin1(row.Skipped));
        EXPECT_TRUE(file.Hunks.empty());
    }
}

ReviewComment Comment(QString author, QString content, bool system = false)
{
    ReviewComment comment;
    comment.Author.DisplayName = std::move(author);
    comment.Content = std::move(content);
    comment.IsSystem = system;
    return comment;
}

TEST(ReviewContextExporterTest, ThreadLeavesOutSystemComments)
{
    ReviewThread thread;
    thread.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Left, 2, 3};
    thread.Status = ThreadStatus::WontFix;
    thread.Comments = {Comment(QStringLiteral("Bot"), QStringLiteral("Pushed."), true), Comment(QStringLiteral("Ada"), QStringLiteral("Why?"))};
    EXPECT_EQ(ReviewContextExporter::Thread(thread),
              (ContextThread{QStringLiteral("a.txt"), QStringLiteral("left"), 3, 4, QStringLiteral("wontfix"),
                             {{QStringLiteral("Ada"), QStringLiteral("Why?")}}}));

    thread.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, -1, -1};
    EXPECT_EQ(ReviewContextExporter::Thread(thread).StartLine, 0);
    EXPECT_EQ(ReviewContextExporter::Thread(thread).EndLine, 0);
    thread.Anchor.reset();
    const ContextThread whole = ReviewContextExporter::Thread(thread);
    EXPECT_EQ(whole.Path, std::nullopt);
    EXPECT_EQ(whole.Side, std::nullopt);
    EXPECT_EQ(whole.StartLine, std::nullopt);
}

TEST(ReviewContextExporterTest, ExportLocalDescribesTheCloneAndItsSnapshot)
{
    test::TestRepository fixture;
    const auto repository = Await(GitRepository::OpenAsync(fixture.Path(), {}));
    // Before the first commit: no head commit, but the branch is named.
    fixture.WriteFile(QStringLiteral("new.txt"), "n\n");
    auto [early, earlySnapshot] = Await(ReviewContextExporter::ExportLocalAsync(repository, ChangeSource::Unstaged(),
                                                                                 ReviewState(), 3, ComparisonLimits(), {}));
    ASSERT_TRUE(early.Local);
    EXPECT_EQ(early.Local->HeadCommit, std::nullopt);
    EXPECT_EQ(early.Files.size(), 1u);
    EXPECT_EQ(early.Files.front().Status, QStringLiteral("untracked"));

    const QString head = fixture.CommitFile(QStringLiteral("a.txt"), "1\n2\n", QStringLiteral("first"));
    fixture.WriteFile(QStringLiteral("a.txt"), "1\nchanged\n");
    fixture.WriteFile(QStringLiteral("untracked.txt"), "u\n");
    fixture.WriteFile(QStringLiteral("staged.txt"), "s\n");
    // Once added, the file is the same in the index and on disk, so it belongs to the staged
    // changes and not to the unstaged ones.
    fixture.Git({QStringLiteral("add"), QStringLiteral("staged.txt")});

    ReviewState state;
    state.Suggestions = {Stored(SuggestionStatus::Posted, std::nullopt)};
    auto [unstaged, snapshot] = Await(
        ReviewContextExporter::ExportLocalAsync(repository, ChangeSource::Unstaged(), state, 3, ComparisonLimits(), {}));
    EXPECT_EQ(unstaged.Schema, QStringLiteral("velmor.review-context/1"));
    // The context carries the id of the snapshot returned with it, which ties the two together.
    EXPECT_EQ(unstaged.Local, (ContextLocal{fixture.Path(), QStringLiteral("main"), head, QStringLiteral("unstaged"), snapshot.Id}));
    QStringList paths;
    for (const ContextFile& file : unstaged.Files)
        paths.append(file.Path);
    EXPECT_EQ(paths, (QStringList{QStringLiteral("a.txt"), QStringLiteral("untracked.txt")}));
    EXPECT_EQ(snapshot.Files.Count(), 2);
    EXPECT_TRUE(unstaged.Threads.empty());
    EXPECT_EQ(unstaged.PreviousSuggestions.size(), 1u);
    EXPECT_EQ(unstaged.PullRequest, std::nullopt);

    auto [staged, stagedSnapshot] = Await(
        ReviewContextExporter::ExportLocalAsync(repository, ChangeSource::Staged(), ReviewState(), 3, ComparisonLimits(), {}));
    EXPECT_EQ(staged.Local->Changes, QStringLiteral("staged"));
    ASSERT_EQ(staged.Files.size(), 1u);
    EXPECT_EQ(staged.Files.front().Path, QStringLiteral("staged.txt"));
    EXPECT_NE(stagedSnapshot.Id, snapshot.Id);

    // Detaching changes neither the commit nor the files, so the branch name goes while the
    // snapshot stays equal: it depends on the files compared, not on the branch.
    fixture.Git({QStringLiteral("checkout"), QStringLiteral("--detach")});
    auto [detached, detachedSnapshot] = Await(
        ReviewContextExporter::ExportLocalAsync(repository, ChangeSource::Unstaged(), ReviewState(), 3, ComparisonLimits(), {}));
    EXPECT_EQ(detached.Local->Branch, std::nullopt);
    EXPECT_EQ(detachedSnapshot, snapshot);
    // Closed while the fixture with the repository's folder still exists.
    Await(repository->DisposeAsync());
}

} // namespace
} // namespace velmor
