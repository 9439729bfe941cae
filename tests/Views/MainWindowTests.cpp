// The main window offscreen over real view models and clones: pages, looks, theme, code
// font, scroll places.
#include "MainWindowHarness.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Merging/MergeToolFolder.h"
#include "App/Themes/ResourceKeys.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/FileItemViewModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/CompareBarView.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Parts/InboxView.h"
#include "Views/Shell/IShellView.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <limits>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// Runs the main window over real clones and checks that it follows its model: which page shows,
// how filter, theme and font size pass through, and what happens to the shell when the look
// changes. Most steps change the model or click a widget, settle, and read the widgets again by
// object name. The last tests cover the scroll places the window keeps for each document and file.
// Widgets belong to the current shell, so they have to be looked up again once the look has been
// applied.
class MainWindowTest : public testing::Test
{
protected:
    QString Visible() const
    {
        // Joins the visible names in the order of this list and puts the tab's state last, as in
        // "InboxPage, TitleFilterBox, InboxTab checked". The expected texts depend on that order,
        // so a new name here may change them.
        QStringList shown;
        for (const char* name : {"InboxPage", "StartPage", "MergePage", "DiffPage", "SettingsPage", "TitleFilterBox"})
            if (m.Named(QString::fromLatin1(name))->isVisible())
                shown << QString::fromLatin1(name);
        if (m.Named<QAbstractButton>(QStringLiteral("InboxTab"))->isChecked())
            shown << QStringLiteral("InboxTab checked");
        return shown.join(QStringLiteral(", "));
    }

    // Goes through the window's current shell on each call, because ApplyPlatform replaces the
    // shell and deletes the old diff view with it.
    DiffView* Diff() const { return m.Window->Shell()->DiffAreaPart()->DiffView(); }

    MainWindowHarness m;
};

TEST_F(MainWindowTest, ShowsThePageTheModelShows)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    struct Case
    {
        const char* Name;
        bool Inbox;
        bool Settings;
        const char* Shown;
    };
    // The cases run one after another on the same window, so each also checks the change from the
    // case before. Settings win over the inbox and the diff, and hide the filter box and the inbox
    // tab's checked state.
    const Case cases[] = {
        {"a clone's diff", false, false, "DiffPage, TitleFilterBox"},
        {"the inbox", true, false, "InboxPage, TitleFilterBox, InboxTab checked"},
        {"the settings over the inbox", true, true, "SettingsPage"},
        {"the settings over the diff", false, true, "SettingsPage"},
    };
    for (const Case& c : cases) {
        m.Model->SetIsInboxShown(c.Inbox);
        m.Model->SetIsSettingsActive(c.Settings);
        Settle();
        EXPECT_EQ(Visible(), QString::fromLatin1(c.Shown)) << c.Name;
    }
    // Both flags are taken back first, since either page would otherwise be shown in place of the
    // merge.
    m.Model->SetIsSettingsActive(false);
    m.Model->SetIsInboxShown(false);
    test::MergeToolFolder files;
    Await(m.Model->ActiveDocument()->StartMergeAsync(files.Target(QByteArray("a\n"), QByteArray("x\n"), QByteArray("y\n"))));
    Settle();
    EXPECT_EQ(Visible(), QStringLiteral("MergePage, TitleFilterBox")) << "a merge";
    m.Model->NewTab();
    Settle();
    EXPECT_EQ(Visible(), QStringLiteral("StartPage")) << "the start page hides the filter";
}

TEST_F(MainWindowTest, TheInboxTabShowsTheInboxAndADocumentTabLeavesIt)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    QTest::mouseClick(m.Named<QAbstractButton>(QStringLiteral("InboxTab")), Qt::LeftButton, {}, QPoint(10, 10));
    Settle();
    EXPECT_TRUE(m.Model->IsInboxShown());
    EXPECT_EQ(Visible(), QStringLiteral("InboxPage, TitleFilterBox, InboxTab checked"));
    QTest::mouseClick(m.Named<QAbstractButton>(QStringLiteral("DocumentTab")), Qt::LeftButton, {}, QPoint(20, 20));
    Settle();
    EXPECT_EQ(Visible(), QStringLiteral("DiffPage, TitleFilterBox"));
}

TEST_F(MainWindowTest, TheInboxPageShowsTheWindowsInbox)
{
    m.Open(std::nullopt);
    m.Model->SetIsInboxShown(true);
    Settle();
    auto* inbox = m.Named<InboxView>(QStringLiteral("InboxView"));
    ASSERT_NE(inbox, nullptr);
    EXPECT_TRUE(inbox->isVisible());
    EXPECT_EQ(DataContext(inbox), m.Model->Inbox());
    EXPECT_EQ(m.Named<QLabel>(QStringLiteral("InboxTitle"))->text(), QStringLiteral("Needs my review"));
    // The title is read without settling, so the binding has to update the label within the call.
    m.Model->Inbox()->ShowSection(InboxSection::RecentlyViewed);
    EXPECT_EQ(m.Named<QLabel>(QStringLiteral("InboxTitle"))->text(), QStringLiteral("Recently viewed"));
}

TEST_F(MainWindowTest, TheFilterBoxFiltersTheActiveDocumentsFiles)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    auto* filter = m.Named<QLineEdit>(QStringLiteral("TitleFilterBox"));
    QTest::keyClicks(filter, QStringLiteral("b.txt"));
    // Typing has to reach the model, and the SetFilter call below has to reach the box: the
    // binding works both ways, and at once.
    EXPECT_EQ(m.Model->ActiveDocument()->Files()->Filter(), QStringLiteral("b.txt"));
    m.Model->ActiveDocument()->Files()->SetFilter(QStringLiteral("a"));
    EXPECT_EQ(filter->text(), QStringLiteral("a"));
}

TEST_F(MainWindowTest, ALocalDocumentsDiffTakesTheWholeWidth)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    // Both expectations are derived from this flag, so the file list has to be hidden exactly when
    // the diff area carries the "local" class.
    const bool local = m.Model->ActiveDocument()->IsLocal();
    EXPECT_EQ(m.Named(QStringLiteral("FileListSlot"))->isVisible(), !local);
    EXPECT_EQ(HasStyleClass(m.Named(QStringLiteral("DiffAreaPart")), QStringLiteral("local")), local);
}

TEST_F(MainWindowTest, ASwitchOfTheThemeRepaintsTheSameWidgets)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    // Empty title-bar space below the caption buttons shows the window's background.
    QWidget* titleBar = m.Named(QStringLiteral("TitleBar"));
    const QPoint empty(titleBar->width() - 70, titleBar->height() - 4);
    IShellView* shell = m.Window->Shell();
    QWidget* tab = m.Named(QStringLiteral("DocumentTab"));
    const QColor light = m.Pixel(titleBar, empty);
    EXPECT_EQ(light, m.Theme.Registry().Color(ResourceKeys::ShellBackground));
    m.Model->SetTheme(ThemePreference::Dark);
    Settle();
    const QColor dark = m.Pixel(titleBar, empty);
    EXPECT_NE(dark, light);
    EXPECT_EQ(dark, m.Theme.Registry().Color(ResourceKeys::ShellBackground));
    // The same pointers as before the switch show that the theme repaints the widgets and does not
    // build them anew.
    EXPECT_EQ(m.Window->Shell(), shell);
    EXPECT_EQ(m.Named(QStringLiteral("DocumentTab")), tab);
}

TEST_F(MainWindowTest, TheCodeFontSizeFollowsTheModelAndReturnsToTheLooksOwn)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    m.Model->SetCodeFontSize(20.0);
    EXPECT_EQ(m.Theme.Registry().Number(ResourceKeys::CodeFontSize), 20);
    // Above the upper limit, so 32 is applied and not 40.
    m.Model->SetCodeFontSize(40.0);
    EXPECT_EQ(m.Theme.Registry().Number(ResourceKeys::CodeFontSize), 32);
    // With no size set, the registry goes back to the look's own number, 13 here.
    m.Model->SetCodeFontSize(std::nullopt);
    EXPECT_EQ(m.Theme.Registry().Number(ResourceKeys::CodeFontSize), 13);
}

TEST(MainWindowCodeFontTest, BringsAStoredSizeIntoRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::optional<double> Stored;
        std::optional<double> Applied;
    };
    // Positive finite sizes are brought into 8 to 32, so 4 becomes 8 and 40 becomes 32. Zero,
    // negative numbers, NaN and infinity are not clamped but treated as if no size were stored: -3
    // gives nothing, not 8.
    const Case cases[] = {
        {std::nullopt, std::nullopt}, {12.5, 12.5}, {4, 8}, {8, 8}, {32, 32}, {40, 32},
        {0, std::nullopt}, {-3, std::nullopt}, {nan, std::nullopt}, {infinity, std::nullopt},
    };
    // The -1 only labels the case without a stored size in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(MainWindow::EffectiveCodeFontSize(c.Stored), c.Applied) << (c.Stored ? *c.Stored : -1);
}

TEST_F(MainWindowTest, ApplyPlatformBuildsANewShellAndMovesTheHandlers)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    // Goes to KDE and then back to Windows, so the shell is replaced in both directions in one
    // window.
    for (const PlatformStyle look : {PlatformStyle::Kde, PlatformStyle::Windows}) {
        const bool kde = look == PlatformStyle::Kde;
        // A QPointer turns null when its widget is destroyed. It is checked before settling, so a
        // shell that was only queued for deletion would fail the test.
        QPointer<QWidget> old = m.Window->Shell()->View();
        // Setting the style comes first; ApplyPlatform then builds the shell for the style that is
        // set.
        m.Window->SetPlatformStyle(look);
        m.Window->ApplyPlatform();
        EXPECT_TRUE(old.isNull()) << "the replaced shell is gone at once, with its links to the window and the model";
        Settle();
        EXPECT_EQ(m.Window->IsFrameless(), !kde);
        EXPECT_EQ(m.Model->PlatformStyle(), look);
        // The window manager draws the KDE look's caption buttons.
        const QList<QWidget*> captionButtons = m.Root()->findChildren<QWidget*>(QStringLiteral("CaptionButtons"));
        EXPECT_EQ(captionButtons.size(), kde ? 0 : 1);
        // The kde test has to stand first: the list is empty in that look, and front() may not be
        // called on an empty list.
        EXPECT_TRUE(kde || captionButtons.front()->isVisible());
        // The new shell shows the same document, and each change request of its compare bar
        // moves its diff exactly once.
        EXPECT_TRUE(m.Named(QStringLiteral("DiffPage"))->isVisible());
        // The change requests below move between rows of the diff, so a rebuild still pending is
        // finished first.
        Diff()->FlushRebuild();
        CompareBarView* bar = m.Window->Shell()->CompareBarPart();
        emit bar->NextChangeRequested();
        const std::optional<int> first = Diff()->LastTargetRow();
        ASSERT_TRUE(first.has_value());
        // Moves one change on without the bar, so that the request back has one step to undo. If a
        // bar were connected twice, the request back would go two changes and miss the row noted
        // in first; if it were not connected at all, first would be empty.
        ASSERT_TRUE(Diff()->GoToChange(true));
        ASSERT_NE(Diff()->LastTargetRow(), first);
        emit bar->PreviousChangeRequested();
        EXPECT_EQ(Diff()->LastTargetRow(), first);
    }
}

// Keeps the first widget given to a main window as a child: the shell its constructor
// builds. (Views inside later shells may give the window children of their own, such as
// popups.)
class FirstShell : public QObject
{
public:
    // Filters the whole application, because the window to watch does not exist yet and adds its
    // shell while its own constructor runs.
    FirstShell() { QCoreApplication::instance()->installEventFilter(this); }
    ~FirstShell() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Turns null when the shell is destroyed, which is how the test tells that the window built
    // another one.
    QPointer<QObject> Shell;
    // Needed beside Shell, which is null both before a shell was seen and after it was deleted. It
    // also keeps later children from taking the first one's place.
    bool Seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The child may still be under construction when ChildAdded arrives, so it is asked only
        // whether it is a widget and is kept as a plain QObject.
        if (!Seen && event->type() == QEvent::ChildAdded && qobject_cast<MainWindow*>(watched)
            && static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
            Shell = static_cast<QChildEvent*>(event)->child();
            Seen = true;
        }
        // Only watches: false lets each event go on to its receiver.
        return false;
    }
};

TEST(MainWindowStartTest, BuildsTheShellAgainOnlyForAnotherLookThanWindows)
{
    struct Case
    {
        PlatformStyle Look;
        bool BuiltAgain;
        bool Frameless;
        const char* DiffPage;
    };
    // Windows keeps the shell its constructor built. Mac and KDE replace it, but Mac stays
    // frameless while KDE does not, and Mac's diff page has an object name of its own.
    const Case cases[] = {{PlatformStyle::Windows, false, true, "DiffPage"}, {PlatformStyle::Mac, true, true, "MacDiffPage"},
                          {PlatformStyle::Kde, true, false, "DiffPage"}};
    for (const Case& c : cases) {
        MainWindowHarness m;
        const QString clone = m.NewClone(QStringLiteral("one"), 10);
        // Has to be installed before Open, which creates the window; later the first child would
        // already have been added.
        FirstShell first;
        m.Open(clone, c.Look);
        ASSERT_TRUE(first.Seen) << static_cast<int>(c.Look);
        // A deleted first shell means that it was built again. The next check adds that a
        // surviving first shell is the one in use, not a leftover beside another.
        EXPECT_EQ(first.Shell.isNull(), c.BuiltAgain) << static_cast<int>(c.Look);
        EXPECT_EQ(first.Shell.data() == m.Window->Shell()->View(), !c.BuiltAgain) << static_cast<int>(c.Look);
        EXPECT_EQ(m.Window->PlatformStyle(), c.Look);
        EXPECT_EQ(m.Model->PlatformStyle(), c.Look);
        EXPECT_EQ(m.Window->IsFrameless(), c.Frameless);
        EXPECT_TRUE(m.Named(QString::fromLatin1(c.DiffPage))->isVisible());
    }
}

TEST_F(MainWindowTest, PutsEachDocumentsDiffBackWhereItWasLeft)
{
    const QString first = m.NewClone(QStringLiteral("first"));
    const QString second = m.NewClone(QStringLiteral("second"));
    m.Open(first);
    DocumentViewModel* a = m.Model->ActiveDocument();
    Diff()->SetScrollOffset(QPoint(0, 300));
    // Opening the second tab leaves the first, and leaving is when the window notes the place,
    // here (0, 300) in a.txt.
    DocumentViewModel* b = m.OpenTab(second);
    ASSERT_NE(a, b);
    EXPECT_EQ(m.Window->PlaceOf(a), (MainWindow::ScrollPlace{QStringLiteral("a.txt"), QPointF(0, 300)}));
    // The same path in another document has a place of its own.
    Diff()->SetScrollOffset(QPoint(0, 120));
    m.Model->Activate(a);
    Settle();
    EXPECT_EQ(Diff()->ScrollOffset(), QPoint(0, 300));
    EXPECT_EQ(m.Window->PlaceOf(b), (MainWindow::ScrollPlace{QStringLiteral("a.txt"), QPointF(0, 120)}));
    m.Model->Activate(b);
    Settle();
    EXPECT_EQ(Diff()->ScrollOffset(), QPoint(0, 120));

    // Gone with the tab.
    Await(m.Model->CloseDocumentAsync(b));
    Settle();
    EXPECT_EQ(m.Window->ScrollPlaceCount(), 1u);
}

TEST_F(MainWindowTest, RestoresNothingWhenTheDocumentShowsAnotherFileSinceItWasLeft)
{
    const QString first = m.NewClone(QStringLiteral("first"));
    // A second file in the clone, to be selected later. Its 500 lines leave room to scroll, so an
    // offset of 0 at the end means that nothing was restored, not that the old offset was cut
    // short.
    QFile other(first + QStringLiteral("/b.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray("b\n").repeated(500));
    other.close();
    m.Open(first);
    DocumentViewModel* a = m.Model->ActiveDocument();
    ASSERT_EQ(a->property("DiffPath").toString(), QStringLiteral("a.txt"));
    Diff()->SetScrollOffset(QPoint(0, 300));
    m.OpenTab(m.NewClone(QStringLiteral("second")));
    FileListViewModel* files = a->Files();
    // The file changes while the other tab is active, so the place noted for a still names a.txt
    // when a comes back showing b.txt.
    files->SetSelectedFile(files->Files()->At<FileItemViewModel>(1));
    Settle();
    ASSERT_EQ(a->property("DiffPath").toString(), QStringLiteral("b.txt"));
    m.Model->Activate(a);
    Settle();
    EXPECT_EQ(Diff()->ScrollOffset(), QPoint(0, 0));
}

} // namespace
} // namespace velmor
