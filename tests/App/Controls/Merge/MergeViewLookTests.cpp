// What the merge panes paint: a band per row kind in light and dark, the gutter's numbers
// and markers, and what a missing colour gives.
#include "MergeViewTestSupport.h"

#include "App/Controls/Merge/MergePaneDrawing.h"
#include "App/Themes/ResourceKeys.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmor {
namespace {

using test::FindRow;

// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white. Alpha is ignored.
int Distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Whether the most strongly painted pixel of the area is `ink` laid over `background` at
// some coverage (antialiased glyph edges mix the two, in the direction of the ink).
bool InkedWith(const QImage& image, const QRect& area, QColor background, QColor ink)
{
    // Starting from the background means an unpainted area ends with a difference of zero. The
    // length test in the return then fails first, before anything is divided by zero.
    QColor strongest = background;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Distance(image.pixelColor(x, y), background) > Distance(strongest, background))
                strongest = image.pixelColor(x, y);
        }
    }
    const double painted[] = {double(strongest.red() - background.red()), double(strongest.green() - background.green()),
                              double(strongest.blue() - background.blue())};
    const double wanted[] = {double(ink.red() - background.red()), double(ink.green() - background.green()),
                             double(ink.blue() - background.blue())};
    // This compares directions through the cosine of the angle between two colour differences. On
    // white with ink (100, 100, 100), a half covered pixel (177, 177, 177) differs by -78 per
    // channel against -155, which gives a cosine of 1. A pure red pixel gives about 0.82 and is
    // refused. The length is compared squared, so the strongest pixel must lie more than 40 from
    // the background.
    double dot = 0, a = 0, b = 0;
    for (int i = 0; i < 3; ++i) {
        dot += painted[i] * wanted[i];
        a += painted[i] * painted[i];
        b += wanted[i] * wanted[i];
    }
    // Some coverage, and the same direction from the background.
    return a > 40 * 40 && dot / std::sqrt(a * b) > 0.95;
}

// Whether anything but `background` is painted in the area.
bool HasInk(const QImage& image, const QRect& area, QColor background)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The limit lets small shading differences pass: 20 on each channel sums to 60 and
            // does not yet count as ink.
            if (Distance(image.pixelColor(x, y), background) > 60)
                return true;
        }
    }
    return false;
}

struct Fixture
{
    // The registry is declared before the view because the view is built on it; members are
    // destroyed in reverse order, so the view goes first.
    std::unique_ptr<ResourceRegistry> registry;
    MergeView view;

    explicit Fixture(std::unique_ptr<ResourceRegistry> resources)
        : registry(std::move(resources))
        , view(*registry)
    {
        view.resize(1200, 900);
        view.show();
        view.SetMerge(test::EveryKind());
        // SettleView comes after the last change and before pixels are grabbed, here and after
        // every scroll below.
        test::SettleView();
    }

    // TryBrush gives null for a key the registry lacks, so this helper and Key are only for
    // colours known to be present. The test of a missing colour asks TryBrush directly.
    QColor Editor() const { return registry->TryBrush(ResourceKeys::EditorBackground)->color(); }
    QColor Key(QStringView key) const { return registry->TryBrush(key)->color(); }

    // Scrolls the row into view and grabs the pane's gutter; the rectangle is the row's.
    std::pair<QImage, QRect> GutterRow(MergePane& pane, int row)
    {
        view.SetScrollOffset(QPoint(0, pane.Editor().VisualTop(row)));
        test::SettleView();
        const QImage image = pane.Editor().MarginWidget()->grab().toImage();
        // The row's place is worked out from the offset the pane really has, not the one
        // requested. A row near the end may not reach the top: with its top at 700 and an offset
        // of 500 it is painted at 200.
        const int top = pane.Editor().VisualTop(row) - pane.Editor().ScrollOffset().y();
        return {image, QRect(0, top, MergePane::Gutter::Width, pane.Editor().LineHeight())};
    }
};

struct BandCase
{
    const char* Name;
    int Pane; // in the three-way layout: 0 ours, 1 result, 2 theirs
    MergeRowKind Kind;
    // Left empty for button and fold rows, where the row kind alone picks the row.
    std::optional<MergeCellKind> Cell;
    QStringView Key; // empty: no band
};

// It carries only the parameter. The test body makes its own Fixture, because it needs a new one
// for each theme.
class MergeBandTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(MergeBandTest, EachRowKindPaintsItsBandInLightAndDark)
{
    const BandCase& band = GetParam();
    for (ThemePreference variant : {ThemePreference::Light, ThemePreference::Dark}) {
        SCOPED_TRACE(int(variant));
        Fixture fixture(test::DiffRegistry(variant));
        MergePane& pane = *fixture.view.Panes()[static_cast<size_t>(band.Pane)];
        // The cell kind is looked up in the tested pane's own column, since the same row can be of
        // another kind in its neighbours.
        const int row = FindRow(*fixture.view.Model(), band.Kind, pane.Column(), band.Cell);
        ASSERT_GE(row, 0);
        fixture.view.SetScrollOffset(QPoint(0, pane.Editor().VisualTop(row)));
        test::SettleView();

        // A band may be translucent, so the expected colour is the band laid over the editor
        // background. Without a band it is that background itself.
        const QColor expected = band.Key.isEmpty() ? fixture.Editor() : test::Composited(fixture.Key(band.Key), fixture.Editor());
        // The sample lies four pixels from the right edge at half the line height, beyond the
        // reach of the fixture's short lines.
        const QColor painted = test::PixelAtRow(pane.Editor(), row);
        EXPECT_TRUE(test::Near(painted, expected)) << painted.name().toStdString() << " " << expected.name().toStdString();
        // The gutter carries the same band.
        const auto [gutter, rect] = fixture.GutterRow(pane, row);
        // One pixel in from the gutter's left edge, at the middle of the row.
        const QColor edge = gutter.pixelColor(1, rect.center().y());
        const QColor under = band.Key.isEmpty() ? fixture.Editor() : expected;
        EXPECT_TRUE(test::Near(edge, under)) << edge.name().toStdString();
    }
}

// The last argument turns each Name into the test's suffix, so names must be unique and made of
// characters that are valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MergeBandTest,
    ::testing::Values(BandCase{"ALineOursChangedInTheOursPane", 0, MergeRowKind::Lines, MergeCellKind::Ours, ResourceKeys::MergeOursBackground},
                      BandCase{"ALineTheirsChangedInTheTheirsPane", 2, MergeRowKind::Lines, MergeCellKind::Theirs,
                               ResourceKeys::MergeTheirsBackground},
                      BandCase{"AnUnresolvedConflictLineInTheResult", 1, MergeRowKind::Lines, MergeCellKind::Conflict,
                               ResourceKeys::MergeConflictBackground},
                      BandCase{"AResultLineThatAChangeSupplied", 1, MergeRowKind::Lines, MergeCellKind::Resolved,
                               ResourceKeys::MergeResultBackground},
                      BandCase{"TheButtonRowOfAConflict", 1, MergeRowKind::Actions, std::nullopt, ResourceKeys::MergeConflictBackground},
                      BandCase{"AFoldRow", 0, MergeRowKind::Fold, std::nullopt, ResourceKeys::DiffFoldBackground},
                      BandCase{"AnUnchangedLineHasNoBand", 0, MergeRowKind::Lines, MergeCellKind::Unchanged, QStringView()}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MergeGutterTest, TheOursPaneNumbersItsLinesAndTheResultPaneShowsOnlyMarkers)
{
    Fixture fixture(test::DiffRegistry());
    const MergeDisplayModel& model = *fixture.view.Model();
    MergePane& ours = *fixture.view.Panes()[0];
    MergePane& result = *fixture.view.Panes()[1];
    const QColor gutterText = fixture.Key(ResourceKeys::DiffGutterForeground);
    // Only the left edge and width of these two rectangles count; their height is 0 and the lambda
    // below takes the vertical part from the row. Numbers cover x 0 to 37 and markers 44 to 59.
    const QRect numbers(0, 0, 38, 0);
    const QRect markers(44, 0, 16, 0);
    // One pixel is cut from the top and bottom so that paint from the neighbouring rows is not
    // counted. A row 18 high is examined over 16.
    const auto in = [](const QRect& columns, const QRect& row) { return QRect(columns.left(), row.top() + 1, columns.width(), row.height() - 2); };

    const int unchanged = FindRow(model, MergeRowKind::Lines, MergeColumn::Ours, MergeCellKind::Unchanged);
    // The bindings are not const, because std::tie assigns the later grabs to them.
    auto [image, rect] = fixture.GutterRow(ours, unchanged);
    EXPECT_TRUE(InkedWith(image, in(numbers, rect), fixture.Editor(), gutterText));
    EXPECT_FALSE(HasInk(image, in(markers, rect), fixture.Editor()));

    const int resolved = FindRow(model, MergeRowKind::Lines, MergeColumn::Result, MergeCellKind::Resolved);
    std::tie(image, rect) = fixture.GutterRow(result, resolved);
    // The band is sampled from the grabbed gutter, so ink is judged against what lies under it and
    // not against the plain editor background.
    const QColor band = image.pixelColor(1, rect.center().y());
    EXPECT_FALSE(HasInk(image, in(numbers, rect), band));
    EXPECT_TRUE(InkedWith(image, in(markers, rect), band, fixture.Key(ResourceKeys::MergeResultForeground)));

    const int conflict = FindRow(model, MergeRowKind::Lines, MergeColumn::Result, MergeCellKind::Conflict);
    std::tie(image, rect) = fixture.GutterRow(result, conflict);
    EXPECT_TRUE(InkedWith(image, in(markers, rect), image.pixelColor(1, rect.center().y()), fixture.Key(ResourceKeys::MergeConflictForeground)));
}

TEST(MergeGutterTest, AMissingColourGivesNoBandAndAGreyMarker)
{
    // The look's keys without the merge colours.
    Fixture fixture(test::DiffRegistry(ThemePreference::Light, false));
    // This makes sure the key is truly absent; otherwise the fallback would not be what the test
    // looks at.
    ASSERT_EQ(fixture.registry->TryBrush(ResourceKeys::MergeResultForeground), nullptr);
    MergePane& result = *fixture.view.Panes()[1];
    const int resolved = FindRow(*fixture.view.Model(), MergeRowKind::Lines, MergeColumn::Result, MergeCellKind::Resolved);

    const auto [image, rect] = fixture.GutterRow(result, resolved);
    EXPECT_TRUE(test::Near(test::PixelAtRow(result.Editor(), resolved), fixture.Editor()));
    // The marker is still drawn, in the fallback colour, and straight on the editor background
    // since there is no band. The columns are the marker columns of the test above.
    EXPECT_TRUE(InkedWith(image, QRect(44, rect.top() + 1, 16, rect.height() - 2), fixture.Editor(), QColor::fromRgba(MissingMarkerRgba)));
}

} // namespace
} // namespace velmor
