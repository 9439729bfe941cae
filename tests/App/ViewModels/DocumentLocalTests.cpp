// A document on a clone run by git: its local-changes panel, its pickers and the local tab
// texts, wired together.
#include "App/Launch/LaunchOptions.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalFileViewModel.h"
#include "DocumentTestSupport.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Owns a real repository, a window and one document. A test calls Open before it uses Listed or
// Selected, which read the document without checking that it exists.
class DocumentLocal : public testing::Test
{
protected:
    // Leaves one change on each side of the index: both files are edited after their commits, but
    // only b.txt is added, so a.txt is unstaged and b.txt staged.
    void SetUp() override
    {
        m_repository.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        m_repository.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second"));
        m_repository.WriteFile(QStringLiteral("a.txt"), "a2\n");
        m_repository.WriteFile(QStringLiteral("b.txt"), "b2\n");
        m_repository.Git({QStringLiteral("add"), QStringLiteral("b.txt")});
    }

    void TearDown() override
    {
        // The document is disposed and awaited while the window and repository still exist, and
        // settling then lets remaining work finish before the members are destroyed. A test that
        // never opened a document skips the first step.
        if (m_document)
            Await(m_document->DisposeAsync());
        ASSERT_TRUE(test::Settle());
    }

    // Opening, refreshing and settling run in this order, so the caller gets a document whose file
    // list and panel are already filled.
    DocumentViewModel& Open(ChangeSource source = ChangeSource::Unstaged())
    {
        m_document = std::make_unique<DocumentViewModel>(m_window.get(), source, QStringList());
        EXPECT_TRUE(Await(m_document->OpenRepositoryAsync(m_repository.Path())));
        Await(m_document->RefreshAsync());
        EXPECT_TRUE(test::Settle());
        return *m_document;
    }

    QStringList Listed() const
    {
        QStringList paths;
        for (const FileItemViewModel* item : m_document->Files()->AllFiles())
            paths << item->Path();
        return paths;
    }

    // A placeholder stands in for a missing selection, so a failed comparison prints something
    // readable and no null pointer is followed.
    QString Selected() const
    {
        const FileItemViewModel* selected = m_document->Files()->SelectedFile();
        return selected ? selected->Path() : QStringLiteral("(none)");
    }

    test::TestRepository m_repository;
    QTemporaryDir m_data;
    // Declared after the data directory it is given and before the document, which receives a raw
    // pointer to it. Reverse destruction therefore ends the document first and the directory after
    // the window.
    std::unique_ptr<MainWindowViewModel> m_window = std::make_unique<MainWindowViewModel>(
        LaunchOptions::Default(), std::make_shared<test::GitRepositoryOpener>(), std::make_shared<test::CountingSettingsStore>(m_data.path()));
    std::unique_ptr<DocumentViewModel> m_document;
};

TEST_F(DocumentLocal, OpeningMakesThePanelAndThePickersAndNamesTheLocalTab)
{
    DocumentViewModel& document = Open();
    ASSERT_TRUE(document.Local());
    ASSERT_TRUE(document.CommitPicker());
    ASSERT_TRUE(document.PullRequestPicker());
    EXPECT_TRUE(document.IsLocal());
    EXPECT_TRUE(document.Files()->IsLocal());
    EXPECT_EQ(Listed(), QStringList{"a.txt"});
    EXPECT_EQ(document.TabDetail(), "main");
    // The badge counts both sides, a.txt unstaged and b.txt staged, while the file list shows only
    // the unstaged source.
    EXPECT_EQ(document.TabBadge(), "2");
    EXPECT_EQ(document.TabTip(), m_repository.Path() + QStringLiteral(" \u2014 branch main \u00B7 2 changed files \u00B7 0 unpushed commits"));

    document.SetSource(ChangeSource::Commit(QStringLiteral("HEAD")));
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(document.IsLocal());
    EXPECT_FALSE(document.TabBadge());
    EXPECT_EQ(document.TabDetail(), "Commit HEAD");
}

TEST_F(DocumentLocal, AStagedSourceShowsThePanelsStagedChanges)
{
    Open(ChangeSource::Staged());
    EXPECT_EQ(Listed(), QStringList{"b.txt"});
    // Choosing the staged source does not empty the panel's other side: a.txt is still listed
    // there.
    EXPECT_EQ(m_document->Local()->Unstaged()->Count(), 1);
}

TEST_F(DocumentLocal, ShowingALocalFileSwitchesTheSourceOnlyWhenItMust)
{
    DocumentViewModel& document = Open();
    // The document shows unstaged changes, so the source has to change and reload before b.txt can
    // be selected.
    document.ShowLocalFile(ChangeSourceKind::Staged, QStringLiteral("b.txt"));
    ASSERT_TRUE(test::Settle());
    EXPECT_TRUE(document.IsStaged());
    EXPECT_EQ(Selected(), "b.txt");
    EXPECT_TRUE(document.Local()->Staged()->At<LocalFileViewModel>(0)->IsSelected());

    m_repository.WriteFile(QStringLiteral("c.txt"), "c\n");
    m_repository.Git({QStringLiteral("add"), QStringLiteral("c.txt")});
    // The new file has to be in the staged list before it can be shown, hence the refresh.
    Await(document.RefreshAsync());
    document.ShowLocalFile(ChangeSourceKind::Staged, QStringLiteral("c.txt"));
    // Checked without settling: the source is already Staged, so only the selection moves, from
    // row 0 (b.txt) to row 1 (c.txt).
    EXPECT_EQ(Selected(), "c.txt");
    ObjectListModel* staged = document.Local()->Staged();
    ASSERT_EQ(staged->Count(), 2);
    EXPECT_FALSE(staged->At<LocalFileViewModel>(0)->IsSelected());
    EXPECT_TRUE(staged->At<LocalFileViewModel>(1)->IsSelected());
}

TEST_F(DocumentLocal, TheCommitPickersChoiceBecomesTheSourceAndAnOperationRefreshesTheDocument)
{
    DocumentViewModel& document = Open();
    Await(document.CommitPicker()->LoadMoreAsync());
    document.CommitPicker()->SetSelectedCommits({document.CommitPicker()->Commits()->At<CommitItemViewModel>(0)});
    document.CommitPicker()->ShowSelection();
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(document.Source(), ChangeSource::Commit(m_repository.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")})));
    // Row 0 is the newest commit, "second", which touched only b.txt. The uncommitted edit of
    // a.txt plays no part in a commit source.
    EXPECT_EQ(Listed(), QStringList{"b.txt"});

    document.SetSource(ChangeSource::Unstaged());
    ASSERT_TRUE(test::Settle());
    // Moving an unstaged file stages it. No refresh is called here, so the emptied list shows that
    // the operation refreshed the document itself; the staged side now holds a.txt and b.txt.
    Await(document.Local()->MoveFileAsync(ChangeSourceKind::Unstaged, QStringLiteral("a.txt")));
    EXPECT_EQ(Listed(), QStringList());
    EXPECT_EQ(document.Local()->Staged()->Count(), 2);
}

} // namespace
} // namespace velmor
