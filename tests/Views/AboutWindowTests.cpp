// The About window offscreen over a real updates model (held fake update service, manual
// time): the layout, title and width per look, the button swap and the status colours.
#include "App/ViewModels/UpdatesTestSupport.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Ui/Command.h"
#include "Views/AboutWindow.h"
#include "Views/ChildWindowFactory.h"
#include "common/settle/Settle.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::UpdatesHarness;

// The ink of a label: its pixel that differs most from the window's background.
QColor LabelInk(QWidget* window, const QLabel* label)
{
    // The window is grabbed, not the label, so that the picture includes the background painted
    // behind the text. mapTo turns the label's corner into window coordinates, which also works
    // when the label is nested in a layout page.
    const QImage image = window->grab(QRect(label->mapTo(window, QPoint(0, 0)), label->size())).toImage();
    // The top-left pixel stands for the background, which holds as long as no glyph reaches into
    // that corner.
    const QColor background = image.pixelColor(0, 0);
    QColor ink = background;
    // Starting below zero lets the first pixel win even at distance 0, so a blank label yields the
    // background colour.
    int farthest = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The sum of the channel differences runs from 0 to 765. Black on white scores 765 and
            // a half-covered edge pixel of value 128 scores 3 × 127 = 381, so the core of a stroke
            // wins over its smoothed edges.
            const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                                 + std::abs(c.blue() - background.blue());
            if (distance > farthest) {
                farthest = distance;
                ink = c;
            }
        }
    }
    return ink;
}

bool CloseColours(const QColor& a, const QColor& b)
{
    // Thin smoothed text may not reach the full brush colour, hence the margin of 48 in each
    // channel. A difference of 40, 25 and 16 passes; one of 49 in a single channel does not.
    return std::abs(a.red() - b.red()) <= 48 && std::abs(a.green() - b.green()) <= 48 && std::abs(a.blue() - b.blue()) <= 48;
}

// An ordinary class rather than a GoogleTest fixture, so that one test can build and tear down a
// window for several looks in a loop.
class AboutWindowTest
{
public:
    explicit AboutWindowTest(PlatformStyle look)
        : m_theme(PlatformTheme::Resolve(look, std::nullopt))
    {
        // Fixes the light theme before the window is made, so the colours compared later do not
        // depend on the desktop's setting.
        m_theme.SetPreference(ThemePreference::Light);
        Owner.resize(1000, 700);
        Owner.show();
        // The owner has to be on screen first, because the window's position is later compared
        // with the owner's.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Owner));
        Window = ChildWindowFactory::Standard().AboutWindow(Updates.Model.get(), look, &Owner);
        // open() shows the dialog modally and returns at once; exec() would block here until it
        // was closed.
        Window->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
        test::Settle();
    }
    ~AboutWindowTest()
    {
        // The bindings let go of the model while both the window and the model still exist.
        // Deleting the window next also takes it out of Owner's children, so Owner does not delete
        // it again. This relies on closing the dialog only hiding it.
        SetDataContext(Window, nullptr);
        delete Window;
    }

    template <typename T = QWidget>
    T* Named(const QString& name) const
    {
        T* found = Window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Asks whether the widget would show if the window did. A child of the hidden layout counts as
    // not shown, and the result does not depend on the window itself being on screen.
    bool Shown(const QString& name) const { return Named(name)->isVisibleTo(Window); }
    QColor Color(QStringView key) { return m_theme.Registry().Color(key); }

    // Declared before Owner, so it is destroyed after it and the model outlives the widgets.
    UpdatesHarness Updates;
    QWidget Owner;
    QDialog* Window = nullptr;

private:
    AppTheme m_theme;
};

TEST(AboutWindowTests, EachLookHasItsLayoutTitleAndWidth)
{
    struct Row
    {
        PlatformStyle look;
        const char* title;
        int width;
        bool tabbed;
    };
    // Windows and Mac share the fixed 420-wide compact layout, called MacLayout. Only Kde has
    // tabs, the wider window and the application name after the title.
    const Row rows[] = {
        {PlatformStyle::Windows, "About Velmor", 420, false},
        {PlatformStyle::Mac, "About Velmor", 420, false},
        {PlatformStyle::Kde, "About Velmor — Velmor", 640, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        AboutWindowTest test(row.look);
        QDialog& window = *test.Window;
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(window.width(), row.width);
        EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
        EXPECT_TRUE(window.isModal() || window.windowModality() != Qt::NonModal);
        // Both layouts exist in each window and one of them is hidden, which is why names from
        // either can be looked up whatever the look.
        EXPECT_EQ(test.Shown(QStringLiteral("MacLayout")), !row.tabbed);
        EXPECT_EQ(test.Shown(QStringLiteral("KdeLayout")), row.tabbed);
        // As tall as the shown layout.
        const QWidget* shown = test.Named(QLatin1String(row.tabbed ? "KdeLayout" : "MacLayout"));
        EXPECT_EQ(window.height(), shown->height());
        EXPECT_GE(shown->height(), shown->minimumSizeHint().height());
        // Centred on its owner.
        EXPECT_LE(std::abs(window.frameGeometry().center().x() - test.Owner.frameGeometry().center().x()), 2);

        // Each layout has its own version label, so two are found although only one is visible,
        // and both must carry the same text.
        const QStringList versions = [&] {
            QStringList texts;
            for (const QLabel* label : window.findChildren<QLabel*>(QStringLiteral("VersionText")))
                texts.append(label->text());
            return texts;
        }();
        EXPECT_EQ(versions, (QStringList{QStringLiteral("Version 1.4.0 (abc1234)"), QStringLiteral("Version 1.4.0 (abc1234)")}));
        EXPECT_EQ(test.Named<QLabel>(QStringLiteral("MacStatus"))->text(), QStringLiteral("Not checked yet"));
        EXPECT_EQ(test.Named<QLabel>(QStringLiteral("KdeStatus"))->text(), QStringLiteral("Not checked yet"));
        if (row.tabbed) {
            auto* tabs = test.Named<QTabWidget>(QStringLiteral("KdeTabs"));
            EXPECT_EQ(tabs->tabText(0), QStringLiteral("About"));
            EXPECT_EQ(tabs->tabText(1), QStringLiteral("Components"));
            EXPECT_EQ(test.Window->findChildren<QWidget*>(QStringLiteral("ComponentRow")).size(), 5);
            EXPECT_EQ(test.Named<QLabel>(QStringLiteral("UpdatesSource"))->text(),
                      QStringLiteral("Stable channel, from downloads.velmor.example"));
            // The close button rejects the dialog, which hides it without deleting it, so the
            // reference can still be read afterwards.
            test.Named<QPushButton>(QStringLiteral("CloseButton"))->click();
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(window.result(), int(QDialog::Rejected));
        }
    }
}

TEST(AboutWindowTests, TheButtonsAndTheStatusFollowTheCheck)
{
    // The Windows look covers the compact layout, which Mac shares, and Kde covers the tabbed one.
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Kde}) {
        SCOPED_TRACE(static_cast<int>(look));
        AboutWindowTest test(look);
        const bool tabbed = look == PlatformStyle::Kde;
        const QString check = QLatin1String(tabbed ? "KdeCheckButton" : "AboutCheckButton");
        const QString download = QLatin1String(tabbed ? "KdeDownloadButton" : "AboutDownloadButton");
        auto* status = test.Named<QLabel>(QLatin1String(tabbed ? "KdeStatus" : "MacStatus"));
        EXPECT_TRUE(test.Shown(check));
        EXPECT_FALSE(test.Shown(download));
        // Taken before any check has run, as the uncoloured reference for the comparisons further
        // down.
        const QColor caption = LabelInk(test.Window, status);

        // Holding keeps the service from answering, so the state in between can be observed. It
        // has to be set before the click, or the check could finish before the test looks.
        test.Updates.Service->Holding = true;
        test.Updates.Service->Answer = test::Release(QStringLiteral("1.5.0"));
        test.Named<QPushButton>(check)->click();
        test::Settle();
        EXPECT_EQ(status->text(), QStringLiteral("Checking for updates…"));
        // The button is disabled while a check runs, so a second click cannot start another.
        EXPECT_FALSE(test.Named<QPushButton>(check)->isEnabled());

        test.Updates.Service->Release();
        test::Settle();
        EXPECT_EQ(status->text(), QStringLiteral("Velmor 1.5.0 is available"));
        EXPECT_TRUE(test.Shown(download));
        EXPECT_EQ(test.Shown(check), tabbed) << "the compact layout swaps its check button for the download";
        if (tabbed) {
            EXPECT_TRUE(CloseColours(LabelInk(test.Window, status), caption)) << "the tabbed status is not coloured";
        } else {
            EXPECT_TRUE(CloseColours(LabelInk(test.Window, status), test.Color(u"AccentBrush")));
        }

        test.Named<QPushButton>(download)->click();
        test::Settle();
        // The harness records the address it is asked to open; exactly one entry shows that the
        // click opened it once.
        EXPECT_EQ(test.Updates.Opened, QStringList{QStringLiteral("https://velmor.example/download")});

        // The same version as the running 1.4.0 is not newer, so the outcome is "up to date" and
        // the download offer goes away again.
        test.Updates.Service->Answer = test::Release(QStringLiteral("1.4.0"));
        // The check is started through the harness because the compact layout has its check button
        // hidden at this point.
        test.Updates.Check(true);
        EXPECT_EQ(status->text(), QStringLiteral("Velmor is up to date"));
        EXPECT_TRUE(test.Shown(check));
        EXPECT_FALSE(test.Shown(download));
        if (!tabbed) {
            EXPECT_TRUE(CloseColours(LabelInk(test.Window, status), test.Color(u"InfoBarSuccessIcon")));
            // Puts the status back to idle, so the success colour must give way to the caption
            // colour measured at the start.
            test.Updates.Model->RemindLater();
            test::Settle();
            EXPECT_TRUE(CloseColours(LabelInk(test.Window, status), caption)) << "idle keeps the caption colour";
        }
    }
}

} // namespace
} // namespace velmor
