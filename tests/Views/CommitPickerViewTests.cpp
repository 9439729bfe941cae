// The commit picker in the compare bar's flyout over real histories: the first page loaded
// on opening, "Load older", an empty repository, typed revisions with the window's clock,
// and rows picked for one commit or a range.
#include "MainWindowHarness.h"

#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Core/ChangeSource.h"
#include "Views/CommitPickerView.h"
#include "Views/MainWindow.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/Shell/IShellView.h"
#include "common/settle/Settle.h"

#include "App/Controls/Widgets/Flyout.h"
#include "App/Controls/Widgets/OneWayToggle.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// A clone whose history is `count` commits "Commit 1" (oldest) to "Commit N", written at
// once by fast-import.
QString CloneWithHistory(MainWindowHarness& m, const QString& name, int count)
{
    const QString clone = m.Repository.CreateRepository(name);
    // symbolic-ref gives the full name of the branch, such as refs/heads/main, even while that
    // branch has no commit yet. The trim keeps a line end out of the stream, where it would split
    // the commit command.
    const QString branch = m.Repository.GitIn(clone, {QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}).trimmed();
    QByteArray stream;
    for (int i = 1; i <= count; ++i) {
        // The line end belongs to the counted bytes: "Commit 7\n" is announced as 9, and
        // fast-import reads exactly as many bytes as it is told.
        const QByteArray message = "Commit " + QByteArray::number(i) + "\n";
        const QByteArray content = QByteArray::number(i) + "\n";
        // The mark lets the next commit name this one as its parent without knowing its id. Commit
        // times are 60 seconds apart, so order by date and order by parent agree: commit 3 is
        // dated 1'700'000'180.
        stream += "commit " + branch.toUtf8() + "\nmark :" + QByteArray::number(i) + "\ncommitter Ada <ada@example.test> " +
                  QByteArray::number(1'700'000'000 + i * 60) + " +0000\ndata " + QByteArray::number(message.size()) + "\n" + message;
        // Commit 1 has no mark before it and becomes the root.
        if (i > 1)
            stream += "from :" + QByteArray::number(i - 1) + "\n";
        // Each commit rewrites the same file with its own number, so every one of them has a
        // change to show.
        stream += "M 644 inline a.txt\ndata " + QByteArray::number(content.size()) + "\n" + content + "\n";
    }
    m.Repository.GitIn(clone, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream);
    // fast-import writes objects and the branch but leaves the index and the working tree alone,
    // so without the reset a.txt would count as deleted. With no commits there is nothing to reset
    // to, and the step is left out.
    if (count > 0)
        m.Repository.GitIn(clone, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    return clone;
}

class CommitPickerTest : public testing::Test
{
protected:
    // A failed ASSERT_TRUE leaves only this helper, and the calling test runs on. The same goes
    // for OpenFlyout.
    void Open(const QString& clone)
    {
        m.Open(clone);
        ASSERT_TRUE(Picker());
    }

    // This and the accessors below walk from the window or the model at each call, so they need an
    // open document but hold no pointer from before Open.
    CompareBarView* Bar() const { return m.Window->Shell()->CompareBarPart(); }
    CommitPickerViewModel* Picker() const { return m.Model->ActiveDocument()->CommitPicker(); }
    CommitPickerView* View() const { return Bar()->CommitPicker(); }
    QListView* List() const { return View()->CommitList(); }
    // Finds the button by its object name and gives null when there is none. The tests use the
    // result unchecked, so a renamed button has to be renamed here too.
    QPushButton* Button(const char* name) const { return View()->findChild<QPushButton*>(QLatin1String(name)); }

    void OpenFlyout()
    {
        Bar()->HistoryButton()->click();
        ASSERT_TRUE(Bar()->HistoryFlyout()->isVisible());
    }

    void CloseFlyout() { Bar()->HistoryFlyout()->hide(); }

    int Rows() const { return List()->model()->rowCount(); }

    void ClickRow(int row)
    {
        const QModelIndex index = List()->model()->index(row, 0);
        // A row scrolled out of sight has its rectangle outside the viewport, and a click there
        // would miss it, so the scroll must come first.
        List()->scrollTo(index);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(index).center());
    }

    MainWindowHarness m;
};

// With 205 commits the first page of 200 leaves five for the button, so both the full page and the
// short last one are covered.
TEST_F(CommitPickerTest, LoadsThePagesOfTheHistoryOnOpeningAndOnAsking)
{
    Open(CloneWithHistory(m, QStringLiteral("history"), 205));
    EXPECT_EQ(Rows(), 0) << "nothing is read before the flyout opens";
    OpenFlyout();
    Settle();
    EXPECT_EQ(Rows(), 200);
    EXPECT_EQ(List()->model()->index(0, 0).data().toString(), QStringLiteral("Commit 205"));
    QPushButton* older = Button("LoadOlderButton");
    // isVisibleTo asks whether the button would show if the view did, so the answer does not
    // depend on the flyout being open.
    EXPECT_TRUE(older->isVisibleTo(View()));

    CloseFlyout();
    OpenFlyout();
    Settle();
    EXPECT_EQ(Rows(), 200) << "reopening loads nothing";

    QTest::mouseClick(older, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Rows(), 205);
    // Rows run from newest to oldest, and the older page goes below the first: row 0 is commit 205
    // and row 204 is commit 1.
    EXPECT_EQ(List()->model()->index(204, 0).data().toString(), QStringLiteral("Commit 1"));
    EXPECT_FALSE(older->isVisibleTo(View()));
}

TEST_F(CommitPickerTest, ASecondOpeningWhileTheFirstPageLoadsStartsNothing)
{
    Open(CloneWithHistory(m, QStringLiteral("history"), 205));
    OpenFlyout();
    // There is no Settle between the two openings, so the first page is still on its way when the
    // flyout opens again.
    CloseFlyout();
    OpenFlyout();
    Settle();
    EXPECT_EQ(Rows(), 200) << "one page, not two";
    EXPECT_TRUE(Picker()->HasMore());
}

TEST_F(CommitPickerTest, AnEmptyRepositoryListsNothingAndTriesAgainAtEachOpening)
{
    // A count of 0 sends fast-import an empty stream and leaves the branch without a commit.
    const QString clone = CloneWithHistory(m, QStringLiteral("empty"), 0);
    Open(clone);
    QSignalSpy changes(Picker(), &ObservableObject::PropertyChanged);
    OpenFlyout();
    Settle();
    EXPECT_EQ(Rows(), 0);
    CloseFlyout();

    // A commit made meanwhile shows at the next opening.
    m.Repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                               QStringLiteral("Now there is one")});
    // Unlike a loaded history, which is kept at reopening, an empty result does not count as
    // loaded, so this opening reads again.
    OpenFlyout();
    Settle();
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(List()->model()->index(0, 0).data().toString(), QStringLiteral("Now there is one"));
}

TEST_F(CommitPickerTest, ATypedRevisionIsCheckedAfterAPauseAndShownInTheErrorColour)
{
    Open(CloneWithHistory(m, QStringLiteral("history"), 3));
    OpenFlyout();
    Settle();
    QLineEdit* box = View()->RevisionBox();
    auto* message = View()->findChild<QLabel*>(QStringLiteral("ValidationText"));
    QPushButton* show = Button("ShowButton");
    EXPECT_EQ(box->placeholderText(), QStringLiteral("HEAD~3, main..feature, main...feature"));
    EXPECT_FALSE(show->isEnabled());

    QTest::keyClicks(box, QStringLiteral("nosuch"));
    // Settle lets pending work finish while m.Time stands still. Only the Advance below passes the
    // delay, so the test never waits in real time.
    Settle();
    EXPECT_FALSE(message->isVisibleTo(View())) << "nothing before the pause";
    m.Time->Advance(CommitPickerViewModel::ValidationDelay);
    Settle();
    ASSERT_TRUE(message->isVisibleTo(View()));
    EXPECT_EQ(message->text(), QStringLiteral("'nosuch' is not a commit."));
    EXPECT_FALSE(show->isEnabled());
    const QColor error = ResourceRegistry::Current()->Color(u"InfoBarErrorIcon");
    // The label is drawn into a picture and searched for one pixel of exactly the error colour.
    // The edges of letters blend with the background, so a single full pixel is enough, and the
    // loops stop at the first.
    const QImage text = message->grab().toImage();
    bool found = false;
    for (int y = 0; y < text.height() && !found; ++y) {
        for (int x = 0; x < text.width() && !found; ++x)
            found = text.pixelColor(x, y).rgb() == error.rgb();
    }
    EXPECT_TRUE(found) << "the message is drawn in " << error.name().toStdString();

    // Enter does nothing while the text names no commit.
    QSignalSpy chosen(Picker(), &CommitPickerViewModel::SourceChosen);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(chosen.size(), 0);

    // The box now holds "nosuc", still no commit, yet the message goes without the clock moving.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_FALSE(message->isVisibleTo(View())) << "the next key hides it at once";

    box->clear();
    QTest::keyClicks(box, QStringLiteral("HEAD~1"));
    m.Time->Advance(CommitPickerViewModel::ValidationDelay);
    Settle();
    EXPECT_TRUE(show->isEnabled());
    QTest::keyClick(box, Qt::Key_Return);
    // The spy has listened since before the first Enter, so a count of one also shows that the
    // earlier one chose nothing.
    ASSERT_EQ(chosen.size(), 1);
}

TEST_F(CommitPickerTest, TwoRowsGiveTheRangeFromTheOlderToTheNewerAndThreeDoNothing)
{
    Open(CloneWithHistory(m, QStringLiteral("history"), 8));
    OpenFlyout();
    Settle();
    QSignalSpy chosen(Picker(), &CommitPickerViewModel::SourceChosen);
    // Row 0 is the newest of the eight commits, so row r holds commit 8 - r: row 4 is commit 4 and
    // row 0 is commit 8.
    const auto idOf = [&](int row) { return Picker()->Commits()->At<CommitItemViewModel>(row)->Commit().Id; };

    ClickRow(4);
    ClickRow(0);
    EXPECT_EQ(Picker()->SelectedCommits().size(), 2);
    Picker()->ShowSelection();
    ASSERT_EQ(chosen.size(), 1);
    // takeFirst also empties the spy, so the later counts start from zero again.
    const ChangeSource range = chosen.takeFirst().at(0).value<ChangeSource>();
    EXPECT_EQ(range.Kind, ChangeSourceKind::Range);
    EXPECT_EQ(range.From, idOf(4));
    EXPECT_EQ(range.To, idOf(0));

    ClickRow(2);
    EXPECT_EQ(Picker()->SelectedCommits().size(), 3);
    QTest::mouseClick(Button("ShowSelectionButton"), Qt::LeftButton);
    // Three rows name neither one commit nor a range, so the button must not emit a source.
    EXPECT_EQ(chosen.size(), 0);

    // A click takes a row out again; the model's selection shows in the list.
    ClickRow(2);
    ClickRow(4);
    // Rows 4, 0 and 2 were selected; taking out 2 and 4 leaves row 0, which the model's own
    // selection of row 6 then replaces.
    ASSERT_EQ(Picker()->SelectedCommits().size(), 1);
    Picker()->SetSelectedCommits({Picker()->Commits()->At<CommitItemViewModel>(6)});
    const QModelIndexList shown = List()->selectionModel()->selectedRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().row(), 6);
    QTest::mouseClick(Button("ShowSelectionButton"), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    const ChangeSource commit = chosen.takeFirst().at(0).value<ChangeSource>();
    EXPECT_EQ(commit.Kind, ChangeSourceKind::Commit);
    // A single commit is carried in To, the same field that holds the newer end of a range.
    EXPECT_EQ(commit.To, idOf(6));
}

} // namespace
} // namespace velmor
