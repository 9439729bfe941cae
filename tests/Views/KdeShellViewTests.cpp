// The KDE look's shell in the real window over real view models and clones: the pages and
// bars, the tabs, the column splitter, the menu items the shell handles itself, a theme
// switch and a change of look.
#include "MainWindowHarness.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Merging/MergeToolFolder.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/Themes/ResourceKeys.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Git/GitRepositoryFactory.h"
#include "Views/MainWindow.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Shell/KdeMenuBar.h"
#include "Views/Shell/KdeShellView.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

namespace velmor {
namespace {

using test::MainWindowHarness;
using test::Settle;

// Drives the KDE shell inside the real main window and checks what its widgets show. A fixture
// test opens a clone, changes something through the model, a menu item or the mouse, calls Settle
// so that the window catches up, and then looks widgets up by object name. The shell view is asked
// from the window on each use, since a change of look replaces it. Two tests at the end need no
// opened window: one gives a shell of its own a model without a document, the other checks the
// text helpers of the menu bar.
class KdeShellTest : public testing::Test
{
protected:
    void Open(std::optional<QString> clone) { m.Open(std::move(clone), PlatformStyle::Kde); }

    // The cast gives null when the window shows the shell of another look.
    KdeShellView* Shell() const { return qobject_cast<KdeShellView*>(m.Window->Shell()->View()); }
    DiffView* Diff() const { return m.Window->Shell()->DiffAreaPart()->DiffView(); }

    // The shown pages and bars, in the order of the shell.
    QString Visible() const
    {
        // The names are walked in a fixed order, so the joined string can be compared as a whole:
        // a bar too many fails like one too few. isVisible is also false for a widget inside a
        // hidden parent. The result of Named is used unchecked, so a hidden page must still exist
        // in the window.
        QStringList shown;
        for (const char* name : {"KdeMenuBar", "TabStripRow", "CompareBarPart", "InboxPage", "StartPage", "MergePage", "DiffPage", "StatusBarPart"})
            if (m.Named(QString::fromLatin1(name))->isVisible())
                shown << QString::fromLatin1(name);
        return shown.join(QStringLiteral(", "));
    }

    // The saved settings as the settings file holds them.
    QJsonObject SavedSettings() const
    {
        // The file is read anew on each call, so the result is what has reached the disk. If it
        // cannot be opened the test is marked failed, and the empty object returned makes later
        // lookups give their defaults.
        QFile file(QDir(m.Data.path()).filePath(QStringLiteral("settings.json")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    MainWindowHarness m{PlatformStyle::Kde};
};

TEST_F(KdeShellTest, ShowsTheBarsOnlyWithTheDiff)
{
    Open(m.NewClone(QStringLiteral("one")));
    ASSERT_NE(Shell(), nullptr);
    const QString always = QStringLiteral("KdeMenuBar, TabStripRow, ");
    EXPECT_EQ(Visible(), always + QStringLiteral("CompareBarPart, DiffPage, StatusBarPart")) << "a clone's diff";
    // The status bar's update slot is there, its badge only with an update.
    EXPECT_TRUE(m.Named(QStringLiteral("UpdateSlot"))->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("UpdateBadge"))->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("UpdateBannerRow"))->isVisible());
    m.Model->SetIsInboxShown(true);
    Settle();
    EXPECT_EQ(Visible(), always + QStringLiteral("InboxPage")) << "the inbox";
    m.Model->SetIsInboxShown(false);
    // The folder is a local of the test, so the files of the merge exist until the last check
    // below is done.
    test::MergeToolFolder files;
    Await(m.Model->ActiveDocument()->StartMergeAsync(files.Target(QByteArray("a\n"), QByteArray("x\n"), QByteArray("y\n"))));
    Settle();
    EXPECT_EQ(Visible(), always + QStringLiteral("MergePage")) << "a merge";
    // The merge was started on the first tab's document and is not ended here; the new tab covers
    // it with the start page.
    m.Model->NewTab();
    Settle();
    EXPECT_EQ(Visible(), always + QStringLiteral("StartPage")) << "the start page";
}

TEST_F(KdeShellTest, TheLocalChangesPanelTakesTheFileListsPlaceInTheLeftColumn)
{
    Open(m.NewClone(QStringLiteral("one")));
    // The checks below hold for a document of local changes, so this is made sure of first.
    ASSERT_TRUE(m.Model->ActiveDocument()->IsLocal());
    QWidget* column = m.Named(QStringLiteral("LeftColumn"));
    EXPECT_TRUE(m.Named(QStringLiteral("LocalChangesView"))->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("FileListView"))->isVisible());
    // Both lists live in the same column whichever of them is visible; the loop checks the place,
    // the two lines above check which one shows.
    for (const char* name : {"NavRailView", "LocalChangesView", "FileListView"})
        EXPECT_TRUE(column->isAncestorOf(m.Named(QString::fromLatin1(name)))) << name;
    // The right column: the review header over the diff, the section pages in its place.
    QWidget* right = m.Named(QStringLiteral("RightColumn"));
    for (const char* name : {"ReviewHeaderView", "DiffAreaPart", "ReviewSectionsView"})
        EXPECT_TRUE(right->isAncestorOf(m.Named(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(m.Named(QStringLiteral("DiffAreaPart"))->isVisible());
    EXPECT_FALSE(m.Named(QStringLiteral("ReviewSectionsView"))->isVisible());
    EXPECT_EQ(DataContext(m.Named(QStringLiteral("NavRailView"))), m.Model->ActiveDocument());
}

TEST_F(KdeShellTest, TheLeftColumnStartsAt290AndTheSplitterMovesIt)
{
    Open(m.NewClone(QStringLiteral("one")));
    QWidget* column = m.Named(QStringLiteral("LeftColumn"));
    QWidget* splitter = m.Named(QStringLiteral("ColumnSplitter"));
    EXPECT_EQ(column->width(), KdeShellView::LeftColumnWidth);
    EXPECT_EQ(splitter->width(), KdeShellView::SplitterWidth);
    // The window grows; the left column keeps its width.
    m.Window->resize(1600, 900);
    Settle();
    EXPECT_EQ(column->width(), KdeShellView::LeftColumnWidth);
    // The drag runs in the splitter's own coordinates, from its centre 60 pixels to the right. The
    // release repeats the point of the move, and the expected width counts those 60 pixels once.
    const QPoint grip(splitter->width() / 2, splitter->height() / 2);
    QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
    QTest::mouseMove(splitter, grip + QPoint(60, 0));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, grip + QPoint(60, 0));
    Settle();
    EXPECT_EQ(column->width(), KdeShellView::LeftColumnWidth + 60);
}

TEST_F(KdeShellTest, TheCheckedTabHasATwoPixelBlueTopEdge)
{
    Open(m.NewClone(QStringLiteral("one")));
    m.OpenTab(m.NewClone(QStringLiteral("two")));
    const QList<QWidget*> tabs = m.Root()->findChildren<QWidget*>(QStringLiteral("DocumentTab"));
    ASSERT_EQ(tabs.size(), 2);
    const QColor blue(0x3D, 0xAE, 0xE9);
    const QColor layer = m.Theme.Registry().Color(ResourceKeys::LayerBackground);
    for (QWidget* tab : tabs) {
        // The checked tab is found through its document, so the test does not depend on the order
        // in which findChildren returns the tabs.
        const bool checked = DataContext(tab) == m.Model->ActiveDocument();
        const int middle = tab->width() / 2;
        // Comparing the match with checked covers both directions: rows 0 and 1 must be blue on
        // the checked tab and must not be on the other. Row 2 may be blue on neither, which limits
        // the edge to two pixels.
        for (const int y : {0, 1})
            EXPECT_EQ(m.Pixel(tab, QPoint(middle, y)) == blue, checked) << "row " << y << (checked ? " of the checked tab" : " of the other tab");
        EXPECT_NE(m.Pixel(tab, QPoint(middle, 2)), blue);
        // A point near the lower left corner, away from the top edge: the checked tab has the
        // layer's fill there, the other tab has not.
        EXPECT_EQ(m.Pixel(tab, QPoint(6, tab->height() - 3)) == layer, checked);
    }
}

TEST_F(KdeShellTest, TheGoMenusChangeItemsMoveBetweenTheDiffsChanges)
{
    Open(m.NewClone(QStringLiteral("one")));
    // The targets compared below are rows of the built diff, so the rebuild is flushed before the
    // first trigger.
    Diff()->FlushRebuild();
    KdeMenuBar* menus = Shell()->MenuBar();
    menus->NextChangeItem()->trigger();
    const std::optional<int> first = Diff()->LastTargetRow();
    ASSERT_TRUE(first.has_value());
    menus->NextChangeItem()->trigger();
    const std::optional<int> second = Diff()->LastTargetRow();
    ASSERT_TRUE(second.has_value());
    // Strictly greater, so the clone's diff needs at least two changes; going back from the second
    // must then land on the very row of the first.
    EXPECT_GT(*second, *first);
    menus->PreviousChangeItem()->trigger();
    EXPECT_EQ(Diff()->LastTargetRow(), first);
}

TEST_F(KdeShellTest, CollapseUnchangedRegionsFlipsTheDocumentsChoiceAndSavesIt)
{
    Open(m.NewClone(QStringLiteral("one")));
    DocumentViewModel* document = m.Model->ActiveDocument();
    const bool before = document->CollapseUnchanged();
    // Two passes flip the choice and flip it back, so the test holds whichever value the document
    // starts with. It also covers the saved file: toBool gives false for a missing key, which
    // would pass in one of the passes but fail in the one that expects true.
    for (const bool expected : {!before, before}) {
        Shell()->MenuBar()->CollapseUnchangedItem()->trigger();
        Settle();
        EXPECT_EQ(document->CollapseUnchanged(), expected);
        EXPECT_EQ(m.Model->Settings().CollapseUnchanged, expected);
        EXPECT_EQ(SavedSettings().value(QStringLiteral("collapseUnchanged")).toBool(), expected);
    }
}

TEST_F(KdeShellTest, ASwitchOfTheThemeRestylesTheSameWidgets)
{
    Open(m.NewClone(QStringLiteral("one")));
    const char* names[] = {"KdeMenuBar", "DocumentTab", "UpdateBanner", "CompareBarPart", "StatusBarPart", "LeftColumn", "DiffAreaPart"};
    // The pointers are kept to be compared after the switch: equal pointers show that the widgets
    // were restyled in place and not built again.
    std::vector<QWidget*> before;
    for (const char* name : names)
        before.push_back(m.Named(QString::fromLatin1(name)));
    IShellView* shell = m.Window->Shell();
    QWidget* tab = m.Named(QStringLiteral("DocumentTab"));
    const QPoint inside(6, tab->height() - 3);
    EXPECT_EQ(m.Pixel(tab, inside), m.Theme.Registry().Color(ResourceKeys::LayerBackground));
    const QColor light = m.Pixel(tab, inside);
    m.Model->SetTheme(ThemePreference::Dark);
    Settle();
    // The first check shows that the colour did change; the second reads the registry again, which
    // by now answers with the dark theme's colour.
    EXPECT_NE(m.Pixel(tab, inside), light);
    EXPECT_EQ(m.Pixel(tab, inside), m.Theme.Registry().Color(ResourceKeys::LayerBackground));
    EXPECT_EQ(m.Window->Shell(), shell);
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(m.Named(QString::fromLatin1(names[i])), before[i]) << names[i];
}

TEST_F(KdeShellTest, AChangeOfLookLeavesNothingOfTheOldShell)
{
    Open(m.NewClone(QStringLiteral("one")));
    // The window starts with the KDE look, so each of the three passes is a real change: to
    // Windows, back to KDE, and to Windows again.
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Kde, PlatformStyle::Windows}) {
        // A QPointer turns null when its widget is destroyed. The pointers are tested before any
        // Settle, so the old shell has to be gone by the time ApplyPlatform returns.
        QPointer<QWidget> old = m.Window->Shell()->View();
        // A binding of the old shell would keep a view of it that a model change reaches.
        QPointer<QWidget> oldMenus = m.Root()->findChild<QWidget*>(QStringLiteral("KdeMenuBar"));
        QPointer<QWidget> oldTabs = m.Root()->findChild<QWidget*>(QStringLiteral("DocumentTabs"));
        m.Window->SetPlatformStyle(look);
        m.Window->ApplyPlatform();
        EXPECT_TRUE(old.isNull());
        EXPECT_TRUE(oldTabs.isNull());
        EXPECT_TRUE(oldMenus.isNull());
        m.Model->SetIsInboxShown(true);
        Settle();
        m.Model->SetIsInboxShown(false);
        Settle();
        const bool kde = look == PlatformStyle::Kde;
        EXPECT_EQ(qobject_cast<KdeShellView*>(m.Window->Shell()->View()) != nullptr, kde);
        EXPECT_EQ(m.Root()->findChildren<QWidget*>(QStringLiteral("KdeMenuBar")).size(), kde ? 1 : 0);
        EXPECT_EQ(m.Root()->findChildren<QWidget*>(QStringLiteral("DocumentTabs")).size(), 1);
        EXPECT_TRUE(m.Named(QStringLiteral("DiffPage"))->isVisible());
    }
}

TEST_F(KdeShellTest, TheReviewMenuIsDisabledForLocalChangesAndTheStartPage)
{
    Open(m.NewClone(QStringLiteral("one")));
    // The menu is fetched once and used again after NewTab, as the shell and its menu bar stay the
    // same. menuAction is the entry in the bar, so its state is that of the whole menu.
    QMenu* review = Shell()->MenuBar()->ReviewMenu();
    EXPECT_FALSE(review->menuAction()->isEnabled()) << "local changes";
    m.Model->NewTab();
    Settle();
    EXPECT_FALSE(review->menuAction()->isEnabled()) << "the start page";
}

// Before its load the model has no document and does not show the inbox.
TEST(KdeShellWithoutDocumentTest, ShowsNoPageAndItsDocumentItemsDoNothing)
{
    // The harness lends its theme, data folder and time here; its window is not opened. The shell
    // under test is a top-level widget, so its parts are looked up with findChild on the shell and
    // not with Named.
    MainWindowHarness m(PlatformStyle::Kde);
    MainWindowViewModel model(LaunchOptions{}, std::make_shared<GitRepositoryFactory>(), std::make_shared<JsonSettingsStore>(m.Data.path()),
                              nullptr, nullptr, m.Time);
    // Declared after the model, so it is destroyed before it.
    KdeShellView shell(m.Theme.Registry());
    shell.SetModel(&model);
    shell.resize(MainWindow::DefaultSize);
    shell.show();
    Settle();
    for (const char* name : {"CompareBarPart", "InboxPage", "StartPage", "MergePage", "DiffPage", "StatusBarPart", "UpdateBanner"})
        EXPECT_FALSE(shell.findChild<QWidget*>(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(shell.MenuBar()->isVisible());
    EXPECT_FALSE(shell.MenuBar()->ReviewMenu()->menuAction()->isEnabled());
    const QStringList documentItems = {QStringLiteral("Refresh"), QStringLiteral("Side by Side or Inline"), QStringLiteral("Ignore Whitespace"),
                                       QStringLiteral("Collapse Unchanged Regions"), QStringLiteral("Next Change"), QStringLiteral("Previous Change"),
                                       QStringLiteral("Next File"), QStringLiteral("Previous File")};
    int triggered = 0;
    for (QAction* top : shell.MenuBar()->actions()) {
        for (QAction* item : top->menu()->actions()) {
            // ShownText strips the access key and the shortcut, so the list above can hold plain
            // texts. A separator's empty text matches none of them.
            if (documentItems.contains(KdeMenuBar::ShownText(item->text()))) {
                item->trigger();
                ++triggered;
            }
        }
    }
    // An item that was renamed or dropped would be passed over silently by the loop; the count of
    // eight catches that.
    EXPECT_EQ(triggered, documentItems.size());
    Settle();
    EXPECT_EQ(model.ActiveDocument(), nullptr);
    // The shell lets go of the model before the model is disposed of, so it is not bound to it
    // while that runs.
    shell.SetModel(nullptr);
    Await(model.DisposeAsync());
}

TEST(KdeMenuBarTest, WritesAccessKeysAndReadsThemBack)
{
    struct Case
    {
        const char* Header;
        const char* Text;
        const char* Shown;
    };
    // An underscore marks the access key in a header and becomes Qt's ampersand: "_File" gives
    // "&File". A literal ampersand is doubled so that Qt does not take it for a mark, a double
    // underscore stands for one, and an underscore with no letter after it stays as it is.
    const Case cases[] = {
        {"_File", "&File", "File"},
        {"Previous F_ile", "Previous F&ile", "Previous File"},
        {"Tom & Jerry", "Tom && Jerry", "Tom & Jerry"},
        {"snake__case", "snake_case", "snake_case"},
        {"trailing_", "trailing_", "trailing_"},
    };
    for (const Case& c : cases) {
        const QString text = KdeMenuBar::AccessText(QString::fromUtf8(c.Header));
        EXPECT_EQ(text, QString::fromUtf8(c.Text)) << c.Header;
        EXPECT_EQ(KdeMenuBar::ShownText(text), QString::fromUtf8(c.Shown)) << c.Header;
    }
    // A tab separates the text from the shortcut: ShownText takes the part before it, GestureText
    // the part after it, which is empty when there is no tab.
    EXPECT_EQ(KdeMenuBar::ShownText(QStringLiteral("&New Tab\tCtrl+T")), QStringLiteral("New Tab"));
    EXPECT_EQ(KdeMenuBar::GestureText(QStringLiteral("&New Tab\tCtrl+T")), QStringLiteral("Ctrl+T"));
    EXPECT_EQ(KdeMenuBar::GestureText(QStringLiteral("&Refresh")), QString());
}

} // namespace
} // namespace velmor
