/*
 * Drives a DocumentViewModel over real git clones and checks what a tab shows: the listed files,
 * the selected path, the comparison or the sentence in its place, titles, moved code and stored
 * settings. A test writes its files first, because the harness's Open makes the document, opens
 * the clone and refreshes in one go. Later changes of source, selection or display start detached
 * work, so SettleAll must run before their results are read. Tables cover the sources, labels and
 * diff messages. Tests of overlapping work hold a listing behind a gate and count the calls that
 * reach the repository.
 */
#include "DocumentTestSupport.h"

#include "common/Await.h"
#include "common/Printers.h"

#include "App/Services/ComparisonDescriber.h"
#include "Foundation/Detach.h"
#include "Git/GitRepository.h"
#include "Git/GitException.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;

// a.txt and src/b.txt in the first commit; the second changes a.txt and adds src/c.txt;
// src/b.txt is changed in the index, a.txt again in the working tree, new.txt is untracked.
struct History
{
    // Commit ids, known only after the commits are made; the case tables reach them through
    // functions that take a History.
    QString First;
    QString Second;
};

History WriteHistory(test::TestRepository& repository)
{
    repository.WriteFile(QStringLiteral("a.txt"), "one\n");
    repository.WriteFile(QStringLiteral("src/b.txt"), "b\n");
    const QString first = repository.Commit(QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("a.txt"), "one\ntwo\n");
    repository.WriteFile(QStringLiteral("src/c.txt"), "c\n");
    const QString second = repository.Commit(QStringLiteral("second"));
    repository.WriteFile(QStringLiteral("src/b.txt"), "b\nstaged\n");
    // Nothing touches src/b.txt after this add, so its index and working-tree contents agree and
    // it is absent from the unstaged list.
    repository.Git({QStringLiteral("add"), QStringLiteral("src/b.txt")});
    repository.WriteFile(QStringLiteral("a.txt"), "one\ntwo\nthree\n");
    repository.WriteFile(QStringLiteral("new.txt"), "new\n");
    return {first, second};
}

// One source with the list, selection and label it must give. Source and Label are functions
// because the table is built before the clone has commits.
struct SourceCase
{
    const char* Name;
    std::function<ChangeSource(const History&)> Source;
    QStringList PathFilters;
    // In path order, which may differ from the tree order that picks the selection: a.txt is
    // listed before src/c.txt, yet src/c.txt is selected because folders come first in the tree.
    QStringList Listed;
    const char* Selected; // the first file in tree order
    std::function<QString(const History&)> Label;
};

class DocumentSourceTest : public testing::TestWithParam<SourceCase>
{
};

// Follows one source from the listing to the tab's texts. The selection is made by the refresh
// itself, so the diff must already belong to the selected path without any call to Select.
TEST_P(DocumentSourceTest, ListsComparesAndNamesTheTab)
{
    const SourceCase& c = GetParam();
    DocumentHarness harness;
    // Must come before Open, whose refresh lists what the clone holds at that moment; the ids it
    // returns are needed to build the source as well.
    const History history = WriteHistory(harness.Repository);
    DocumentViewModel& document = harness.Open(c.Source(history), c.PathFilters);

    EXPECT_EQ(harness.ListedPaths(), c.Listed);
    EXPECT_EQ(harness.SelectedPath(), QString::fromLatin1(c.Selected));
    EXPECT_EQ(document.DiffPath(), QString::fromLatin1(c.Selected));
    ASSERT_NE(document.Diff(), nullptr);
    EXPECT_EQ(document.DiffMessage(), std::nullopt);
    EXPECT_EQ(document.ErrorMessage(), std::nullopt);

    // With an open clone the tab is named after its folder and the source label moves to the
    // detail. Without one the label takes the tab's name, as DocumentLabelTest checks.
    const QString name = QDir(harness.Repository.Path()).dirName();
    const QString label = c.Label(history);
    EXPECT_EQ(document.SourceLabel(), label);
    EXPECT_EQ(document.DocumentTitle(), label);
    EXPECT_EQ(document.Title(), name + QStringLiteral(" \u2014 Velmor"));
    EXPECT_EQ(document.TabLabel(), name);
    EXPECT_EQ(document.TabDetail(), label);
    EXPECT_EQ(document.TabTip(), harness.Repository.Path() + QStringLiteral(" \u2014 ") + label);
    EXPECT_TRUE(document.IsShown());
}

// The path filter case drops a.txt from a range that changes a.txt and src/c.txt. In the symmetric
// case the first commit is an ancestor of main, so three dots list the same files as two would.
// The last argument turns Name into the test's suffix, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sources, DocumentSourceTest,
    testing::Values(
        SourceCase{"UnstagedWithUntracked", [](const History&) { return ChangeSource::Unstaged(); }, {}, {"a.txt", "new.txt"}, "a.txt",
                   [](const History&) { return QStringLiteral("Unstaged changes"); }},
        SourceCase{"Staged", [](const History&) { return ChangeSource::Staged(); }, {}, {"src/b.txt"}, "src/b.txt",
                   [](const History&) { return QStringLiteral("Staged changes"); }},
        SourceCase{"CommitSelectsTheFolderFirst", [](const History& h) { return ChangeSource::Commit(h.Second); }, {},
                   {"a.txt", "src/c.txt"}, "src/c.txt", [](const History& h) { return QStringLiteral("Commit ") + h.Second.left(8); }},
        SourceCase{"RangeWithAPathFilter", [](const History& h) { return ChangeSource::Range(h.First, h.Second); }, {"src"},
                   {"src/c.txt"}, "src/c.txt", [](const History& h) { return h.First.left(8) + QStringLiteral("..") + h.Second.left(8); }},
        SourceCase{"SymmetricRangeKeepsABranchName", [](const History& h) { return ChangeSource::Range(h.First, QStringLiteral("main"), true); },
                   {}, {"a.txt", "src/c.txt"}, "src/c.txt", [](const History& h) { return h.First.left(8) + QStringLiteral("...main"); }}),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.Name); });

// A source and its label. The sources are plain values here, since no commit has to exist for a
// label to be made.
struct LabelCase
{
    const char* Name;
    ChangeSource Source;
    const char* Label;
};

class DocumentLabelTest : public testing::TestWithParam<LabelCase>
{
};

// Builds the document directly on the harness's window and never opens a repository. The title is
// then the bare application name, the detail is empty, and tab and tip both fall back to the
// source label.
TEST_P(DocumentLabelTest, NamesTheSourceAndWithoutARepositoryTheTab)
{
    const LabelCase& c = GetParam();
    DocumentHarness harness;
    DocumentViewModel document(harness.Window.get(), c.Source, {});
    EXPECT_EQ(document.SourceLabel(), QString::fromLatin1(c.Label));
    EXPECT_EQ(document.Title(), QStringLiteral("Velmor"));
    EXPECT_EQ(document.TabLabel(), QString::fromLatin1(c.Label));
    EXPECT_EQ(document.TabDetail(), QString());
    EXPECT_EQ(document.TabTip(), QString::fromLatin1(c.Label));
    EXPECT_FALSE(document.IsShown());
}

// Exactly 40 hexadecimal digits, one id in lower case and one in upper case, so that both
// spellings are shown to be shortened with their case kept.
const QString IdA = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString IdB = QStringLiteral("FEDCBA9876543210FEDCBA9876543210FEDCBA98");

// A name is cut to its first 8 characters only when it is 40 hexadecimal digits long. IdA becomes
// 01234567, while its first 39 digits, or 40 times the letter g, stay whole because they could be
// a branch or tag name.
INSTANTIATE_TEST_SUITE_P(
    Labels, DocumentLabelTest,
    testing::Values(LabelCase{"Unstaged", ChangeSource::Unstaged(), "Unstaged changes"},
                    LabelCase{"Staged", ChangeSource::Staged(), "Staged changes"},
                    LabelCase{"AFullCommitIdIsShortened", ChangeSource::Commit(IdA), "Commit 01234567"},
                    LabelCase{"ASymmetricRangeOfTwoIds", ChangeSource::Range(IdA, IdB, true), "01234567...FEDCBA98"},
                    LabelCase{"ABranchIsNeverShortened", ChangeSource::Range(QStringLiteral("main"), QStringLiteral("feature/x")),
                              "main..feature/x"},
                    LabelCase{"ThirtyNineDigitsStay", ChangeSource::Commit(IdA.left(39)), "Commit 0123456789abcdef0123456789abcdef0123456"},
                    LabelCase{"FortyCharactersThatAreNotHexStay", ChangeSource::Commit(QStringLiteral("g").repeated(40)),
                              "Commit gggggggggggggggggggggggggggggggggggggggg"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.Name); });

// Takes the expected sentence from GitRepository itself by opening the same folder directly, so
// the test checks that the document passes the message on and does not depend on its wording.
TEST(DocumentViewModel, AFolderThatIsNoCloneIsNotOpened)
{
    DocumentHarness harness;
    const QString folder = harness.Repository.CreateFolder(QStringLiteral("plain"));
    QString expected;
    try {
        test::Await(GitRepository::OpenAsync(folder, {}));
    } catch (const GitException& failure) {
        expected = failure.Message();
    }
    // If the direct open did not throw, expected is still empty; stopping here keeps the later
    // comparison from testing nothing.
    ASSERT_FALSE(expected.isEmpty());

    DocumentViewModel document(harness.Window.get(), ChangeSource::Unstaged(), {});
    EXPECT_FALSE(test::Await(document.OpenRepositoryAsync(folder)));
    EXPECT_EQ(document.ErrorMessage(), expected);
    EXPECT_FALSE(document.HasRepository());
    EXPECT_FALSE(document.IsShown());
    EXPECT_EQ(document.Title(), QStringLiteral("Velmor"));
}

// The path is a real clone, so the failure can come only from the exception the factory throws. It
// must end in a false result and a message, and not escape from the awaited call.
TEST(DocumentViewModel, AFolderGitRefusesIsAnOpenFailureToo)
{
    DocumentHarness harness;
    harness.Factory->FailOpen = [] {
        throw GitException(QStringLiteral("git refuses to work in the folder, which belongs to another user."));
    };
    DocumentViewModel document(harness.Window.get(), ChangeSource::Unstaged(), {});
    EXPECT_FALSE(test::Await(document.OpenRepositoryAsync(harness.Repository.Path())));
    EXPECT_EQ(document.ErrorMessage(), QStringLiteral("git refuses to work in the folder, which belongs to another user."));
    EXPECT_FALSE(document.HasRepository());
}

// Here the clone opens and the listing is what fails, so the document keeps its repository and can
// recover when it gets a source that exists.
TEST(DocumentViewModel, AFailedListingEmptiesTheTabUntilAGoodRefresh)
{
    DocumentHarness harness;
    WriteHistory(harness.Repository);
    DocumentViewModel& document = harness.Open(ChangeSource::Commit(QStringLiteral("no-such-revision")));
    ASSERT_TRUE(document.ErrorMessage().has_value());
    EXPECT_FALSE(document.ErrorMessage()->isEmpty());
    EXPECT_EQ(harness.ListedPaths(), QStringList());
    EXPECT_EQ(document.Comparison(), std::nullopt);
    EXPECT_EQ(document.DiffMessage(), std::nullopt); // an error is shown instead of "No changes."

    // Setting the source starts a refresh by itself; when that succeeds it must clear the old
    // error as well as fill the list.
    document.SetSource(ChangeSource::Unstaged());
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.ErrorMessage(), std::nullopt);
    EXPECT_EQ(harness.ListedPaths(), (QStringList{"a.txt", "new.txt"}));
    EXPECT_NE(document.Diff(), nullptr);
}

// Starts from a tab that already shows the diff of a.txt, so the checks also prove that a failed
// comparison removes the earlier diff and its path and does not leave them under the new
// selection.
TEST(DocumentViewModel, AComparisonThatFailsShowsItsSentenceInsteadOfADiff)
{
    DocumentHarness harness;
    test::CommitThenChange(harness.Repository, {{"a.txt", "a\n", "a\nchanged\n"}, {"b.txt", "b\n", "b\nchanged\n"}});
    DocumentViewModel& document = harness.Open();
    ASSERT_EQ(harness.SelectedPath(), QStringLiteral("a.txt"));

    // b.txt turns into a folder after it was listed: its working-tree side cannot be read.
    ASSERT_TRUE(QFile::remove(harness.Repository.FilePath(QStringLiteral("b.txt"))));
    ASSERT_TRUE(QDir().mkpath(harness.Repository.FilePath(QStringLiteral("b.txt"))));
    // No refresh has run since the file was replaced, so the old entry is still in the list and
    // can be selected; the failure then arises while comparing and not while listing.
    ASSERT_TRUE(document.Files()->Select(QStringLiteral("b.txt")));
    DocumentHarness::SettleAll();

    EXPECT_EQ(document.Comparison(), std::nullopt);
    EXPECT_EQ(document.Diff(), nullptr);
    EXPECT_EQ(document.DiffPath(), std::nullopt);
    ASSERT_TRUE(document.DiffMessage().has_value());
    EXPECT_TRUE(document.DiffMessage()->contains(QStringLiteral("b.txt"))) << document.DiffMessage()->toStdString();
}

// One kind of comparison and the message due for it. Message receives the actual comparison, so a
// summary can be computed from the same sizes or counts the document saw. An empty Settings leaves
// the defaults.
struct MessageCase
{
    const char* Name;
    std::function<void(test::TestRepository&)> Change; // after a first commit of keep.txt
    std::function<void(AppSettings&)> Settings;
    ComparisonKind Kind;
    std::function<std::optional<QString>(const FileComparison&)> Message;
};

class DocumentDiffMessageTest : public testing::TestWithParam<MessageCase>
{
};

// Each case leaves exactly one changed file, which the refresh selects, so the comparison is there
// right after Open. The image and load-anyway flags are derived from Kind and must be false for
// the other kinds.
TEST_P(DocumentDiffMessageTest, SaysWhatTheComparisonIs)
{
    const MessageCase& c = GetParam();
    DocumentHarness harness(c.Settings);
    harness.Repository.CommitFile(QStringLiteral("keep.txt"), "keep\n", QStringLiteral("start"));
    c.Change(harness.Repository);
    DocumentViewModel& document = harness.Open();
    ASSERT_TRUE(document.Comparison().has_value());
    EXPECT_EQ(document.Comparison()->Kind, c.Kind);
    EXPECT_EQ(document.DiffMessage(), c.Message(*document.Comparison()));
    EXPECT_EQ(document.ShowsImage(), c.Kind == ComparisonKind::Image);
    EXPECT_EQ(document.CanLoadAnyway(), c.Kind == ComparisonKind::TooLarge);
}

// Gives the literal the optional type that the Message functions return, so those lambdas need no
// conversion of their own.
std::optional<QString> Text(const char* text)
{
    return QString::fromLatin1(text);
}

// Covers every outcome from a summary to no message at all. For the large file the limit is set to
// 2 lines and the file has 5, so it is not loaded. An image and an ordinary text diff have no
// message because their content is shown.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DocumentDiffMessageTest,
    testing::Values(
        MessageCase{"BinarySummary",
                    [](test::TestRepository& r) {
                        // The length is given because the data starts with a zero byte; read as a
                        // C string it would be empty.
                        r.CommitFile(QStringLiteral("data.bin"), QByteArray("\0\1\2", 3), QStringLiteral("first"));
                        r.WriteFile(QStringLiteral("data.bin"), QByteArray("\0\1\2\3", 4));
                    },
                    {}, ComparisonKind::Binary, [](const FileComparison& f) { return std::optional(ComparisonDescriber::BinarySummary(f)); }},
        MessageCase{"ImageShowsNoMessage",
                    [](test::TestRepository& r) { r.WriteFile(QStringLiteral("pic.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)); }, {},
                    ComparisonKind::Image, [](const FileComparison&) { return std::optional<QString>(); }},
        MessageCase{"TooLargeSummary",
                    [](test::TestRepository& r) { r.WriteFile(QStringLiteral("big.txt"), "1\n2\n3\n4\n5\n"); },
                    [](AppSettings& s) { s.LargeFileLines = 2; }, ComparisonKind::TooLarge,
                    [](const FileComparison& f) { return std::optional(ComparisonDescriber::TooLargeSummary(f)); }},
        MessageCase{"OnlyWhitespaceWhileHidingIt",
                    [](test::TestRepository& r) {
                        r.CommitFile(QStringLiteral("a.txt"), "x = 1\n", QStringLiteral("first"));
                        // Only the number of spaces inside the line differs, so with whitespace
                        // hidden the file is still listed but its diff has nothing to show.
                        r.WriteFile(QStringLiteral("a.txt"), "x  =  1\n");
                    },
                    [](AppSettings& s) { s.HideWhitespace = true; }, ComparisonKind::Text,
                    [](const FileComparison&) { return Text("Only whitespace changed."); }},
        MessageCase{"AModeChangeHasNoContentChanges",
                    [](test::TestRepository& r) {
                        r.CommitFile(QStringLiteral("run.sh"), "echo\n", QStringLiteral("first"));
                        // Adds the owner's execute bit to the permissions already set and leaves
                        // the bytes alone, so the mode is the sole reason the file is listed.
                        QFile::setPermissions(r.FilePath(QStringLiteral("run.sh")), QFile::permissions(r.FilePath(QStringLiteral("run.sh"))) | QFileDevice::ExeOwner);
                    },
                    {}, ComparisonKind::Text, [](const FileComparison&) { return Text("No content changes."); }},
        MessageCase{"ATextDiffHasNoMessage",
                    [](test::TestRepository& r) {
                        r.CommitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
                        r.WriteFile(QStringLiteral("a.txt"), "two\n");
                    },
                    {}, ComparisonKind::Text, [](const FileComparison&) { return std::optional<QString>(); }}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.Name); });

// Tells an empty list from an empty selection: neither has a comparison, but only the first may
// say that there are no changes.
TEST(DocumentViewModel, NoChangesSaysSoOnlyWhenTheListIsEmpty)
{
    DocumentHarness harness;
    harness.Repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    DocumentViewModel& document = harness.Open();
    EXPECT_EQ(document.DiffMessage(), QStringLiteral("No changes."));
    EXPECT_EQ(document.Comparison(), std::nullopt);

    harness.Repository.WriteFile(QStringLiteral("a.txt"), "b\n");
    test::Await(document.RefreshAsync());
    DocumentHarness::SettleAll();
    // The typed null picks the overload that takes an item and clears the selection, while a.txt
    // stays in the list.
    document.Files()->Select(static_cast<FileItemViewModel*>(nullptr));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.DiffMessage(), std::nullopt);
}

// Both files grow to 4 lines against a limit of 2, so both are too large. Loading big.txt must not
// unlock huge.txt, and must still hold when the selection returns to big.txt.
TEST(DocumentViewModel, LoadingAnywayHoldsPerPathUntilTheSourceChanges)
{
    DocumentHarness harness([](AppSettings& s) { s.LargeFileLines = 2; });
    test::CommitThenChange(harness.Repository, {{"big.txt", "1\n", "1\n2\n3\n4\n"}, {"huge.txt", "1\n", "1\n2\n3\n4\n"}});
    DocumentViewModel& document = harness.Open();
    ASSERT_EQ(document.Comparison()->Kind, ComparisonKind::TooLarge);

    document.LoadAnyway();
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.Comparison()->Kind, ComparisonKind::Text);
    EXPECT_EQ(document.DiffMessage(), std::nullopt);

    document.Files()->Select(QStringLiteral("huge.txt"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.Comparison()->Kind, ComparisonKind::TooLarge);
    document.Files()->Select(QStringLiteral("big.txt"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.Comparison()->Kind, ComparisonKind::Text);

    // Going to another source and back ends with the same list and the same selected file, so the
    // renewed TooLarge result shows that the permission was dropped by the change of source.
    document.SetSource(ChangeSource::Staged());
    DocumentHarness::SettleAll();
    document.SetSource(ChangeSource::Unstaged());
    DocumentHarness::SettleAll();
    ASSERT_EQ(harness.SelectedPath(), QStringLiteral("big.txt"));
    EXPECT_EQ(document.Comparison()->Kind, ComparisonKind::TooLarge);
}

// The text that moves unchanged from one file to the other. Its lines differ from one another, and
// it returns a QByteArray so that literals can be joined to it on both sides.
QByteArray Block()
{
    return "int first_moved_line = compute_value(alpha, beta);\n"
           "int second_moved_line = compute_value(gamma, delta);\n"
           "int third_moved_line = compute_value(epsilon, zeta);\n"
           "int fourth_moved_line = compute_value(eta, theta);\n"
           "int fifth_moved_line = compute_value(iota, kappa);\n"
           "int sixth_moved_line = compute_value(lambda, mu);\n";
}

// The block leaves from.c between head and tail and enters to.c between start and end in the same
// commit, so neither file alone shows both ends of the move. MovesFileIndex tells which file of
// the analysis is shown: 0 for from.c, 1 for to.c.
TEST(DocumentViewModel, FindsCodeMovedAcrossTwoFiles)
{
    DocumentHarness harness;
    harness.Repository.WriteFile(QStringLiteral("from.c"), "head();\n" + Block() + "tail();\n");
    harness.Repository.WriteFile(QStringLiteral("to.c"), "start();\nend();\n");
    harness.Repository.Commit(QStringLiteral("first"));
    harness.Repository.WriteFile(QStringLiteral("from.c"), "head();\ntail();\n");
    harness.Repository.WriteFile(QStringLiteral("to.c"), "start();\n" + Block() + "end();\n");
    const QString moved = harness.Repository.Commit(QStringLiteral("move"));
    DocumentViewModel& document = harness.Open(ChangeSource::Commit(moved));

    ASSERT_EQ(harness.SelectedPath(), QStringLiteral("from.c"));
    ASSERT_NE(document.Moves(), nullptr);
    EXPECT_FALSE(document.Moves()->empty());
    EXPECT_EQ(document.MovesFileIndex(), 0);
    const MovedBlockListPtr acrossFiles = document.Moves();

    document.Files()->Select(QStringLiteral("to.c"));
    DocumentHarness::SettleAll();
    EXPECT_EQ(document.MovesFileIndex(), 1);
    // Compares the pointers and not the contents: choosing another file must reuse the analysis of
    // the whole list, with only the file index changing.
    EXPECT_EQ(document.Moves(), acrossFiles);
}

// In a.txt only spaces differ, so hiding whitespace turns a diff without a message into one that
// has nothing to show. The diff object must still exist, since its options are how the new mode is
// observed.
TEST(DocumentViewModel, HidingWhitespaceReloadsTheComparisonAndRestartsTheMoves)
{
    DocumentHarness harness;
    test::CommitThenChange(harness.Repository, {{"a.txt", "x = 1\n", "x  =  1\n"}, {"b.txt", "y\n", "z\n"}});
    DocumentViewModel& document = harness.Open();
    ASSERT_EQ(document.DiffMessage(), std::nullopt);
    const MovedBlockListPtr before = document.Moves();

    document.SetHideWhitespace(true);
    DocumentHarness::SettleAll();
    ASSERT_NE(document.Diff(), nullptr);
    EXPECT_EQ(document.Diff()->Options()->Whitespace, WhitespaceMode::IgnoreAll);
    EXPECT_EQ(document.DiffMessage(), QStringLiteral("Only whitespace changed."));
    // The analysis ran again with the new options: its list is a new one.
    EXPECT_NE(document.Moves(), before);
    // The switch is also a display setting, so it is stored, once, although it reloads the
    // comparison and the moves too.
    EXPECT_EQ(harness.Settings->Updates, 1);
}

// Separates changes made in the tab, which are stored, from settings handed to the tab, which must
// not be written back. Each step relies on the values left by the one before.
TEST(DocumentViewModel, EachDisplayChangeWritesOnceAndAppliedSettingsAreNotWritten)
{
    DocumentHarness harness;
    harness.Repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    DocumentViewModel& document = harness.Open();
    // Lets the detached writes finish, then returns the count and sets it to zero, so each
    // expectation sees only the writes since the last call.
    const auto writes = [&] {
        DocumentHarness::SettleAll();
        return std::exchange(harness.Settings->Updates, 0);
    };

    document.SetLayoutIndex(1);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(harness.Window->Settings().Layout, DiffLayout::Unified);
    // The layout is already Unified after index 1 was chosen, so setting it again changes nothing
    // and writes nothing.
    document.SetLayout(DiffLayout::Unified);
    EXPECT_EQ(writes(), 0);
    document.SetCollapseUnchanged(true);
    EXPECT_EQ(writes(), 1);
    document.Files()->SetAsTree(false);
    EXPECT_EQ(writes(), 1);
    EXPECT_FALSE(harness.Window->Settings().FileListAsTree);

    AppSettings applied = harness.Window->Settings();
    applied.Layout = DiffLayout::SideBySide;
    applied.HideWhitespace = true;
    applied.FileListAsTree = true;
    applied.ShowMinimap = false;
    // Changes the tab alone. The window still holds Unified, while the tab now shows SideBySide;
    // the last step depends on that difference.
    document.ApplySettings(applied);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(document.Layout(), DiffLayout::SideBySide);
    EXPECT_TRUE(document.HideWhitespace());
    EXPECT_TRUE(document.Files()->AsTree());
    EXPECT_FALSE(document.ShowMinimap());

    // A change the window would not store (equal to its settings) is not written either.
    document.SetLayout(DiffLayout::Unified);
    EXPECT_EQ(writes(), 0);
}

// The write fails in detached work, where no caller can catch it, so it must end as a warning. The
// tab keeps what the user chose, while the window's settings stay at the last stored value.
TEST(DocumentViewModel, AFailedSettingsWriteKeepsTheTabsValueAndTheStoredSettings)
{
    DocumentHarness harness;
    harness.Repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    DocumentViewModel& document = harness.Open();
    harness.Settings->FailUpdates = true;
    // Must be in place before the change and outlive SettleAll, because the warning is issued only
    // when the detached write runs.
    const test::SettingsWarnings warnings;
    document.SetCollapseUnchanged(true);
    DocumentHarness::SettleAll();
    EXPECT_EQ(test::SettingsWarnings::Messages(),
              QStringList{QStringLiteral("The settings could not be saved: Could not write the settings: the disk is full.")});
    // The failed attempt counts as an update, so 1 also shows that the write was not tried again.
    EXPECT_EQ(harness.Settings->Updates, 1);
    EXPECT_TRUE(document.CollapseUnchanged());
    EXPECT_FALSE(harness.Window->Settings().CollapseUnchanged);
}

// Two refreshes overlap and the older one finishes last. Its result, stale.txt, must be dropped,
// or the list would go back to an outdated state.
TEST(DocumentViewModel, AnOvertakenListingLandsNothing)
{
    DocumentHarness harness;
    harness.Repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    harness.Repository.WriteFile(QStringLiteral("a.txt"), "b\n");
    DocumentViewModel& document = harness.Open();

    test::ListingGate gate;
    harness.Factory->LastOpened->HoldNextListing(&gate, {FileChange{FileChangeStatus::Added, std::nullopt,
                                                                    FileVersion{QStringLiteral("stale.txt")}, std::nullopt}});
    // Started without waiting, since this listing cannot finish while the gate is shut. The hold
    // applies to one listing, so the refresh awaited below reads the real clone and finds c.txt.
    Detach(document.RefreshAsync());
    harness.Repository.WriteFile(QStringLiteral("c.txt"), "c\n");
    test::Await(document.RefreshAsync());
    emit gate.Opened();
    DocumentHarness::SettleAll();

    EXPECT_EQ(harness.ListedPaths(), (QStringList{"a.txt", "c.txt"}));
    EXPECT_EQ(document.DiffPath(), QStringLiteral("a.txt"));
}

// A commit does not change with the working tree, so a raised watcher must list nothing for it.
// For unstaged changes the same signal must cause exactly one listing.
TEST(DocumentViewModel, TheWatcherRefreshesLocalChangesOnlyOnce)
{
    DocumentHarness harness;
    const History history = WriteHistory(harness.Repository);
    DocumentViewModel& document = harness.Open(ChangeSource::Commit(history.Second));
    test::HeldRepository& repository = *harness.Factory->LastOpened;
    const int listed = repository.ListingCount();

    harness.Factory->LastWatcher->Raise();
    DocumentHarness::SettleAll();
    EXPECT_EQ(repository.ListingCount(), listed);

    document.SetSource(ChangeSource::Unstaged());
    DocumentHarness::SettleAll();
    harness.Repository.WriteFile(QStringLiteral("later.txt"), "later\n");
    harness.Factory->LastWatcher->Raise();
    DocumentHarness::SettleAll();
    // One listing comes from the change of source and one from the watcher; a third would mean
    // that a single signal refreshed twice.
    EXPECT_EQ(repository.ListingCount(), listed + 2);
    EXPECT_TRUE(harness.ListedPaths().contains(QStringLiteral("later.txt")));
}

// Disposes the document while a listing is still held, then lets that listing finish. The late
// result must not touch the list, and the second disposal must not dispose the repository again.
TEST(DocumentViewModel, DisposingMidRefreshStopsEverythingOnce)
{
    DocumentHarness harness;
    harness.Repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    harness.Repository.WriteFile(QStringLiteral("a.txt"), "b\n");
    DocumentViewModel& document = harness.Open();
    // The factory's LastOpened shares ownership, so the counters can still be read after the
    // document has disposed its repository.
    test::HeldRepository& repository = *harness.Factory->LastOpened;
    const QStringList listed = harness.ListedPaths();

    test::ListingGate gate;
    repository.HoldNextListing(&gate, {FileChange{FileChangeStatus::Added, std::nullopt, FileVersion{QStringLiteral("stale.txt")}, std::nullopt}});
    Detach(document.RefreshAsync());
    test::Await(document.DisposeAsync());
    test::Await(document.DisposeAsync());
    emit gate.Opened();
    DocumentHarness::SettleAll();

    EXPECT_EQ(repository.DisposeCount(), 1);
    EXPECT_TRUE(harness.Factory->LastWatcher->IsDisposed());
    EXPECT_EQ(harness.ListedPaths(), listed);
    // A disposed document starts nothing more.
    document.SetSource(ChangeSource::Staged());
    test::Await(document.RefreshAsync());
    // The two are the listing of Open and the held one; the calls made after disposal must add
    // none.
    EXPECT_EQ(repository.ListingCount(), 2);
}

} // namespace
} // namespace velmor
