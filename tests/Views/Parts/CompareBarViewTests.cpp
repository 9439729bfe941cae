// The compare bar over real documents (a local clone, a range) in the real window, and over
// a stand-in pull-request document for the comparison pickers and the iteration pips.
#include "../DiffPageFixture.h"
#include "../MainWindowHarness.h"

#include "App/Commands/CommandCatalog.h"
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/GeometryIconEngine.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/IterationOption.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/CommitPickerView.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/PullRequestPickerView.h"
#include "Views/Shell/IShellView.h"
#include "common/settle/Settle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>

namespace velmor {
namespace {

using test::DiffPageRange;
using test::MainWindowHarness;
using test::Settle;

// VisibleElements reports in this order and the tests compare whole lists, so an expected list
// must follow it too. The order says nothing about where an element sits on screen.
const QStringList BarElements{
    QStringLiteral("MoveFileButton"),       QStringLiteral("DiscardFileButton"),    QStringLiteral("PreviousHunkButton"),
    QStringLiteral("NextHunkButton"),       QStringLiteral("UnstagedButton"),       QStringLiteral("StagedButton"),
    QStringLiteral("HistoryButton"),        QStringLiteral("PullRequestButton"),    QStringLiteral("SourceLabel"),
    QStringLiteral("ResolveConflictsButton"), QStringLiteral("PullRequestComparison"), QStringLiteral("BasePicker"),
    QStringLiteral("IterationPicker"),      QStringLiteral("Pips"),                 QStringLiteral("UpdatesText"),
    QStringLiteral("BarLayoutSwitch"),      QStringLiteral("WhitespaceButton"),     QStringLiteral("PreviousChangeButton"),
    QStringLiteral("NextChangeButton"),     QStringLiteral("RefreshButton"),        QStringLiteral("MoreOptionsButton"),
};

// The bar's named elements that show, in the order above.
QStringList VisibleElements(const CompareBarView& bar)
{
    // A name missing from the bar fails the test at once, rather than passing for a hidden
    // element. isVisibleTo looks only at the widgets between the element and the bar, so the
    // answer does not depend on the bar's own window being shown.
    QStringList visible;
    for (const QString& name : BarElements) {
        const auto* widget = bar.findChild<QWidget*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        if (widget && widget->isVisibleTo(&bar))
            visible << name;
    }
    return visible;
}

QImage IconImage(const QIcon& icon)
{
    // QIcon has no equality of its own, so icons are compared by the pixels they draw at one fixed
    // size.
    return icon.pixmap(QSize(14, 14)).toImage();
}

class CompareBarTest : public testing::Test
{
protected:
    // Both accessors look the object up at each call, so a test that opens a tab afterwards gets
    // the current document.
    CompareBarView* Bar() const { return m.Window->Shell()->CompareBarPart(); }
    DocumentViewModel* Document() const { return m.Model->ActiveDocument(); }

    // A clone whose a.txt has an unstaged change.
    QString ChangedClone()
    {
        const QString clone = m.Repository.CreateRepository(QStringLiteral("local"));
        // The lambda returns nothing, which ASSERT_TRUE needs; a failure leaves only the lambda,
        // not the test. The file closes at the end of each call, so git sees the full content in
        // the next step.
        const auto write = [&](const QByteArray& content) {
            QFile file(clone + QStringLiteral("/a.txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        write("one\ntwo\n");
        m.Repository.GitIn(clone, {QStringLiteral("add"), QStringLiteral("a.txt")});
        m.Repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
        write("one\nTWO\n");
        return clone;
    }

    QString Staged(const QString& clone) const
    {
        // Asks git itself rather than the view models: "a.txt" while the change is staged, an
        // empty string when nothing is.
        return m.Repository.GitIn(clone, {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")});
    }

    MainWindowHarness m;
};

TEST_F(CompareBarTest, ALocalTabShowsTheFileCommandsAndTheSourcesAtTheRight)
{
    const QString clone = ChangedClone();
    m.Open(clone);
    ASSERT_TRUE(Document()->IsLocal());
    // Equality of the whole list also proves what is hidden: here the unstaged and staged toggles,
    // the source label and the range's options.
    EXPECT_EQ(VisibleElements(*Bar()), (QStringList{QStringLiteral("MoveFileButton"), QStringLiteral("DiscardFileButton"),
                                                     QStringLiteral("PreviousHunkButton"), QStringLiteral("NextHunkButton"),
                                                     QStringLiteral("HistoryButton"), QStringLiteral("PullRequestButton")}));
    EXPECT_TRUE(HasStyleClass(Bar(), QStringLiteral("local")));
    EXPECT_GE(Bar()->height(), 48);
    EXPECT_TRUE(HasStyleClass(Bar()->HistoryButton(), QStringLiteral("command")));
    EXPECT_EQ(Bar()->HistoryButton()->height(), 32);
    // The sources sit at the bar's right edge, past the file group.
    const QPoint pullRequestRight = Bar()->PullRequestButton()->mapTo(Bar(), QPoint(Bar()->PullRequestButton()->width(), 0));
    // Allows the bar's margin of 12 pixels and one more for rounding: in a bar 1000 wide the
    // button must end at 987 or beyond.
    EXPECT_GE(pullRequestRight.x(), Bar()->width() - 12 - 1);
    // Both positions are mapped to the bar first, because pos() would be relative to each button's
    // own parent.
    EXPECT_GT(Bar()->HistoryButton()->mapTo(Bar(), QPoint()).x(), Bar()->NextHunkButton()->mapTo(Bar(), QPoint()).x());
}

TEST_F(CompareBarTest, ARangeShowsTheSourceChoicesAndTheOptions)
{
    // Built on the repository before the window opens, as the launch arguments come from it.
    const DiffPageRange range(m.Repository);
    m.Open(range.Launch(m.Repository.Path()));
    ASSERT_FALSE(Document()->IsLocal());
    EXPECT_EQ(VisibleElements(*Bar()),
              (QStringList{QStringLiteral("UnstagedButton"), QStringLiteral("StagedButton"), QStringLiteral("HistoryButton"),
                           QStringLiteral("PullRequestButton"), QStringLiteral("SourceLabel"), QStringLiteral("BarLayoutSwitch"),
                           QStringLiteral("WhitespaceButton"), QStringLiteral("PreviousChangeButton"), QStringLiteral("NextChangeButton"),
                           QStringLiteral("RefreshButton"), QStringLiteral("MoreOptionsButton")}));
    EXPECT_FALSE(HasStyleClass(Bar(), QStringLiteral("local")));
    EXPECT_FALSE(HasStyleClass(Bar()->HistoryButton(), QStringLiteral("command")));
    // A range counts as a history source, so this toggle is the checked one although nobody
    // clicked it.
    EXPECT_TRUE(Bar()->HistoryButton()->isChecked());
    EXPECT_FALSE(Bar()->PullRequestButton()->isChecked());
    EXPECT_EQ(Bar()->findChild<QLabel*>(QStringLiteral("SourceLabel"))->text(), Document()->SourceLabel());
    // The left half, where a local tab has the same button at the right.
    EXPECT_LT(Bar()->HistoryButton()->mapTo(Bar(), QPoint()).x(), Bar()->width() / 2);

    // A click on the toggle opens the picker without choosing anything.
    Bar()->PullRequestButton()->click();
    // The checked state follows the document's source, not the click: opening the picker has not
    // changed the source yet.
    EXPECT_FALSE(Bar()->PullRequestButton()->isChecked());
    EXPECT_TRUE(Bar()->PullRequestFlyout()->isVisible());

    // The whitespace toggle writes the document both ways.
    Bar()->WhitespaceButton()->click();
    EXPECT_TRUE(Document()->HideWhitespace());

    // A checked toggle shows the accent beside its text; an unchecked one does not.
    Bar()->PullRequestFlyout()->hide();
    const QRgb accent = m.Theme.Registry().Color(u"AccentBrush").rgb();
    // Four pixels in from the left edge at half height lies on the button's face before its text
    // begins, so a letter cannot be hit by chance.
    const auto face = [&](QWidget* toggle) { return m.Pixel(toggle, QPoint(4, toggle->height() / 2)).rgb(); };
    EXPECT_EQ(face(Bar()->HistoryButton()), accent);
    EXPECT_EQ(face(Bar()->WhitespaceButton()), accent);
    EXPECT_NE(face(Bar()->PullRequestButton()), accent);
    EXPECT_NE(face(Bar()->findChild<QPushButton*>(QStringLiteral("UnstagedButton"))), accent);
    EXPECT_EQ(Bar()->HistoryButton()->height(), Bar()->PullRequestButton()->height()) << "checked or not, one size";

    // The other direction: the document changes and the button must follow without a click.
    Document()->SetHideWhitespace(false);
    EXPECT_FALSE(Bar()->WhitespaceButton()->isChecked());
    EXPECT_NE(face(Bar()->WhitespaceButton()), accent);
}

TEST_F(CompareBarTest, StagesAndUnstagesTheSelectedFileInGit)
{
    const QString clone = ChangedClone();
    m.Open(clone);
    ASSERT_TRUE(Document()->Files()->Select(QStringLiteral("a.txt")));
    Settle();
    // One button serves both directions, so this pointer stays in use after the switch to the
    // staged changes; only its text and icon change.
    QPushButton* move = Bar()->MoveFileButton();
    EXPECT_EQ(move->text(), QStringLiteral("Stage file"));
    EXPECT_EQ(IconImage(move->icon()), IconImage(QIcon(new GeometryIconEngine(QStringLiteral("Icon.Plus")))));
    EXPECT_TRUE(Bar()->DiscardFileButton()->isVisibleTo(Bar()));
    // A click sent to a disabled button does nothing, so the test stops here rather than failing
    // later with a misleading git result.
    ASSERT_TRUE(move->isEnabled());

    QTest::mouseClick(move, Qt::LeftButton);
    // The window's work has to finish before git is asked, or the index could be read too early.
    Settle();
    EXPECT_EQ(Staged(clone), QStringLiteral("a.txt"));

    // The unstaged view has nothing left to unstage. The file is selected again below, because the
    // staged view has its own file list to choose from.
    Document()->ShowStagedCommand()->Execute();
    Settle();
    ASSERT_TRUE(Document()->IsStaged());
    ASSERT_TRUE(Document()->IsLocal());
    ASSERT_TRUE(Document()->Files()->Select(QStringLiteral("a.txt")));
    Settle();
    EXPECT_EQ(move->text(), QStringLiteral("Unstage file"));
    EXPECT_EQ(IconImage(move->icon()), IconImage(QIcon(new GeometryIconEngine(QStringLiteral("Icon.Minus")))));
    // Discarding is offered for unstaged changes only.
    EXPECT_FALSE(Bar()->DiscardFileButton()->isVisibleTo(Bar()));

    QTest::mouseClick(move, Qt::LeftButton);
    Settle();
    // Back to the start: the index equals the commit again, so git names no file.
    EXPECT_EQ(Staged(clone), QString());
}

TEST_F(CompareBarTest, TheFileCommandsWaitForASelectedFile)
{
    m.Open(ChangedClone());
    // Cleared explicitly, so the test does not depend on whether opening the tab selects a file by
    // itself.
    Document()->Files()->SetSelectedFile(nullptr);
    Settle();
    EXPECT_FALSE(Bar()->MoveFileButton()->isEnabled());
    EXPECT_FALSE(Bar()->DiscardFileButton()->isEnabled());
    ASSERT_TRUE(Document()->Files()->Select(QStringLiteral("a.txt")));
    // No Settle here: the buttons must follow the selection at once.
    EXPECT_TRUE(Bar()->MoveFileButton()->isEnabled());
    EXPECT_TRUE(Bar()->DiscardFileButton()->isEnabled());
}

TEST_F(CompareBarTest, ResolveConflictsShowsWhileTheCloneHasConflicts)
{
    const QString clone = m.Repository.CreateRepository(QStringLiteral("conflicted"));
    // Commits with -a, which takes in tracked files only, so a.txt must have been added and
    // committed before the first call.
    const auto commit = [&](const QByteArray& content, const QString& message) {
        QFile file(clone + QStringLiteral("/a.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out the buffered content. Without it git could commit the file while it
        // is still empty.
        file.close();
        m.Repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-a"), QStringLiteral("-m"), message});
    };
    {
        // The braces close this file before git adds it.
        QFile file(clone + QStringLiteral("/a.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("base\n");
    }
    m.Repository.GitIn(clone, {QStringLiteral("add"), QStringLiteral("a.txt")});
    m.Repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")});
    m.Repository.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("other")});
    commit("theirs\n", QStringLiteral("theirs"));
    // The dash returns to the branch checked out before, so the test need not know the name git
    // gives to a new repository's first branch.
    m.Repository.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-")});
    // Both branches now change the same single line, "base", to different text, which git cannot
    // merge by itself.
    commit("ours\n", QStringLiteral("ours"));
    // A merge that stops on conflicts exits with a non-zero code, which is the wanted outcome
    // here, hence TryGitIn.
    m.Repository.TryGitIn(clone, {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("other")});

    m.Open(clone);
    ASSERT_TRUE(Document()->HasConflicts());
    QPushButton* resolve = Bar()->ResolveConflictsButton();
    EXPECT_TRUE(resolve->isVisibleTo(Bar()));
    EXPECT_TRUE(HasStyleClass(resolve, QStringLiteral("primary")));
    // The place is checked for a local tab only, since the bar arranges its parts differently for
    // other sources.
    if (Document()->IsLocal()) {
        EXPECT_GT(resolve->mapTo(Bar(), QPoint()).x(), Bar()->width() / 2) << "at the right in a local tab";
    }
}

TEST_F(CompareBarTest, TheHunkAndChangeButtonsAskForTheSameChanges)
{
    // No window and no document: the buttons must emit their requests from the bar alone.
    CompareBarView bar;
    QSignalSpy previous(&bar, &CompareBarView::PreviousChangeRequested);
    QSignalSpy next(&bar, &CompareBarView::NextChangeRequested);
    struct Case
    {
        QPushButton* Button;
        int Previous;
        int Next;
    };
    // The counts are running totals, so the rows depend on their order. After the third row the
    // two previous buttons have made 2 requests and the next hunk button 1; a button that emitted
    // both signals, or one twice, would break the count.
    const Case cases[] = {
        {bar.PreviousHunkButton(), 1, 0},
        {bar.PreviousChangeButton(), 2, 0},
        {bar.NextHunkButton(), 2, 1},
        {bar.NextChangeButton(), 2, 2},
    };
    for (const Case& c : cases) {
        c.Button->click();
        EXPECT_EQ(previous.size(), c.Previous) << c.Button->objectName().toStdString();
        EXPECT_EQ(next.size(), c.Next) << c.Button->objectName().toStdString();
    }
}

TEST_F(CompareBarTest, ShortcutTipsFollowTheLookTheyAreGiven)
{
    CompareBarView bar;
    // Runs parallel to ids below: the button at index i shows the gesture of the command at index
    // i, so both lists must change together.
    const std::vector<std::pair<QPushButton*, QString>> buttons{
        {bar.PreviousChangeButton(), QStringLiteral("Previous change")},
        {bar.NextChangeButton(), QStringLiteral("Next change")},
        {bar.PreviousHunkButton(), QStringLiteral("Previous hunk")},
        {bar.NextHunkButton(), QStringLiteral("Next hunk")},
        {bar.WhitespaceButton(), QStringLiteral("Hide whitespace-only changes")},
        {bar.RefreshButton(), QStringLiteral("Refresh")},
    };
    // A new bar has no tips until it is told which look to use.
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->toolTip(), QString()) << text.toStdString();

    // The hunk buttons repeat the commands of the change buttons, as they ask for the same thing
    // and share the shortcut.
    const AppCommandId ids[] = {AppCommandId::PreviousChange, AppCommandId::NextChange, AppCommandId::PreviousChange,
                                AppCommandId::NextChange,     AppCommandId::ToggleWhitespace, AppCommandId::Refresh};
    // Windows comes twice. The last pass shows that a tip is built anew and keeps nothing of the
    // look before, and it leaves the bar in the look that the F5 check below expects.
    for (PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde, PlatformStyle::Windows}) {
        bar.ApplyShortcutTips(look);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const QString gesture = CommandCatalog::Format(CommandCatalog::Get(look, ids[i]).Gestures.front(), look);
            EXPECT_EQ(buttons[i].first->toolTip(), buttons[i].second + QStringLiteral(" (") + gesture + QLatin1Char(')'))
                << buttons[i].second.toStdString() << " in look " << static_cast<int>(look);
        }
    }
    EXPECT_EQ(bar.RefreshButton()->toolTip(), QStringLiteral("Refresh (F5)"));
    bar.ApplyShortcutTips(PlatformStyle::Mac);
    // Only the difference is checked, so the Mac gesture itself can change freely.
    EXPECT_NE(bar.RefreshButton()->toolTip(), QStringLiteral("Refresh (F5)"));
}

TEST_F(CompareBarTest, HidingTheFlyoutsLeavesTheOptionsOpen)
{
    const DiffPageRange range(m.Repository);
    m.Open(range.Launch(m.Repository.Path()));
    // Called before anything has been opened, so hiding must also work with no picker showing.
    Bar()->HideFlyouts();
    Bar()->findChild<QPushButton*>(QStringLiteral("MoreOptionsButton"))->click();
    ASSERT_TRUE(Bar()->OptionsFlyout()->isVisible());
    Bar()->HistoryButton()->click();
    // Asserted first, because the check after HideFlyouts means something only if the picker was
    // really open.
    ASSERT_TRUE(Bar()->HistoryFlyout()->isVisible());

    Bar()->HideFlyouts();
    EXPECT_FALSE(Bar()->HistoryFlyout()->isVisible());
    EXPECT_FALSE(Bar()->PullRequestFlyout()->isVisible());
    EXPECT_TRUE(Bar()->OptionsFlyout()->isVisible());
    // Closed by hand, as HideFlyouts leaves this one alone.
    Bar()->OptionsFlyout()->hide();
    Settle();
}

TEST_F(CompareBarTest, TheOptionsWriteTheDocumentTheFilesAndTheWindow)
{
    const DiffPageRange range(m.Repository);
    m.Open(range.Launch(m.Repository.Path()));
    // Searched for inside the flyout, which holds these boxes; findChild gives null for an unknown
    // name, hence the assertion before their first use.
    auto* collapse = Bar()->OptionsFlyout()->findChild<QCheckBox*>(QStringLiteral("CollapseBox"));
    auto* tree = Bar()->OptionsFlyout()->findChild<QCheckBox*>(QStringLiteral("TreeBox"));
    auto* theme = Bar()->OptionsFlyout()->findChild<QComboBox*>(QStringLiteral("ThemeBox"));
    ASSERT_TRUE(collapse && tree && theme);
    // The box is compared with the document before and after the click, not with a fixed value, so
    // the test holds whatever the setting starts as.
    EXPECT_EQ(collapse->isChecked(), Document()->CollapseUnchanged());
    collapse->click();
    EXPECT_EQ(collapse->isChecked(), Document()->CollapseUnchanged());
    tree->click();
    EXPECT_EQ(tree->isChecked(), Document()->Files()->AsTree());

    QStringList names;
    for (int i = 0; i < theme->count(); ++i)
        names << theme->itemText(i);
    EXPECT_EQ(names, (QStringList{QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")}));
    // Index 2 is Dark by the order checked just above, so that check has to come first.
    theme->setCurrentIndex(2);
    EXPECT_EQ(m.Model->Theme(), ThemePreference::Dark);
    // Set from the model this time: the box must follow, which shows that the binding works both
    // ways.
    m.Model->SetTheme(ThemePreference::Light);
    EXPECT_EQ(theme->currentText(), QStringLiteral("Light"));
    // The settings write the choice; it finishes before the window model goes.
    Settle();
}

TEST(CompareBarWithoutDocumentTest, ThePickerFlyoutsOpenEmptyAndLoadNothing)
{
    // No data context is set, so the pickers have no document to ask for commits or pull requests.
    CompareBarView bar;
    bar.resize(900, 56);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    struct Case
    {
        OneWayToggle* Button;
        Flyout* Opened;
        QListView* List;
    };
    for (const Case& c : {Case{bar.HistoryButton(), bar.HistoryFlyout(), bar.CommitPicker()->CommitList()},
                          Case{bar.PullRequestButton(), bar.PullRequestFlyout(), bar.PullRequestPicker()->PullRequestList()}}) {
        SCOPED_TRACE(c.Button->objectName().toStdString());
        c.Button->click();
        EXPECT_TRUE(c.Opened->isVisible());
        // Gives a load that should not have started the time to show up in the list.
        Settle();
        // A list without a model counts as empty too, so either way of showing nothing passes.
        EXPECT_EQ(c.List->model() ? c.List->model()->rowCount() : 0, 0);
        // Closes this picker before the next round opens the other.
        bar.HideFlyouts();
    }
}

TEST(FlyoutEdgeTest, HangsBelowItsAnchorWithTheChosenEdgesAligned)
{
    QWidget host;
    host.setGeometry(100, 100, 500, 200);
    auto* anchor = new QPushButton(QStringLiteral("Anchor"), &host);
    // Ends at x 340 and y 50 within the host. The flyout, 200 wide, is wider than the anchor, so
    // aligning left and aligning right give clearly different places.
    anchor->setGeometry(260, 20, 80, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    Flyout flyout(&host);
    flyout.setFixedSize(200, 100);
    flyout.ShowAt(anchor, Flyout::Edge::Left);
    // Worked out with mapToGlobal rather than from the geometry set above, because the window
    // system may place the host elsewhere.
    EXPECT_EQ(flyout.geometry().topLeft(), anchor->mapToGlobal(QPoint(0, anchor->height())));
    flyout.hide();
    flyout.ShowAt(anchor, Flyout::Edge::Right);
    // QRect::right() is the last column inside, left + width - 1, hence the width less 1. In the
    // host's coordinates that is 260 + 79 = 339, so the flyout starts at 140.
    EXPECT_EQ(flyout.geometry().right(), anchor->mapToGlobal(QPoint(anchor->width() - 1, 0)).x());
    EXPECT_EQ(flyout.geometry().top(), anchor->mapToGlobal(QPoint(0, anchor->height())).y());
    flyout.hide();
}

// Stand-ins for a pull-request document: only the members the bar reads.
class FakePullRequest final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<velmor::IterationOption> BaseOptions MEMBER BaseOptions NOTIFY Changed)
    Q_PROPERTY(velmor::IterationOption SelectedBase MEMBER SelectedBase NOTIFY Changed)
    Q_PROPERTY(QList<velmor::IterationOption> Iterations MEMBER Iterations NOTIFY Changed)
    Q_PROPERTY(velmor::IterationOption SelectedIteration MEMBER SelectedIteration NOTIFY Changed)
    Q_PROPERTY(QList<velmor::IterationPip> Pips MEMBER Pips NOTIFY Changed)
    Q_PROPERTY(QString UpdatesSinceReview MEMBER UpdatesSinceReview NOTIFY Changed)
    Q_PROPERTY(bool HasUpdatesSinceReview MEMBER HasUpdatesSinceReview NOTIFY Changed)

public:
    // The properties read these fields directly. A test that assigns one after the bar is bound
    // must emit Changed itself, since a plain assignment notifies nobody.
    QList<IterationOption> BaseOptions;
    IterationOption SelectedBase;
    QList<IterationOption> Iterations;
    IterationOption SelectedIteration;
    QList<IterationPip> Pips;
    QString UpdatesSinceReview;
    bool HasUpdatesSinceReview = false;

signals:
    // Shared by all the properties, so one emission makes the bar read every one of them again.
    void Changed();
};

class FakePullRequestDocument final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool IsPullRequest READ IsPullRequest CONSTANT)
    Q_PROPERTY(QObject* PullRequest READ PullRequest CONSTANT)

public:
    bool IsPullRequest() const { return true; }
    // Points into this object, which keeps ownership; the pointer stays the same for the
    // document's whole life, as CONSTANT promises.
    QObject* PullRequest() { return &Model; }
    FakePullRequest Model;
};

TEST(CompareBarPullRequestTest, ComparesIterationsAndDrawsThePips)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    theme.SetPreference(ThemePreference::Light);
    // Declared before the bar, and so destroyed after it: the bar never outlives the document it
    // is bound to.
    FakePullRequestDocument document;
    FakePullRequest& pullRequest = document.Model;
    const IterationOption second{QStringLiteral("Iteration 2"), 2};
    const IterationOption third{QStringLiteral("Iteration 3"), 3};
    // Filled before the bar gets its data context, so the first reading finds everything and no
    // Changed is needed.
    pullRequest.BaseOptions = {IterationOption::MergeBase(), IterationOption{QStringLiteral("Iteration 1"), 1}, second};
    pullRequest.SelectedBase = IterationOption::MergeBase();
    pullRequest.Iterations = {IterationOption{QStringLiteral("Iteration 1"), 1}, second, third};
    pullRequest.SelectedIteration = third;
    // Number, then in range, then reviewed. The three pips cover reviewed only, both, and in range
    // only, which the colours below tell apart.
    pullRequest.Pips = {{1, false, true}, {2, true, true}, {3, true, false}};
    pullRequest.UpdatesSinceReview = QStringLiteral("1 update since your review");
    pullRequest.HasUpdatesSinceReview = true;

    CompareBarView bar;
    SetDataContext(&bar, &document);
    bar.resize(1200, 56);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(VisibleElements(bar), (QStringList{QStringLiteral("PullRequestComparison"), QStringLiteral("BasePicker"),
                                                 QStringLiteral("IterationPicker"), QStringLiteral("Pips"), QStringLiteral("UpdatesText"),
                                                 QStringLiteral("BarLayoutSwitch"), QStringLiteral("WhitespaceButton"),
                                                 QStringLiteral("PreviousChangeButton"), QStringLiteral("NextChangeButton"),
                                                 QStringLiteral("RefreshButton"), QStringLiteral("MoreOptionsButton")}));
    EXPECT_EQ(bar.BasePicker()->currentText(), IterationOption::MergeBase().Label);
    EXPECT_EQ(bar.IterationPicker()->currentText(), QStringLiteral("Iteration 3"));

    // Reviewed alone: the tertiary text; in range, reviewed or not: the accent.
    const ResourceRegistry& registry = theme.Registry();
    // One picture of the whole bar serves all three pips; each centre is mapped to the bar's
    // coordinates to find its pixel.
    const QImage image = bar.grab().toImage();
    const std::pair<const char*, QColor> pips[] = {
        {"Pip1", registry.Color(u"TextTertiaryBrush")},
        {"Pip2", registry.Color(u"AccentBrush")},
        {"Pip3", registry.Color(u"AccentBrush")},
    };
    for (const auto& [name, colour] : pips) {
        const auto* pip = bar.findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(pip) << name;
        EXPECT_EQ(pip->toolTip().isEmpty(), false) << name;
        EXPECT_EQ(image.pixelColor(pip->mapTo(&bar, pip->rect().center())).rgb(), colour.rgb()) << name;
    }

    // Choosing in the pickers writes the pull request.
    bar.BasePicker()->setCurrentIndex(2);
    // Index 2 of the base options is iteration 2, after the merge base at 0 and iteration 1 at 1.
    EXPECT_EQ(pullRequest.SelectedBase, second);
    // The reverse direction: the model changes, and the picker follows once the signal is sent.
    pullRequest.SelectedIteration = second;
    emit pullRequest.Changed();
    EXPECT_EQ(bar.IterationPicker()->currentText(), QStringLiteral("Iteration 2"));
    pullRequest.HasUpdatesSinceReview = false;
    emit pullRequest.Changed();
    EXPECT_FALSE(bar.findChild<QWidget*>(QStringLiteral("UpdatesText"))->isVisibleTo(&bar));
}

// A label that grows after the bar was first shown (the user's vote marks the latest
// iteration) still shows whole.
TEST(CompareBarPullRequestTest, ThePickersWidenWhenTheirLabelsGrow)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    theme.SetPreference(ThemePreference::Light);
    FakePullRequestDocument document;
    FakePullRequest& pullRequest = document.Model;
    // Starts with short labels, so the pickers get their first width from these and have to grow
    // later.
    pullRequest.BaseOptions = {IterationOption::MergeBase()};
    pullRequest.SelectedBase = IterationOption::MergeBase();
    pullRequest.Iterations = {IterationOption{QStringLiteral("Iteration 2 \u00B7 latest"), 2}};
    pullRequest.SelectedIteration = pullRequest.Iterations.front();

    CompareBarView bar;
    SetDataContext(&bar, &document);
    bar.resize(1200, 56);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    pullRequest.BaseOptions = {IterationOption::MergeBase(), IterationOption{QStringLiteral("Iteration 1 \u00B7 your vote, long ago"), 1}};
    pullRequest.Iterations = {IterationOption{QStringLiteral("Iteration 2 \u00B7 latest, your vote"), 2}};
    // Taken from the new list, since the old option carries the old label and would no longer
    // match an entry by its text.
    pullRequest.SelectedIteration = pullRequest.Iterations.front();
    // Sent once for the new lists and again below for the new base, so the long label is already
    // among the options when it is selected.
    emit pullRequest.Changed();
    pullRequest.SelectedBase = pullRequest.BaseOptions.back();
    emit pullRequest.Changed();
    // Lets the pending layout run before the widths are measured.
    Settle();

    for (QComboBox* picker : {bar.BasePicker(), bar.IterationPicker()}) {
        // Asks the style for the rectangle it leaves for the text, without the frame and the
        // arrow. The picker's full width would hide a label that is cut off.
        QStyleOptionComboBox option;
        option.initFrom(picker);
        option.currentText = picker->currentText();
        const QRect field = picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, picker);
        // The advance is the width of the whole label in the picker's own font, so a field at
        // least that wide shows it uncut.
        EXPECT_GE(field.width(), picker->fontMetrics().horizontalAdvance(picker->currentText()))
            << picker->objectName().toStdString() << ": " << picker->currentText().toStdString();
    }
}

} // namespace
} // namespace velmor

#include "CompareBarViewTests.moc"
