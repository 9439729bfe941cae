// The commit picker on real histories: paging, choosing from the list, and checking a
// typed revision on a clock moved by hand.
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepository.h"
#include "ViewModelWaits.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::TestRepository;
using test::WaitUntil;

// `count` empty commits on main through one fast-import, newest last.
void MakeHistory(TestRepository& repository, int count)
{
    // A commit record without a from line takes the previous commit on the same branch in the
    // stream as its parent, so the loop builds one straight chain. The times lie 60 seconds apart,
    // which gives the commits a definite order by date as well.
    QByteArray stream;
    for (int i = 1; i <= count; ++i) {
        const QByteArray message = "commit " + QByteArray::number(i) + "\n";
        // The number after data must be the exact byte count of the message, newline included:
        // "commit 1\n" gives 9, "commit 150\n" gives 11. A wrong count would make git read the
        // following record from the wrong place.
        stream += "commit refs/heads/main\ncommitter Ada Tester <ada@example.com> " + QByteArray::number(1767258000 + i * 60)
            + " +0100\ndata " + QByteArray::number(message.size()) + "\n" + message + "\n";
    }
    repository.Git({QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream);
}

// Each test calls Open first, since the picker is null until then. The clock moves only when a
// test advances it, while the git runs are real and have to be awaited.
class CommitPicker : public testing::Test
{
protected:
    // The history is written before the repository is opened, and no page is loaded here: tests
    // that need rows call LoadMoreAsync themselves.
    void Open(int commits)
    {
        MakeHistory(m_repository, commits);
        m_git = Await(GitRepository::OpenAsync(m_repository.Path(), {}));
        m_picker = std::make_unique<CommitPickerViewModel>(m_git, m_time);
    }

    // Rows exist only for pages already loaded. Index 0 is the newest commit.
    CommitItemViewModel* Row(int index) const { return m_picker->Commits()->At<CommitItemViewModel>(index); }

    // Types `text` and lets the clock run past the pause.
    void Type(const QString& text, std::chrono::milliseconds pause)
    {
        // The text is set before the clock moves, so the pause is counted from this text and not
        // from an earlier one.
        m_picker->SetRevisionText(text);
        m_time.Advance(pause);
    }

    // Either verdict ends the wait, so a wrong one shows up in the test's own expectations. The
    // condition looks at the present state: a verdict left from earlier text would end the wait at
    // once, so new text has to clear it.
    bool Checked()
    {
        return WaitUntil(m_picker.get(), [this] { return m_picker->IsRevisionValid() || m_picker->ValidationMessage(); });
    }

    // Members are destroyed in reverse order, so the picker goes first, while the git object, the
    // clock and the repository on disk still exist.
    TestRepository m_repository;
    ManualTimeProvider m_time;
    std::shared_ptr<GitRepository> m_git;
    std::unique_ptr<CommitPickerViewModel> m_picker;
};

TEST_F(CommitPicker, AShortHistoryIsOnePageAndLoadsNoMore)
{
    Open(150);
    // Before the first page is read the picker cannot know the history's length, so it reports
    // that there may be more.
    EXPECT_TRUE(m_picker->HasMore());
    Await(m_picker->LoadMoreAsync());
    EXPECT_EQ(m_picker->Commits()->Count(), 150);
    EXPECT_FALSE(m_picker->HasMore());
    EXPECT_EQ(Row(0)->Subject(), "commit 150");
    EXPECT_EQ(Row(0)->ShortId(), Row(0)->Commit().Id.left(8));
    // Commit 150 is stamped 150 minutes after the base time, 12:30 at +0100, so the row still
    // shows the first day of the year.
    EXPECT_EQ(Row(0)->Details(), QStringLiteral("Ada Tester \u00B7 2026-01-01"));

    // Loading past the end must leave the rows as they are, without adding the page a second time.
    Await(m_picker->LoadMoreAsync());
    EXPECT_EQ(m_picker->Commits()->Count(), 150);
}

TEST_F(CommitPicker, ALongHistoryComesInPagesOf200)
{
    Open(450);
    // Each entry is the running total after one load: 200, then 400 with 50 commits still to come,
    // then 450, where the short last page ends the history. Row 449 is then the oldest, commit 1.
    const std::vector<std::pair<int, bool>> pages{{200, true}, {400, true}, {450, false}};
    for (const auto& [rows, hasMore] : pages) {
        Await(m_picker->LoadMoreAsync());
        EXPECT_EQ(m_picker->Commits()->Count(), rows);
        EXPECT_EQ(m_picker->HasMore(), hasMore);
    }
    EXPECT_EQ(Row(449)->Subject(), "commit 1");
}

TEST_F(CommitPicker, SelectedRowsGiveACommitOrARangeFromOlderToNewer)
{
    Open(5);
    Await(m_picker->LoadMoreAsync());
    QSignalSpy chosen(m_picker.get(), &CommitPickerViewModel::SourceChosen);

    // Rows 2 and 0 are commits 3 and 5. Picked in either order they must give the same range, from
    // the older row 2 to the newer row 0.
    m_picker->SetSelectedCommits({Row(2), Row(0)});
    m_picker->ShowSelection();
    m_picker->SetSelectedCommits({Row(0), Row(2)});
    m_picker->ShowSelection();
    m_picker->SetSelectedCommits({Row(1)});
    m_picker->ShowSelection();
    // Three rows describe neither a commit nor a range, and an empty selection describes nothing.
    // Neither emits a signal, so five attempts leave three signals.
    m_picker->SetSelectedCommits({Row(0), Row(1), Row(2)});
    m_picker->ShowSelectionCommand()->Execute();
    m_picker->SetSelectedCommits({});
    m_picker->ShowSelection();

    ASSERT_EQ(chosen.size(), 3);
    const ChangeSource range = ChangeSource::Range(Row(2)->Commit().Id, Row(0)->Commit().Id);
    EXPECT_EQ(chosen.at(0).at(0).value<ChangeSource>(), range);
    EXPECT_EQ(chosen.at(1).at(0).value<ChangeSource>(), range);
    EXPECT_EQ(chosen.at(2).at(0).value<ChangeSource>(), ChangeSource::Commit(Row(1)->Commit().Id));
}

TEST_F(CommitPicker, TypedTextIsCheckedOnlyOnceTypingPauses)
{
    Open(3);
    // 249 ms is one short of the pause, so the timer is still active and there is no verdict. The
    // single millisecond below completes 250 and starts the check.
    Type(QStringLiteral("HEAD~1"), std::chrono::milliseconds(249));
    EXPECT_EQ(m_time.ActiveTimerCount(), 1); // still waiting for the pause to end
    EXPECT_FALSE(m_picker->IsRevisionValid());
    EXPECT_FALSE(m_picker->ShowRevisionCommand()->CanExecute());

    m_time.Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(Checked());
    EXPECT_TRUE(m_picker->IsRevisionValid());
    EXPECT_FALSE(m_picker->ValidationMessage());
    EXPECT_TRUE(m_picker->ShowRevisionCommand()->CanExecute());

    QSignalSpy chosen(m_picker.get(), &CommitPickerViewModel::SourceChosen);
    m_picker->ShowRevisionCommand()->Execute();
    ASSERT_EQ(chosen.size(), 1);
    // The chosen source keeps the revision as typed and does not replace it with the commit id it
    // resolved to.
    EXPECT_EQ(chosen.at(0).at(0).value<ChangeSource>(), ChangeSource::Commit(QStringLiteral("HEAD~1")));
}

TEST_F(CommitPicker, TypedTextGetsTheSentenceOfItsFirstFaultySide)
{
    Open(3);
    // With both sides unknown only the left one is named, and the right one is named once the left
    // resolves. HEAD~2 resolves because it is the oldest of the three commits. One empty side is
    // accepted, but two empty sides get a sentence of their own.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("nope"), QStringLiteral("'nope' is not a commit.")},
        {QStringLiteral("left..right"), QStringLiteral("'left' is not a commit.")},
        {QStringLiteral("HEAD~2...right"), QStringLiteral("'right' is not a commit.")},
        {QStringLiteral(".."), QStringLiteral("'..' names no revision.")},
        {QStringLiteral("..HEAD~1"), std::nullopt},
        {QStringLiteral("HEAD~2..."), std::nullopt},
    };
    for (const auto& [text, message] : cases) {
        Type(text, CommitPickerViewModel::ValidationDelay);
        ASSERT_TRUE(Checked()) << text.toStdString();
        EXPECT_EQ(m_picker->ValidationMessage(), message) << text.toStdString();
        EXPECT_EQ(m_picker->IsRevisionValid(), !message) << text.toStdString();
    }
}

TEST_F(CommitPicker, OnlyTheLastTextTypedWritesItsResult)
{
    Open(3);
    // Overtaken while it waits.
    Type(QStringLiteral("nope"), std::chrono::milliseconds(100));
    // Overtaken while git resolves it: the clock has run out, its git run is under way.
    Type(QStringLiteral("still-nope"), CommitPickerViewModel::ValidationDelay);
    // The third text supersedes both earlier ones, and it is the only one that names a commit.
    Type(QStringLiteral("HEAD"), CommitPickerViewModel::ValidationDelay);
    QStringList messages;
    // Watching each change matters here: a stale message could be written and then replaced by the
    // valid result, which a look at the final state would miss.
    QObject::connect(m_picker.get(), &ObservableObject::PropertyChanged, [&](const QString& name) {
        if (name == "ValidationMessage" && m_picker->ValidationMessage())
            messages << *m_picker->ValidationMessage();
    });
    ASSERT_TRUE(Checked());
    EXPECT_TRUE(m_picker->IsRevisionValid());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
}

TEST_F(CommitPicker, ClearingTheBoxClearsTheMessageAtOnce)
{
    Open(1);
    Type(QStringLiteral("nope"), CommitPickerViewModel::ValidationDelay);
    ASSERT_TRUE(Checked());
    // Without a message standing here, the checks below would pass with nothing having been
    // cleared.
    ASSERT_TRUE(m_picker->ValidationMessage());

    // Blank text counts as empty. The clock is not advanced, so the message has to go within the
    // call itself, and the timer count of 0 shows that no check was scheduled for the blanks.
    m_picker->SetRevisionText(QStringLiteral("  "));
    EXPECT_FALSE(m_picker->ValidationMessage());
    EXPECT_FALSE(m_picker->IsRevisionValid());
    EXPECT_EQ(m_time.ActiveTimerCount(), 0);
}

} // namespace
} // namespace velmor
