// The macOS look's shell in the real window over real view models and clones: which page
// and which title-row controls show, the sidebar card, a theme switch and leaving the
// look.
#include "MainWindowHarness.h"

#include "App/Controls/Binding/BindingHub.h"
#include "App/Controls/Binding/Bindings.h"
#include "App/Merging/MergeToolFolder.h"
#include "App/Platform/WindowChrome.h"
#include "App/Themes/ResourceKeys.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/DocumentTabsView.h"
#include "Views/Parts/NavRailView.h"
#include "Views/Parts/StatusBarView.h"
#include "Views/Shell/IShellView.h"
#include "Views/Shell/MacShellView.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// Drives a real main window by changing its view models and then reads back what the widgets show.
// A test opens a clone through the harness, changes the model or the window, and calls Settle()
// before it looks at the widgets again. Shown() condenses the visible pages and their title-row
// controls into one string, so a single comparison catches a missing page, an extra one or a wrong
// control. The last test stands outside the fixture and builds its own harness, because it opens a
// commit through launch options.
class MacShellTest : public testing::Test
{
protected:
    // The pages shown, and for each the controls of its title row that show.
    QString Shown() const
    {
        // Entries follow the order of the two name arrays below, not positions on screen, so
        // expected strings must list pages and controls in that order.
        QStringList shown;
        for (const char* page : {"MacInboxPage", "MacStartPage", "MacMergePage", "MacDiffPage"}) {
            QWidget* widget = m.Named(QString::fromLatin1(page));
            if (!widget->isVisible())
                continue;
            QStringList controls;
            for (const char* control : {"DocumentTabs", "StartInboxButton", "DiffInboxButton", "UpdatePill", "SettingsButton", "MergeDragStrip"}) {
                // The search stays below one page because names such as DocumentTabs occur on
                // several. It takes every match, so a control visible twice on a page is listed
                // twice and fails the comparison.
                for (const QWidget* found : widget->findChildren<QWidget*>(QString::fromLatin1(control)))
                    if (found->isVisible())
                        controls << QString::fromLatin1(control);
            }
            // A start page showing its tabs and inbox button gives "MacStartPage (DocumentTabs
            // StartInboxButton)"; a page with none of the controls visible gives empty
            // parentheses.
            shown << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(page), controls.join(QStringLiteral(" ")));
        }
        // Two visible pages would come out separated by a comma, and no visible page gives an
        // empty string.
        return shown.join(QStringLiteral(", "));
    }

    // Looks below the diff page only, since the other pages hold widgets of the same name. Gives
    // null when nothing matches.
    QWidget* InDiffPage(const char* name) const
    {
        return m.Named(QStringLiteral("MacDiffPage"))->findChild<QWidget*>(QString::fromLatin1(name));
    }

    MainWindowHarness m{PlatformStyle::Mac};
};

TEST_F(MacShellTest, ShowsOnePageWithItsOwnTitleRow)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    ASSERT_NE(dynamic_cast<MacShellView*>(m.Window->Shell()), nullptr);
    // UpdatePill is among the names Shown() looks for, so its absence here also checks that the
    // pill is hidden.
    EXPECT_EQ(Shown(), QStringLiteral("MacDiffPage (DocumentTabs DiffInboxButton SettingsButton)")) << "a clone's local changes";

    m.Model->SetIsInboxShown(true);
    Settle();
    EXPECT_EQ(Shown(), QStringLiteral("MacInboxPage (DocumentTabs)")) << "the inbox";
    // The tabs sit at the right end of the inbox's title row.
    QWidget* tabs = m.Named(QStringLiteral("MacInboxPage"))->findChild<QWidget*>(QStringLiteral("DocumentTabs"));
    QWidget* row = tabs->parentWidget();
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a row 800 wide
    // the tabs must end at pixel 785, which leaves 786 to 799, a margin of 14.
    EXPECT_EQ(tabs->geometry().right(), row->width() - 14 - 1);
    EXPECT_EQ(row->height(), MacShellView::TitleRowHeight);

    m.Model->SetIsInboxShown(false);
    // Declared at test scope, so it outlives the merge page shown from its files.
    test::MergeToolFolder files;
    Await(m.Model->ActiveDocument()->StartMergeAsync(files.Target(QByteArray("a\n"), QByteArray("x\n"), QByteArray("y\n"))));
    Settle();
    EXPECT_EQ(Shown(), QStringLiteral("MacMergePage (MergeDragStrip)")) << "a merge shows no tabs";
    EXPECT_EQ(m.Named(QStringLiteral("MergeDragStrip"))->height(), MacShellView::TitleRowHeight);

    m.Model->NewTab();
    Settle();
    EXPECT_EQ(Shown(), QStringLiteral("MacStartPage (DocumentTabs StartInboxButton)")) << "a new tab's start page";
    // A real click instead of a model call, so the button's connection to the model is tested too.
    QTest::mouseClick(m.Named<QAbstractButton>(QStringLiteral("StartInboxButton")), Qt::LeftButton);
    Settle();
    EXPECT_TRUE(m.Model->IsInboxShown()) << "the inbox button shows the inbox";

    // The click above left the inbox shown, so it has to be put away as well before the window can
    // be without any page.
    m.Model->SetIsInboxShown(false);
    m.Model->SetActiveDocument(nullptr);
    Settle();
    EXPECT_EQ(Shown(), QString()) << "no active document and no inbox";
}

TEST_F(MacShellTest, TheSidebarCardListsLocalChangesWithoutAnIdentity)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    ASSERT_TRUE(m.Model->ActiveDocument()->IsLocal());
    QWidget* card = m.Named(QStringLiteral("SidebarCard"));
    EXPECT_TRUE(m.Named(QStringLiteral("LocalChangesView"))->isVisible());
    // Visibility alone would also hold for a view placed elsewhere in the window, so the parentage
    // is checked separately.
    EXPECT_TRUE(card->isAncestorOf(m.Named(QStringLiteral("LocalChangesView"))));
    EXPECT_FALSE(InDiffPage("FileListView")->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("IdentityBar"))->isVisible());
    // The card sits 8 pixels in from the 296-pixel column.
    const QRect cardBox(card->mapTo(m.Window.get(), QPoint()), card->size());
    EXPECT_EQ(cardBox.left(), MacShellView::CardMargin);
    EXPECT_EQ(cardBox.top(), MacShellView::CardMargin);
    // The margin counts on both sides: 296 - 2 * 8 = 280 pixels.
    EXPECT_EQ(cardBox.width(), MacShellView::CardColumnWidth - 2 * MacShellView::CardMargin);
    EXPECT_EQ(m.Named(QStringLiteral("SidebarDragStrip"))->height(), MacShellView::CardStripHeight);
    // The section rail lies across the card, empty without a pull request.
    auto* rail = m.Named<NavRailView>(QStringLiteral("NavRailView"));
    EXPECT_TRUE(card->isAncestorOf(rail));
    EXPECT_EQ(rail->Orientation(), Qt::Horizontal);
    EXPECT_FALSE(rail->Items()->isVisible());
}

TEST_F(MacShellTest, TitleRowsAndTheCardsStripMoveTheWindowWhileTheirControlsDoNot)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    // The new tab brings up the start page, so the cases on the other pages ask about widgets that
    // are hidden at that moment.
    m.Model->NewTab();
    Settle();
    // A chrome of its own that acts on nothing, asked where a press would drag.
    WindowChrome chrome(m.Window.get());
    chrome.SetEnabled(false);
    // Takes the first match on the page; value(0) gives null for an empty list where an index
    // would read past its end.
    const auto in = [this](const char* page, const char* name) {
        return m.Named(QString::fromLatin1(page))->findChildren<QWidget*>(QString::fromLatin1(name)).value(0);
    };
    struct Case
    {
        const char* Name;
        QWidget* Widget;
        bool Drags;
    };
    // Bare title rows and strips must drag, and the controls lying on them must not, so most rows
    // here check a surface against something placed on it.
    const Case cases[] = {
        {"the inbox page's title row", in("MacInboxPage", "DocumentTabs")->parentWidget(), true},
        {"a tab on the inbox page", in("MacInboxPage", "DocumentTab"), false},
        {"the start page's title row", in("MacStartPage", "DocumentTabs")->parentWidget(), true},
        {"the start page's inbox button", in("MacStartPage", "StartInboxButton"), false},
        {"the merge page's strip", in("MacMergePage", "MergeDragStrip"), true},
        {"the card's strip", in("MacDiffPage", "SidebarDragStrip"), true},
        {"the diff page's title row", in("MacDiffPage", "DiffTitleRow"), true},
        {"a tab on the diff page", in("MacDiffPage", "DocumentTab"), false},
        {"the new-tab button", static_cast<DocumentTabsView*>(in("MacDiffPage", "DocumentTabs"))->NewTabButton(), false},
        {"the diff page's inbox button", in("MacDiffPage", "DiffInboxButton"), false},
        {"the update pill", in("MacDiffPage", "UpdatePill"), false},
        {"the settings button", in("MacDiffPage", "SettingsButton"), false},
        {"the identity bar", in("MacDiffPage", "IdentityBar"), false},
        {"the local changes", in("MacDiffPage", "LocalChangesView"), false},
        {"a caption button", m.Named(QStringLiteral("CloseButton")), false},
    };
    for (const Case& c : cases) {
        // Stops the test at a missing widget, so null never reaches DragsWindow. The check after
        // it only records a failure, so one run reports every wrong answer.
        ASSERT_NE(c.Widget, nullptr) << c.Name;
        EXPECT_EQ(chrome.DragsWindow(c.Widget), c.Drags) << c.Name;
    }
}

TEST_F(MacShellTest, ASwitchOfTheThemeRepaintsTheSameWidgets)
{
    m.Open(m.NewClone(QStringLiteral("one")));
    // These pointers are taken before the switch and compared again at the end, which shows
    // whether the widgets were kept or rebuilt.
    QWidget* strip = m.Named(QStringLiteral("SidebarDragStrip"));
    QWidget* row = m.Named(QStringLiteral("DiffTitleRow"));
    // Both points need to fall on plain background, since a control or a glyph there would be
    // sampled in its place.
    const QPoint inStrip(strip->width() - 10, strip->height() / 2);
    const QPoint inRow(row->width() / 2, 4);
    IShellView* shell = m.Window->Shell();
    QWidget* tab = InDiffPage("DocumentTab");
    const QColor lightCard = m.Pixel(strip, inStrip);
    const QColor lightRow = m.Pixel(row, inRow);
    EXPECT_EQ(lightRow, m.Theme.Registry().Color(ResourceKeys::ShellBackground));
    m.Model->SetTheme(ThemePreference::Dark);
    Settle();
    EXPECT_NE(m.Pixel(strip, inStrip), lightCard);
    EXPECT_EQ(m.Pixel(row, inRow), m.Theme.Registry().Color(ResourceKeys::ShellBackground));
    // The comparison with the registry would also pass if neither the registry nor the row had
    // changed, so the color must differ from the earlier one too.
    EXPECT_NE(m.Pixel(row, inRow), lightRow);
    EXPECT_EQ(m.Window->Shell(), shell);
    EXPECT_EQ(InDiffPage("DocumentTab"), tab);
    EXPECT_EQ(m.Named(QStringLiteral("SidebarDragStrip")), strip);
}

TEST_F(MacShellTest, LeavingTheLookLeavesNoBindingOfItsShell)
{
    m.Open(m.NewClone(QStringLiteral("one")), PlatformStyle::Windows);
    DocumentViewModel* document = m.Model->ActiveDocument();
    // The baseline is counted with the Windows shell in place, because the test ends in that same
    // look.
    const int modelReaders = BindingHub::SubscriberCount(m.Model.get());
    const int documentReaders = BindingHub::SubscriberCount(document);
    // With no subscribers at the start, the equal counts at the end would prove little.
    ASSERT_GT(modelReaders, 0);

    m.Window->SetPlatformStyle(PlatformStyle::Mac);
    m.Window->ApplyPlatform();
    Settle();
    // QPointer turns null when its widget is destroyed, so the check after the switch back never
    // touches a deleted view.
    QPointer<QWidget> mac = m.Window->Shell()->View();
    ASSERT_NE(qobject_cast<MacShellView*>(mac.data()), nullptr);
    EXPECT_TRUE(m.Named(QStringLiteral("MacDiffPage"))->isVisible());
    EXPECT_GT(BindingHub::SubscriberCount(m.Model.get()), 0);

    m.Window->SetPlatformStyle(PlatformStyle::Windows);
    m.Window->ApplyPlatform();
    Settle();
    EXPECT_TRUE(mac.isNull());
    // Equality catches both directions: with a baseline of 40, a binding left by the Mac shell
    // gives 41, and one the Windows shell failed to restore gives 39.
    EXPECT_EQ(BindingHub::SubscriberCount(m.Model.get()), modelReaders);
    EXPECT_EQ(BindingHub::SubscriberCount(document), documentReaders);
}

TEST(MacShellRangeTest, TheSidebarCardListsTheFilesOfACommit)
{
    MainWindowHarness m(PlatformStyle::Mac);
    LaunchOptions launch;
    launch.RepositoryPath = m.NewClone(QStringLiteral("one"));
    launch.RepositoryRequested = true;
    // A commit as the source makes the document not local, the opposite case to the fixture's
    // clones, so the file list takes the place of the local changes.
    launch.Source = ChangeSource::Commit(QStringLiteral("HEAD"));
    m.Open(launch);
    ASSERT_FALSE(m.Model->ActiveDocument()->IsLocal());
    QWidget* page = m.Named(QStringLiteral("MacDiffPage"));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("FileListView"))->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("LocalChangesView"))->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("IdentityBar"))->isVisible()) << "no pull request, no identity";
}

} // namespace
} // namespace velmor
