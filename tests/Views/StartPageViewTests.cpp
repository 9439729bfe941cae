/*
 * Drives the real start page widget with keys, clicks and drops, and checks both what it shows and
 * what happens to the window's tabs. The fixture binds one view to the page model of a new tab, so
 * input goes from the widget to the model and comes back through the bindings. Much of that work
 * is asynchronous, so a test must settle between an action and its checks. Drops run as a table of
 * cases over the same fixture. The last test opens the whole main window instead, for a launch
 * folder that does not exist.
 */
#include "App/ViewModels/StartPageFixture.h"
#include "MainWindowHarness.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/Command.h"
#include "App/ViewModels/InboxViewModel.h"
#include "Views/Parts/StartPageView.h"
#include "common/settle/Settle.h"
#include "gui/DragAndDrop.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::StartPageFixture;
using test::WaitingSuggestion;

// The page over a new tab's real start page, in the Windows look's light theme, shown
// offscreen.
class StartPageViewTest : public testing::Test
{
protected:
    // The preference is fixed to Light before the view is built, because later tests compare
    // pixels with exact colours. The model is bound before the window is shown, and the wait for
    // exposure makes sure that layout has run. EXPECT is used because GoogleTest's ASSERT macros
    // cannot return from a constructor.
    StartPageViewTest()
        : m_theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt))
    {
        m_theme.SetPreference(ThemePreference::Light);
        m_window.resize(1200, 900);
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new StartPageView(&m_window);
        layout->addWidget(m_view);
        SetDataContext(m_view, &m_model.Page());
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    // This runs while all members are still alive, so the view lets go of the model before either
    // is destroyed.
    ~StartPageViewTest() override { SetDataContext(m_view, nullptr); }

    // The name must be unique below the view. With no match the test fails and gets null; with
    // several it fails and goes on with the first.
    template <typename T = QWidget>
    T* Named(const QString& name) const
    {
        const QList<T*> found = m_view->findChildren<T*>(name);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.isEmpty() ? nullptr : found.first();
    }
    // The shown widgets of that name, top to bottom.
    template <typename T = QWidget>
    QList<T*> Shown(const QString& name) const
    {
        QList<T*> shown;
        for (T* widget : m_view->findChildren<T*>(name)) {
            // Visibility is asked relative to the view, so widgets hidden on the page itself are
            // left out.
            if (widget->isVisibleTo(m_view))
                shown.append(widget);
        }
        // findChildren follows the object tree, not the screen, so the rows are sorted by their
        // height within the view. Tests can then rely on index 0 being the top row.
        std::sort(shown.begin(), shown.end(), [this](QWidget* a, QWidget* b) { return a->mapTo(m_view, QPoint()).y() < b->mapTo(m_view, QPoint()).y(); });
        return shown;
    }
    // ASSERT needs a void function, and a failure here leaves only this helper: the calling test
    // goes on.
    void Refresh()
    {
        m_model.Refresh();
        ASSERT_TRUE(test::Settle());
    }
    // The point is in the widget's own coordinates. The whole window is painted, so a see-through
    // widget yields the colour of what lies behind it.
    QColor Pixel(const QWidget* widget, QPoint point)
    {
        return m_window.grab().toImage().pixelColor(widget->mapTo(&m_window, point));
    }
    // The old text is selected and deleted, then the new text goes in key by key, so the model
    // also sees each unfinished text on the way.
    void Type(const QString& text)
    {
        QLineEdit* box = Named<QLineEdit>(QStringLiteral("LinkBox"));
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // Without urls and with `uriList`, the data holds an empty list of addresses.
    Qt::DropAction Drop(const QString& target, const QList<QUrl>& urls, std::optional<QString> text = std::nullopt, bool image = false,
                        bool uriList = false)
    {
        QMimeData data;
        if (!urls.isEmpty() || uriList)
            data.setUrls(urls);
        if (text)
            data.setText(*text);
        if (image) {
            QImage picture(1, 1, QImage::Format_ARGB32);
            // A new QImage has undefined pixels, so it is filled before use.
            picture.fill(Qt::red);
            data.setImageData(picture);
        }
        const Qt::DropAction action = test::DragAndDrop(Named(target), data);
        // Settling here, before returning, keeps `data` alive until the work started by the drop
        // is done.
        EXPECT_TRUE(test::Settle());
        return action;
    }

    // Members are destroyed in reverse order: the window goes first and takes the view, its child,
    // with it, then the model and the theme. Keep the window below the other two.
    AppTheme m_theme;
    StartPageFixture m_model;
    QWidget m_window;
    StartPageView* m_view = nullptr;
};

TEST_F(StartPageViewTest, TypingDrivesTheActionAndTheValidationLineAndEnterReportsText)
{
    auto* action = Named<QAbstractButton>(QStringLiteral("LinkActionButton"));
    auto* validation = Named(QStringLiteral("LinkValidation"));
    auto* error = Named<InfoBar>(QStringLiteral("StartError"));
    EXPECT_FALSE(action->isVisible());
    EXPECT_FALSE(error->isVisible());

    // These six letters bring up neither the action nor the line. The "g" is then added without
    // clearing, and "abcdefg" is enough to show the line.
    Type(QStringLiteral("abcdef"));
    EXPECT_EQ(m_model.Page().LinkText(), QStringLiteral("abcdef"));
    EXPECT_FALSE(action->isVisible());
    EXPECT_FALSE(validation->isVisible());
    QTest::keyClick(Named(QStringLiteral("LinkBox")), Qt::Key_G);
    EXPECT_TRUE(validation->isVisible());

    // A recognised link swaps the two: the action appears with the number from the end of the
    // address, 12, and the line goes away.
    Type(QStringLiteral("https://fake.test/org/repo/pull/12"));
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->text(), QStringLiteral("Open PR #12"));
    EXPECT_FALSE(validation->isVisible());

    // Enter runs the opening while the action is hidden too.
    Type(QStringLiteral("hello"));
    QTest::keyClick(Named(QStringLiteral("LinkBox")), Qt::Key_Return);
    ASSERT_TRUE(test::Settle());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->Message(), StartPageViewModel::UnrecognizedMessage);
}

// One drop and what must come of it. The clones' addresses go into the data first and `Others`
// after them. `EmptyUriList` matters only when there are no addresses at all, and `Drag` is the
// action the page must answer with.
struct DropCase
{
    const char* Name;
    const char* Target;
    int LocalFolders; // clones a, b, … as file addresses, in that order
    std::vector<QUrl> Others;
    std::optional<QString> Text;
    bool Image;
    bool EmptyUriList;
    Qt::DropAction Drag;
    const char* Tabs;       // the window's tabs afterwards, the active one in brackets
    bool TellsUnrecognized; // the page says the text names nothing
};

// GoogleTest builds a new fixture for each case, so every drop starts from a single "New Tab".
class StartPageDrops : public StartPageViewTest, public testing::WithParamInterface<DropCase>
{
};

TEST_P(StartPageDrops, OpenWhatTheDataNames)
{
    const DropCase& drop = GetParam();
    QList<QUrl> urls;
    QStringList names;
    for (int i = 0; i < drop.LocalFolders; ++i) {
        // The folder names follow the index, so two folders are "a" and "b", and the tab labels
        // can be foretold in the table.
        const QString name = QString(QLatin1Char('a' + i));
        urls.append(QUrl::fromLocalFile(m_model.NewClone(name)));
    }
    for (const QUrl& other : drop.Others)
        urls.append(other);

    // The drag's answer is known at once, but opening a folder goes on afterwards, so the
    // documents must settle before the tabs are listed.
    EXPECT_EQ(Drop(QString::fromLatin1(drop.Target), urls, drop.Text, drop.Image, drop.EmptyUriList), drop.Drag);
    test::DocumentHarness::SettleAll();
    QStringList tabs;
    for (DocumentViewModel* tab : m_model.Window->DocumentList()) {
        const QString label = tab->TabLabel();
        // With "a" as the only and active tab this gives "[a]". A second tab opened by mistake
        // would add its own label and fail the comparison.
        tabs.append(tab == m_model.Window->ActiveDocument() ? QStringLiteral("[") + label + QStringLiteral("]") : label);
    }
    EXPECT_EQ(tabs.join(QLatin1Char(' ')), QString::fromLatin1(drop.Tabs));
    // The page's error counts only while its tab is still the active document; in the folder cases
    // the opened folder has taken that place.
    if (m_model.Window->ActiveDocument() == m_model.Tab) {
        EXPECT_EQ(m_model.Page().ErrorMessage() == StartPageViewModel::UnrecognizedMessage, drop.TellsUnrecognized);
    }
}

// A web address that is neither a local folder nor a link the page can open.
const QUrl Remote(QStringLiteral("https://example.org/somewhere"));

// The table fixes the order of preference: the first folder, then text, then an address read as
// text. An empty address list is accepted but reports nothing, while a picture alone is refused
// during the drag. The names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    StartPage, StartPageDrops,
    testing::Values(DropCase{"TwoFoldersOpenTheFirstInTheSameTab", "DropZone", 2, {}, std::nullopt, false, false, Qt::LinkAction, "[a]", false},
                    DropCase{"FoldersWinOverText", "RecentEmpty", 1, {}, QStringLiteral("hello"), false, false, Qt::LinkAction, "[a]", false},
                    DropCase{"TextWhenNoAddressIsAFolder", "LinkBox", 0, {Remote}, QStringLiteral("hello"), false, false, Qt::LinkAction,
                             "[New Tab]", true},
                    // A web address alone is text too: a pull request's link dragged from a browser.
                    DropCase{"AnAddressAloneIsText", "DropZone", 0, {Remote}, std::nullopt, false, false, Qt::LinkAction, "[New Tab]", true},
                    DropCase{"NothingUsable", "DropZone", 0, {}, std::nullopt, false, true, Qt::LinkAction, "[New Tab]", false},
                    DropCase{"OnlyAPicture", "DropZone", 0, {}, std::nullopt, true, false, Qt::IgnoreAction, "[New Tab]", false}),
    [](const testing::TestParamInfo<DropCase>& info) { return info.param.Name; });

TEST_F(StartPageViewTest, ADropOutsideAStartPageIsIgnored)
{
    // Without a model the view has no page to hand the drop to. The folder is a real clone, so it
    // would open if the drop got through.
    SetDataContext(m_view, nullptr);
    const QString clone = m_model.NewClone(QStringLiteral("a"));
    Drop(QStringLiteral("DropZone"), {QUrl::fromLocalFile(clone)});
    test::DocumentHarness::SettleAll();
    EXPECT_EQ(m_model.Window->ActiveDocument(), m_model.Tab);
}

TEST_F(StartPageViewTest, RowsShowPinsBadgesAndWhatIsOpen)
{
    const QString clone = m_model.NewClone(QStringLiteral("app"));
    // At 30 hours this is the oldest of the three entries, so only its pin can put it first.
    m_model.Remember(clone, m_model.HoursAgo(30));
    test::Await(m_model.Window->UpdateSettings([clone](AppSettings settings) {
        settings.PinnedRecents = {clone};
        return settings;
    }));
    m_model.StorePullRequest(QStringLiteral("https://fake.test/org/repo/pull/1"), [&](ReviewState& state) {
        state.LastOpened = m_model.HoursAgo(2);
        state.ProviderId = QStringLiteral("github");
        // The markup shows whether a label treats a title as rich text: it must appear with its
        // tags. The second pull request gets no title, so its row has to fall back on "Pull
        // request".
        state.Title = QStringLiteral("<b>x</b>");
    });
    m_model.StorePullRequest(QStringLiteral("https://fake.test/org/repo/pull/2"), [&](ReviewState& state) {
        state.LastOpened = m_model.HoursAgo(3);
        state.ProviderId = QStringLiteral("azure-devops");
    });
    Refresh();

    // The expected order is the pinned folder, then the pull requests opened 2 and 3 hours ago.
    const QList<QWidget*> rows = Shown(QStringLiteral("RecentItem"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(Named(QStringLiteral("RecentEmpty"))->isVisible());

    // The pinned folder: a gold star on a toggle without background.
    auto* pin = rows[0]->findChild<QAbstractButton*>(QStringLiteral("PinToggle"));
    EXPECT_EQ(pin->accessibleName(), QStringLiteral("Unpin app"));
    EXPECT_EQ(pin->toolTip(), QStringLiteral("Unpin app"));
    auto* star = rows[0]->findChild<Icon*>(QStringLiteral("PinStar"));
    // The point lies inside the star's shape, so the same spot tells a pinned star from an
    // unpinned one further down.
    EXPECT_EQ(Pixel(star, QPoint(7, 8)), QColor::fromRgba(0xFFE3B341));
    EXPECT_EQ(rows[0]->findChild<QWidget*>(QStringLiteral("RepositoryIcon")) != nullptr, true);
    EXPECT_EQ(rows[1]->findChild<QAbstractButton*>(QStringLiteral("PinToggle"))->accessibleName(), QStringLiteral("Pin <b>x</b>"));
    EXPECT_NE(Pixel(rows[1]->findChild<Icon*>(QStringLiteral("PinStar")), QPoint(7, 8)), QColor::fromRgba(0xFFE3B341));

    // Pull requests: the service's badge (dark, or blue for Azure DevOps) and the title as
    // it is.
    auto* github = rows[1]->findChild<QLabel*>(QStringLiteral("ProviderBadge"));
    auto* azure = rows[2]->findChild<QLabel*>(QStringLiteral("ProviderBadge"));
    EXPECT_EQ(github->text(), QStringLiteral("GH"));
    // Two pixels from the left edge, the point samples the badge's background and not its letters.
    EXPECT_EQ(Pixel(github, QPoint(2, 15)), QColor::fromRgba(0xFF3A3A40));
    EXPECT_EQ(Pixel(azure, QPoint(2, 15)), QColor::fromRgba(0xFF1F6FD1));
    EXPECT_EQ(rows[1]->findChild<ElidedLabel*>()->Text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(rows[2]->findChild<ElidedLabel*>()->Text(), QStringLiteral("Pull request"));
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("RecentAge"))->text(), QStringLiteral("2h"));

    // Opened in a tab, the folder shows the pill instead of its age.
    test::Await(m_model.Window->OpenFolderInTabAsync(clone, nullptr));
    test::DocumentHarness::SettleAll();
    // Opening the folder makes its tab the active one, so the test returns to the start page's tab
    // before it reads the rows.
    m_model.Window->Activate(m_model.Tab);
    ASSERT_TRUE(test::Settle());
    // The row is looked up again, since the refreshed list may have replaced the widgets held in
    // `rows`.
    QWidget* folder = Shown(QStringLiteral("RecentItem")).front();
    EXPECT_NE(folder->findChild<Pill*>(QStringLiteral("OpenPill")), nullptr);
    // The age label must not exist at all in an open folder's row; a hidden one would fail.
    EXPECT_EQ(folder->findChild<QLabel*>(QStringLiteral("RecentAge")), nullptr);
}

TEST_F(StartPageViewTest, EmptyListsShowTheirCaptionsAndActivityShowsCards)
{
    for (const char* name : {"RecentEmpty", "ActivityEmpty", "ClosedEmpty"})
        EXPECT_TRUE(Named(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_EQ(Named<QLabel>(QStringLiteral("ReopenShortcutText"))->text(), QStringLiteral("Ctrl+Shift+T"));

    // One waiting suggestion is enough for a card. Its headline takes the number from the end of
    // the address and uses the singular, "1 suggestion".
    m_model.StorePullRequest(QStringLiteral("https://fake.test/org/repo/pull/12"),
                             [&](ReviewState& state) { state.Suggestions = {WaitingSuggestion(QStringLiteral("Codex"), m_model.HoursAgo(1))}; });
    Refresh();
    EXPECT_FALSE(Named(QStringLiteral("ActivityEmpty"))->isVisible());
    const QList<QWidget*> cards = Shown(QStringLiteral("ActivityCard"));
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("ActivityHeadline"))->text(), QStringLiteral("Codex sent 1 suggestion to #12"));
    EXPECT_EQ(cards[0]->findChild<QAbstractButton*>(QStringLiteral("ActivityOpen"))->text(), QStringLiteral("Open"));

    // Dismissing the only card must also bring the empty caption back.
    QTest::mouseClick(cards[0]->findChild<QAbstractButton*>(QStringLiteral("ActivityDismiss")), Qt::LeftButton);
    ASSERT_TRUE(test::Settle());
    EXPECT_TRUE(Shown(QStringLiteral("ActivityCard")).isEmpty());
    EXPECT_TRUE(Named(QStringLiteral("ActivityEmpty"))->isVisible());
}

// The text inside "Open Folder…" is a label of its own: it takes the accent button's text
// colour, as the icon beside it does, in both themes, and its weight.
TEST_F(StartPageViewTest, TheOpenFolderButtonsTextIsInTheOnAccentColourInBothThemes)
{
    auto* button = Named<QAbstractButton>(QStringLiteral("OpenFolderButton"));
    auto* text = button->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    // The fixture starts in Light, so the first pass checks the colour as built and the second
    // checks that it follows a change of theme. A colour set only once would fail in Dark.
    for (const ThemePreference theme : {ThemePreference::Light, ThemePreference::Dark}) {
        m_theme.SetPreference(theme);
        ASSERT_TRUE(test::Settle());
        EXPECT_EQ(text->palette().color(QPalette::WindowText), ResourceRegistry::Current()->Color(u"OnAccentBrush"))
            << static_cast<int>(theme);
    }
    EXPECT_EQ(text->font().weight(), QFont::DemiBold);
}

// The two opening buttons keep their texts whole: the accent one in its heavier weight, the
// inbox one once the count of pull requests waiting for a review shows beside its text.
TEST_F(StartPageViewTest, TheOpeningButtonsGrowWithTheirContent)
{
    m_model.Provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 1, QStringLiteral("topic"), {});
    test::Await(m_model.Window->UpdateSettings([](AppSettings settings) {
        // The inbox needs an account on the provider's host before it can find the pull request,
        // so the settings are stored before the refresh.
        settings.Accounts = {{QStringLiteral("github"), QStringLiteral("fake.test"), QStringLiteral("org"), {}}};
        return settings;
    }));
    test::Await(m_model.Window->Inbox()->RefreshNowAsync());
    ASSERT_TRUE(test::Settle());
    auto* count = Named<QLabel>(QStringLiteral("InboxCount"));
    ASSERT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), QStringLiteral("1"));

    for (const char* name : {"OpenFolderButton", "InboxButton"}) {
        for (const QLabel* label : Named(QString::fromLatin1(name))->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                // A label narrower than its size hint would have its text cut off. Hidden labels
                // are skipped, as the layout gives them no room.
                EXPECT_GE(label->width(), label->sizeHint().width()) << name << " " << label->text().toStdString();
            }
        }
    }
}

TEST_F(StartPageViewTest, EmptyCaptionsGetTheHeightTheirWrappedTextNeeds)
{
    // The three cards share a row; a caption wrapping to more lines than the others must not be
    // squeezed to their height.
    for (const char* name : {"RecentEmpty", "ActivityEmpty", "ClosedEmpty"}) {
        const auto* caption = Named<QLabel>(QString::fromLatin1(name));
        // The needed height is worked out from the width the caption really got, so the check
        // holds for any number of lines.
        EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << name;
    }
}

TEST(StartPageWindow, ACommandLineFolderThatIsMissingShowsTheLaunchBanner)
{
    test::MainWindowHarness harness;
    // The path lies in the harness's own data folder and is never created.
    const QString missing = harness.Data.filePath(QStringLiteral("missing"));
    LaunchOptions launch = LaunchOptions::Default();
    launch.RepositoryPath = missing;
    // The launch options carry the path and, separately, the fact that the user asked for it; this
    // case sets both.
    launch.RepositoryRequested = true;
    harness.Open(launch);

    auto* banner = harness.Named<InfoBar>(QStringLiteral("LaunchBanner"));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->Message(), missing + QStringLiteral(" does not exist."));
    auto* choose = harness.Named<QAbstractButton>(QStringLiteral("ChooseRepositoryButton"));
    EXPECT_EQ(choose->text(), QStringLiteral("Choose a Repository\u2026"));

    QStringList asked;
    // The folder dialog is replaced by a coroutine that notes the title and returns nothing, as a
    // cancelled choice would. Comparing the whole list also shows that the button asked exactly
    // once.
    harness.Model->ChooseFolder = [&asked](QString title) -> QCoro::Task<std::optional<QString>> {
        asked.append(title);
        co_return std::nullopt;
    };
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(asked, QStringList{QStringLiteral("Open a repository")});
}

} // namespace
} // namespace velmor
