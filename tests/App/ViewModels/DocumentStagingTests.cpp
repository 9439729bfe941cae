// Staging from the diff of a local document: the staging rule, picked lines staged,
// unstaged and discarded (checked with git byte for byte), whole files moved and discarded.
#include "DocumentTestSupport.h"

#include "App/ViewModels/LocalChangesViewModel.h"
#include "common/Await.h"
#include "common/Printers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::DocumentHarness;

// A window whose clones are real git repositories, so that documents get their
// local-changes panel; one document on the harness's clone.
class StagingHarness
{
public:
    // Replaces the window that the harness built for itself. This has to happen before a document
    // is opened, since a document keeps a pointer to its window. The settings store is shared with
    // the old window.
    StagingHarness()
    {
        m_harness.Window =
            std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<test::GitRepositoryOpener>(), m_harness.Settings);
    }
    // Waits for the document to finish while the window and the clone still exist. Afterwards the
    // members go in reverse order, the document before the harness it depends on.
    ~StagingHarness()
    {
        if (m_document)
            Await(m_document->DisposeAsync());
        DocumentHarness::SettleAll();
    }

    test::TestRepository& Repository() { return m_harness.Repository; }

    // Opens a document and shows one file. The refresh must settle before the selection, as the
    // file list is filled by it, and settle again for the diff to load. Each call replaces the
    // previous document, so references returned earlier are no longer valid.
    DocumentViewModel& Open(ChangeSource source, const QString& select)
    {
        m_document = std::make_unique<DocumentViewModel>(m_harness.Window.get(), source, QStringList());
        EXPECT_TRUE(Await(m_document->OpenRepositoryAsync(m_harness.Repository.Path())));
        Await(m_document->RefreshAsync());
        DocumentHarness::SettleAll();
        m_document->Files()->Select(select);
        DocumentHarness::SettleAll();
        return *m_document;
    }

    // The index's bytes of a file, as git stores them.
    QByteArray Index(const QString& path)
    {
        test::TestRepository& repository = m_harness.Repository;
        // A colon before the path names the file's entry in the index, and cat-file prints the
        // blob's bytes without converting them.
        return repository.TryGitIn(repository.Path(), {QStringLiteral("cat-file"), QStringLiteral("blob"), QStringLiteral(":") + path}).Output;
    }
    QByteArray WorkingTree(const QString& path)
    {
        QFile file(m_harness.Repository.FilePath(path));
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

private:
    // Declared before the document so that it outlives it.
    DocumentHarness m_harness;
    std::unique_ptr<DocumentViewModel> m_document;
};

// a.txt: "one two three" committed; the working tree changes "two" and adds "four".
void WriteChange(test::TestRepository& repository)
{
    // The index keeps the committed text; only the working tree has TWO and four, so both changes
    // start out unstaged.
    repository.CommitFile(QStringLiteral("a.txt"), "one\ntwo\nthree\n", QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\nfour\n");
}

// Lines can be picked only in text files of the two local sources. Binary files, symbolic links
// and commits give None, whatever has changed in them.
TEST(DocumentStaging, TheModeFollowsTheSourceAndTheFileKind)
{
    StagingHarness harness;
    test::TestRepository& repository = harness.Repository();
    WriteChange(repository);
    // The length is passed because the first byte is zero, which would otherwise end the string at
    // once.
    repository.WriteFile(QStringLiteral("data.bin"), QByteArray("\0\1\2", 3));
    // Only data.bin is added, so the commit leaves the change to a.txt unstaged for the first
    // check.
    repository.Git({QStringLiteral("add"), QStringLiteral("data.bin")});
    repository.Git({QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("binary")});
    repository.WriteFile(QStringLiteral("data.bin"), QByteArray("\0\1\3", 3));
    // The link is left untracked and so appears among the unstaged changes.
    QFile::link(QStringLiteral("a.txt"), repository.FilePath(QStringLiteral("link")));

    EXPECT_EQ(harness.Open(ChangeSource::Unstaged(), QStringLiteral("a.txt")).StagingMode(), DiffStagingMode::Unstaged);
    EXPECT_EQ(harness.Open(ChangeSource::Unstaged(), QStringLiteral("data.bin")).StagingMode(), DiffStagingMode::None);
    EXPECT_EQ(harness.Open(ChangeSource::Unstaged(), QStringLiteral("link")).StagingMode(), DiffStagingMode::None);
    // The whole file is staged, so index and working tree agree and it is not partially staged.
    repository.Git({QStringLiteral("add"), QStringLiteral("a.txt")});
    DocumentViewModel& staged = harness.Open(ChangeSource::Staged(), QStringLiteral("a.txt"));
    EXPECT_EQ(staged.StagingMode(), DiffStagingMode::Staged);
    EXPECT_FALSE(staged.IsPartiallyStaged());
    EXPECT_EQ(harness.Open(ChangeSource::Commit(QStringLiteral("HEAD")), QStringLiteral("data.bin")).StagingMode(), DiffStagingMode::None);
}

// One row of the table below: which change is shown, what is done to which lines, and the bytes
// expected afterwards in both places.
struct StagingCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* Name;
    bool Staged;            // the staged changes are shown (the working tree's are staged first)
    StagingAction Action;
    // Old-side lines first, then new-side lines, both from zero. A replaced line needs both: {{1},
    // {1}} takes out two and puts in TWO, while an added line such as four is {{}, {3}}.
    LineSelection Lines;
    QByteArray Index;
    QByteArray WorkingTree;
};

class DocumentStagingAction : public testing::TestWithParam<StagingCase>
{
};

// Index and working tree are both compared, so a case also fails if the side that should stay
// untouched changes. Unstaging {{1}, {1}}, for example, turns TWO back into two in the index,
// keeps the staged four there and leaves the working tree alone.
TEST_P(DocumentStagingAction, ChangesExactlyThePickedLines)
{
    const StagingCase& c = GetParam();
    StagingHarness harness;
    WriteChange(harness.Repository());
    // Must come before opening, because the staged source reads the index when it loads.
    if (c.Staged)
        harness.Repository().Git({QStringLiteral("add"), QStringLiteral("a.txt")});
    DocumentViewModel& document = harness.Open(c.Staged ? ChangeSource::Staged() : ChangeSource::Unstaged(), QStringLiteral("a.txt"));
    Await(document.ApplyStagingAsync(c.Action, c.Lines));
    DocumentHarness::SettleAll();
    EXPECT_EQ(harness.Index(QStringLiteral("a.txt")), c.Index);
    EXPECT_EQ(harness.WorkingTree(QStringLiteral("a.txt")), c.WorkingTree);
}

// Left lines: 0 one, 1 two, 2 three. Right lines: 0 one, 1 TWO, 2 three, 3 four.
INSTANTIATE_TEST_SUITE_P(
    Actions, DocumentStagingAction,
    testing::Values(StagingCase{"StageTheAddedLine", false, StagingAction::Stage, LineSelection{{}, {3}}, "one\ntwo\nthree\nfour\n",
                                "one\nTWO\nthree\nfour\n"},
                    StagingCase{"StageTheChangedLine", false, StagingAction::Stage, LineSelection{{1}, {1}}, "one\nTWO\nthree\n",
                                "one\nTWO\nthree\nfour\n"},
                    StagingCase{"DiscardTheAddedLine", false, StagingAction::Discard, LineSelection{{}, {3}}, "one\ntwo\nthree\n",
                                "one\nTWO\nthree\n"},
                    StagingCase{"UnstageTheChangedLine", true, StagingAction::Unstage, LineSelection{{1}, {1}}, "one\ntwo\nthree\nfour\n",
                                "one\nTWO\nthree\nfour\n"}),
    [](const testing::TestParamInfo<StagingCase>& info) { return info.param.Name; });

TEST(DocumentStaging, AFileChangedSinceItWasShownIsRefusedAndKept)
{
    StagingHarness harness;
    WriteChange(harness.Repository());
    DocumentViewModel& document = harness.Open(ChangeSource::Unstaged(), QStringLiteral("a.txt"));
    harness.Repository().WriteFile(QStringLiteral("a.txt"), "edited meanwhile\n");
    Await(document.ApplyStagingAsync(StagingAction::Discard, LineSelection{{}, {3}}));
    DocumentHarness::SettleAll();
    EXPECT_EQ(harness.WorkingTree(QStringLiteral("a.txt")), QByteArray("edited meanwhile\n"));
    EXPECT_EQ(harness.Index(QStringLiteral("a.txt")), QByteArray("one\ntwo\nthree\n"));
    ASSERT_NE(document.Local(), nullptr);
    EXPECT_TRUE(document.Local()->IsNoticeError());
    EXPECT_TRUE(document.Local()->Notice().value_or(QString()).endsWith(QLatin1Char('.')));
}

// Moving from the unstaged source stages the whole file, and discarding works only there. Each
// Open below ends the life of the document before it, so each reference is used only until the
// next one.
TEST(DocumentStaging, WholeFilesMoveAndDiscardOnlyWhereTheyMay)
{
    StagingHarness harness;
    WriteChange(harness.Repository());
    DocumentViewModel& staged = harness.Open(ChangeSource::Staged(), QStringLiteral("a.txt"));
    // Nothing staged yet, and discarding needs the unstaged changes.
    Await(staged.DiscardFileAsync());
    EXPECT_EQ(harness.WorkingTree(QStringLiteral("a.txt")), QByteArray("one\nTWO\nthree\nfour\n"));

    DocumentViewModel& unstaged = harness.Open(ChangeSource::Unstaged(), QStringLiteral("a.txt"));
    Await(unstaged.MoveFileAsync());
    DocumentHarness::SettleAll();
    EXPECT_EQ(harness.Index(QStringLiteral("a.txt")), QByteArray("one\nTWO\nthree\nfour\n"));

    // The index now holds the staged text, so this edit is the only unstaged change.
    harness.Repository().WriteFile(QStringLiteral("a.txt"), "again\n");
    DocumentViewModel& again = harness.Open(ChangeSource::Unstaged(), QStringLiteral("a.txt"));
    Await(again.DiscardFileAsync());
    DocumentHarness::SettleAll();
    // Discarding restores the index's version and not the committed one, which would have two in
    // the second line and no four.
    EXPECT_EQ(harness.WorkingTree(QStringLiteral("a.txt")), QByteArray("one\nTWO\nthree\nfour\n"));
}

} // namespace
} // namespace velmor
