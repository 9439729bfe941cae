// The section rail over a real document of the in-memory service: empty without a pull
// request, one checked button, the badges, both orientations and clicks, and its pixels.
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/PullRequestTestSupport.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "Views/Parts/NavRailView.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "gui/ThemeTestRegistry.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;
using test::PullRequestHarness;

// Kept in the order of the buttons on the rail: the layout test measures the step from one entry
// to the next, and Checked() reports in this order.
constexpr ReviewSection Sections[] = {ReviewSection::Overview, ReviewSection::Files, ReviewSection::Updates, ReviewSection::Commits,
                                      ReviewSection::Threads};

// Pull request 7 with one active thread on a.txt, in a shown rail.
class NavRailViewTest : public testing::Test
{
protected:
    // The thread is put into the provider's entry before a test opens the pull request. The rail
    // is shown with a document that has no pull request yet; tests that need one call h.Open
    // themselves.
    NavRailViewTest()
    {
        h.Provider->EntryOf(7).Threads = {{QStringLiteral("ta"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0},
                                           ThreadStatus::Active, {{QStringLiteral("c1"), {QStringLiteral("ann"), QStringLiteral("Ann")},
                                                                   QStringLiteral("Why?"), {}, false}}}};
        SetDataContext(&rail, &document);
        rail.show();
        DocumentHarness::SettleAll();
    }

    // Takes the document away from the rail while both still exist, ahead of the destruction of
    // the members.
    ~NavRailViewTest() override { SetDataContext(&rail, nullptr); }

    // Collects the checked buttons in a list instead of stopping at the first, so that two checked
    // buttons, or none, fail against a list of one.
    QList<ReviewSection> Checked() const
    {
        QList<ReviewSection> checked;
        for (ReviewSection section : Sections) {
            if (rail.Button(section)->isChecked())
                checked.append(section);
        }
        return checked;
    }

    // Settles after the click, so the document's section and the buttons can be compared right
    // after the call.
    void Click(ReviewSection section)
    {
        QTest::mouseClick(rail.Button(section), Qt::LeftButton);
        DocumentHarness::SettleAll();
    }

    // Must stay ahead of document, whose initializer calls it.
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    NavRailView rail;
};

TEST_F(NavRailViewTest, IsEmptyWithoutAPullRequestAndChecksTheShownSection)
{
    EXPECT_FALSE(rail.Items()->isVisible()) << "no pull request yet";
    h.Open(document);
    ASSERT_TRUE(rail.Items()->isVisible());
    EXPECT_EQ(Checked(), QList<ReviewSection>{ReviewSection::Files}) << "a pull request opens on its files";

    // A plain checkable button would uncheck on a second click. Here the section has not changed,
    // so the button must stay checked.
    Click(ReviewSection::Files);
    EXPECT_EQ(document.Section(), ReviewSection::Files) << "the shown section, clicked again, stays";
    EXPECT_EQ(Checked(), QList<ReviewSection>{ReviewSection::Files});
    // Files is left out because it is the section shown at this point, so the clicks below all
    // lead to a different section.
    for (ReviewSection section : {ReviewSection::Threads, ReviewSection::Overview, ReviewSection::Commits, ReviewSection::Updates}) {
        Click(section);
        EXPECT_EQ(document.Section(), section);
        EXPECT_EQ(Checked(), QList<ReviewSection>{section});
    }
    EXPECT_EQ(rail.Button(ReviewSection::Threads)->accessibleName(), QStringLiteral("Threads"));
}

TEST_F(NavRailViewTest, BadgesCountFilesAndActiveThreadsAndHideAtZeroUpdates)
{
    h.Open(document);
    QLabel* files = rail.Badge(ReviewSection::Files);
    QLabel* updates = rail.Badge(ReviewSection::Updates);
    QLabel* threads = rail.Badge(ReviewSection::Threads);
    ASSERT_TRUE(files && updates && threads);
    // Makes sure the seeded thread was loaded, so that the "1" expected on the badge stands for a
    // real count.
    ASSERT_EQ(document.PullRequest()->Comments()->ActiveThreadCount(), 1);
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(files->text(), QString::number(document.Files()->Count()));
    EXPECT_FALSE(updates->isVisible()) << "no update since the user's vote";
    EXPECT_TRUE(threads->isVisible());
    EXPECT_EQ(threads->text(), QStringLiteral("1"));
    // A section without a count has no badge at all, so callers of Badge() must expect null.
    EXPECT_EQ(rail.Badge(ReviewSection::Commits), nullptr);

    // No file matches, so the count drops to 0. The files badge must stay and show it, whereas the
    // updates badge hides at zero.
    document.Files()->SetFilter(QStringLiteral("no such file"));
    DocumentHarness::SettleAll();
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(files->text(), QString::number(document.Files()->Count())) << "0 files listed still shows";

    // Iterations after the reviewed one count as updates: of 1, 2 and 3, the last two remain,
    // which gives the badge its 2.
    document.PullRequest()->SetReviewedIteration(1);
    DocumentHarness::SettleAll();
    EXPECT_TRUE(updates->isVisible()) << "iterations 2 and 3 came after the vote";
    EXPECT_EQ(updates->text(), QStringLiteral("2"));
}

// Stands outside the fixture because the fixture's constructor seeds an active thread, while here
// the one thread has to be resolved before the pull request opens.
TEST(NavRailViewResolved, TheThreadsBadgeHidesWhileEveryThreadIsResolved)
{
    PullRequestHarness h;
    h.Provider->EntryOf(7).Threads = {{QStringLiteral("ta"), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0},
                                       ThreadStatus::Resolved, {{QStringLiteral("c1"), {QStringLiteral("ann"), QStringLiteral("Ann")},
                                                                 QStringLiteral("Why?"), {}, false}}}};
    DocumentViewModel& document = h.NewDocument();
    NavRailView rail;
    SetDataContext(&rail, &document);
    rail.show();
    h.Open(document);
    DocumentHarness::SettleAll();
    // A badge in a hidden rail is not visible either, so the check below means something only once
    // the items show.
    ASSERT_TRUE(rail.Items()->isVisible());
    EXPECT_FALSE(rail.Badge(ReviewSection::Threads)->isVisible());
    SetDataContext(&rail, nullptr);
}

TEST_F(NavRailViewTest, LaysTheButtonsOutInAColumnOrARow)
{
    h.Open(document);
    rail.adjustSize();
    const auto places = [&] {
        QList<QPoint> points;
        for (ReviewSection section : Sections)
            points.append(rail.Button(section)->pos());
        return points;
    };
    // Both orientations are set on the same rail, so the second pass also checks that a row turns
    // back into a column.
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        rail.SetOrientation(orientation);
        DocumentHarness::SettleAll();
        const QList<QPoint> points = places();
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPoint step = points[i] - points[i - 1];
            // A button is 40 by 36, as checked below, and the gap is 4: 40 + 4 = 44 across in a
            // row, 36 + 4 = 40 down in a column. The other coordinate must not move.
            EXPECT_EQ(step, orientation == Qt::Horizontal ? QPoint(44, 0) : QPoint(0, 40)) << i;
        }
        EXPECT_EQ(rail.Button(ReviewSection::Files)->size(), QSize(40, 36));
    }
}

TEST(NavRailViewPixels, TheCheckedButtonTakesTheSelectionFillAndABadgeTheAccent)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    NavRailView rail;
    SetDataContext(&rail, &document);
    rail.show();
    // A pull request opens on its files, so the Files button is checked and Overview is not, as
    // the pixel comparison needs.
    h.Open(document);
    DocumentHarness::SettleAll();
    for (const ThemePreference variant : {ThemePreference::Light, ThemePreference::Dark}) {
        SCOPED_TRACE(variant == ThemePreference::Light ? "light" : "dark");
        theme.SetPreference(variant);
        DocumentHarness::SettleAll();
        const QImage image = rail.grab().toImage();
        const ResourceRegistry& registry = theme.Registry();
        const QWidget* files = rail.Button(ReviewSection::Files);
        // The fill is translucent: over what the unchecked Overview button shows there.
        const QWidget* overview = rail.Button(ReviewSection::Overview);
        // The same offset inside both buttons, near the lower left corner of their 40 by 36 area,
        // so the two pixels differ by the fill alone.
        const QColor under = image.pixelColor(overview->mapTo(&rail, QPoint(6, 30)));
        const QColor fill = registry.Color(u"SelectionFillBrush");
        const QColor checked = image.pixelColor(files->mapTo(&rail, QPoint(6, 30)));
        // Source-over blending of one channel: with an alpha of 0.25, a fill of 200 over 100 gives
        // 0.25 * 200 + 0.75 * 100 = 125. The tolerance of 2 below absorbs rounding in the
        // painting.
        const auto blend = [&](int top, int bottom) { return qRound(fill.alphaF() * top + (1 - fill.alphaF()) * bottom); };
        EXPECT_NEAR(checked.red(), blend(fill.red(), under.red()), 2);
        EXPECT_NEAR(checked.green(), blend(fill.green(), under.green()), 2);
        EXPECT_NEAR(checked.blue(), blend(fill.blue(), under.blue()), 2);
        // With a fill of zero alpha the blend would equal the background and the three checks
        // above would pass, so the two colors must also differ.
        EXPECT_NE(checked, under);
        const QWidget* badge = rail.Badge(ReviewSection::Files);
        // Samples the middle of the badge one pixel below its top edge, away from the rounded
        // corners and above the digits. No blending is needed here, so the color must match
        // exactly.
        EXPECT_EQ(image.pixelColor(badge->mapTo(&rail, QPoint(badge->width() / 2, 1))), registry.Color(u"AccentBrush"));
    }
    SetDataContext(&rail, nullptr);
}

} // namespace
} // namespace velmor
