/*
 * Drives small widgets through real windows, key presses and mouse clicks, then compares what they
 * show, paint and signal with values taken from Qt's font metrics, palettes and geometry. Expected
 * widths are measured at run time, so the text tests hold whatever font the platform supplies.
 * Eliding and flow wrapping also run as parameter tables that probe both sides of a pixel
 * boundary. Tests that need a window on screen call Show first; the others read a widget or layout
 * that was never shown. The flyout tests share a fixture with a window, an anchor and a pop-up.
 */
#include "App/Controls/Widgets/DashedOutline.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/FlowLayout.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/Controls/Widgets/NullableSpinBox.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/RunsLabel.h"
#include "App/Controls/Widgets/TextMeasures.h"
#include "App/Controls/Widgets/ToggleSwitch.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "common/settle/Settle.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QtMath>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Returns void because gtest's ASSERT macros need that. A failure here leaves only this helper: it
// is recorded, but the calling test goes on.
void Show(QWidget& widget)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

// --- RunsLabel ---

TEST(RunsLabel, AnElidedLineCutsAtACharacterWithinTheRunThatOverflows)
{
    RunsLabel label;
    label.SetElided(true);
    label.SetRuns({{QStringLiteral("Ann")}, {QStringLiteral(" wants to merge ")}, {QStringLiteral("feature/long-branch-name"), false, QString(), 12}});
    const QFontMetricsF metrics(label.font());
    // The width is measured in the label's own font while the last run has a size of its own, so
    // the exact cut cannot be foretold. The checks therefore ask only for the whole leading runs,
    // an ellipsis at the end and a text shorter than the full one.
    label.setFixedWidth(qCeil(metrics.horizontalAdvance(QStringLiteral("Ann wants to merge feat\u2026"))) + 2);
    Show(label);
    const QString shown = label.DisplayedText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ann wants to merge "))) << shown.toStdString();
    EXPECT_LT(shown.size(), label.PlainText().size());
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026"))) << shown.toStdString();
    EXPECT_EQ(label.PlainText(), QStringLiteral("Ann wants to merge feature/long-branch-name"));
    EXPECT_EQ(label.minimumSizeHint().width(), 0) << "a layout may narrow it";

    // The line must be laid out again from the full runs; a label that kept only its cut text
    // could not get the rest back.
    label.setFixedWidth(2000);
    EXPECT_EQ(label.DisplayedText(), label.PlainText()) << "widened again, the whole line";
}

TEST(RunsLabel, AnElidedLineNeverDrawsPastItsWidth)
{
    // Runs in two sizes; at some widths "…" does not fit after the last whole run and the
    // cut moves back into it.
    RunsLabel label;
    label.SetElided(true);
    label.SetRuns({{QStringLiteral("Ann wants ")}, {QStringLiteral("feature/x"), false, QString(), 11}, {QStringLiteral(" \u00B7 ")},
                   {QStringLiteral("org/repo"), false, QString(), 16}});
    Show(label);
    // Read before any width is fixed, this is the width of the uncut line. The loop passes it by
    // two pixels to test both sides: if it were 200, width 199 must end in an ellipsis and width
    // 200 must not.
    const int whole = label.sizeHint().width();
    for (int width = 12; width <= whole + 2; ++width) {
        label.setFixedWidth(width);
        // QLabel's own hint is what its text needs as drawn.
        EXPECT_LE(label.QLabel::sizeHint().width(), width) << width << ": " << label.DisplayedText().toStdString();
        // An equality, not an implication: it also fails when a line that fits is cut for no
        // reason.
        EXPECT_EQ(label.DisplayedText().endsWith(QStringLiteral("\u2026")), width < whole) << width;
    }
}

TEST(RunsLabel, AnElidedLineIsCutAgainWhenItsFontGrows)
{
    RunsLabel label;
    label.SetElided(true);
    label.SetRuns({{QStringLiteral("Ann")}, {QStringLiteral(" wants to merge")}});
    // Four pixels more than the text needs, so the first check starts from an uncut line.
    label.setFixedWidth(qCeil(QFontMetricsF(label.font()).horizontalAdvance(label.PlainText())) + 4);
    Show(label);
    ASSERT_FALSE(label.text().contains(QStringLiteral("\u2026"))) << "the whole line fits";
    QFont larger = label.font();
    // QFont::pixelSize() is -1 for a font set in points, so the size really in use is read through
    // QFontInfo.
    larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
    // The fixed width stays the same, so no change of width can prompt the new cut; the font
    // change itself has to.
    label.setFont(larger);
    EXPECT_TRUE(label.text().contains(QStringLiteral("\u2026"))) << label.text().toStdString();
}

TEST(RunsLabel, ShowsMarkupInARunAsText)
{
    RunsLabel label;
    // The second run carries a quote and a comma in its third member. Pasted unescaped into
    // markup, the quote would end an attribute early and spill into the shown text.
    label.SetRuns({{QStringLiteral("<b>bold</b> & <a href='x'>link</a>"), true}, {QStringLiteral(" into "), false, QStringLiteral("Mono\",x"), 12}});
    EXPECT_EQ(label.DisplayedText(), QStringLiteral("<b>bold</b> & <a href='x'>link</a> into "));
    // DisplayedText is what the reader sees, text() is what QLabel was given, so raw tags are
    // looked for there. The check would also fail if the label wrote a plain <b> tag of its own.
    EXPECT_FALSE(label.text().contains(QStringLiteral("<b>"))) << label.text().toStdString();
    EXPECT_FALSE(label.text().contains(QStringLiteral("<a "))) << label.text().toStdString();
}

// --- ElidedLabel ---

struct ElideCase
{
    // Becomes the last part of the gtest name, so it may hold only letters, digits and
    // underscores.
    const char* Name;
    // The width, from the advance of a text with "…" after it, plus an adjustment.
    const char* WidthOf;
    int Adjust;
    const char* Shown;
};

class ElidedLabelTest : public testing::TestWithParam<ElideCase>
{
};

TEST_P(ElidedLabelTest, CutsAtTheLastWholeCharacterThatFits)
{
    const ElideCase& row = GetParam();
    ElidedLabel label;
    label.SetText(QStringLiteral("alpha beta"));
    const QFontMetrics metrics = label.fontMetrics();
    // Measuring in the label's own font keeps the rows valid for other fonts. The width of "alph…"
    // exactly allows that cut; with Adjust at -1 the same text is one pixel too wide and "alp…" is
    // expected.
    label.setFixedWidth(metrics.horizontalAdvance(QString::fromUtf8(row.WidthOf)) + row.Adjust);
    EXPECT_EQ(label.DisplayedText(), QString::fromUtf8(row.Shown));
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, ElidedLabelTest,
    testing::Values(ElideCase{"the_whole_text_fits", "alpha beta", 0, "alpha beta"},
                    ElideCase{"exactly_a_cut_inside_a_word", "alph\u2026", 0, "alph\u2026"},
                    ElideCase{"one_pixel_short_of_that_cut", "alph\u2026", -1, "alp\u2026"},
                    ElideCase{"room_for_the_ellipsis_only", "\u2026", 0, "\u2026"}),
    [](const testing::TestParamInfo<ElideCase>& info) { return info.param.Name; });

TEST(ElidedLabel, NeverSplitsACharacterMadeOfTwoCodeUnits)
{
    // Each emoji takes two UTF-16 units, so the text is 4 + 3 * 2 = 10 units long. Keeping 2, 5 or
    // 8 units would leave a high surrogate without its partner.
    const QString text = QStringLiteral("a\U0001F600b\U0001F600c\U0001F600d");
    const QFontMetrics metrics(QApplication::font());
    // Steps through each pixel width from zero, so every cut position the font allows is met.
    for (int width = 0; width <= metrics.horizontalAdvance(text); ++width) {
        const QString shown = ElidedLabel::Elide(text, metrics, width);
        // The ellipsis is a single code unit, so chopping one leaves the kept text. Nothing may be
        // left at small widths, hence the isEmpty() test before back().
        const QString kept = shown.endsWith(QChar(0x2026)) ? shown.chopped(1) : shown;
        ASSERT_TRUE(kept.isEmpty() || !kept.back().isHighSurrogate()) << "width " << width;
        ASSERT_TRUE(text.startsWith(kept));
    }
}

// --- FlowLayout ---

struct FlowCase
{
    const char* Name;
    int Width;
    // One position for each of the four items the test adds; it is indexed without a bounds check,
    // so a row must list all four.
    std::vector<QPoint> Positions;
    int Height;
};

class FlowLayoutTest : public testing::TestWithParam<FlowCase>
{
};

TEST_P(FlowLayoutTest, WrapsItemsThatCrossTheRightEdge)
{
    const FlowCase& row = GetParam();
    QWidget host;
    auto* flow = new FlowLayout(&host, 6, 4);
    // Margins would shift each expected position and add to the height.
    flow->setContentsMargins(0, 0, 0, 0);
    std::vector<QWidget*> items;
    for (int i = 0; i < 4; ++i) {
        auto* item = new QWidget;
        item->setFixedSize(50, 20);
        flow->addWidget(item);
        items.push_back(item);
    }
    // The height is asked for before any geometry is set, as a parent layout would do. Two lines
    // give 20 + 4 + 20 = 44, and four give 4 * 20 + 3 * 4 = 92.
    EXPECT_EQ(flow->heightForWidth(row.Width), row.Height);
    // Sets the geometry directly, so the items are placed without showing the host or running the
    // event loop.
    flow->setGeometry(QRect(0, 0, row.Width, row.Height));
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i]->pos(), row.Positions[i]) << "item " << i;
}

// Four items need 4 * 50 + 3 * 6 = 218 pixels, so 218 holds them all and 217 pushes the last one
// down. Two need exactly 106. At 30 no item fits, and each still gets a line of its own.
INSTANTIATE_TEST_SUITE_P(Widgets, FlowLayoutTest,
                         testing::Values(FlowCase{"all_on_one_line", 218, {{0, 0}, {56, 0}, {112, 0}, {168, 0}}, 20},
                                         FlowCase{"three_then_one", 217, {{0, 0}, {56, 0}, {112, 0}, {0, 24}}, 44},
                                         FlowCase{"two_per_line", 106, {{0, 0}, {56, 0}, {0, 24}, {56, 24}}, 44},
                                         FlowCase{"narrower_than_an_item", 30, {{0, 0}, {0, 24}, {0, 48}, {0, 72}}, 92}),
                         [](const testing::TestParamInfo<FlowCase>& info) { return info.param.Name; });

TEST(FlowLayout, InsertsAtAnIndex)
{
    QWidget host;
    auto* flow = new FlowLayout(&host);
    auto* first = new QWidget;
    auto* second = new QWidget;
    flow->addWidget(first);
    flow->InsertWidget(0, second);
    EXPECT_EQ(flow->itemAt(0)->widget(), second);
    EXPECT_EQ(flow->itemAt(1)->widget(), first);
    // Inserting must adopt the widget as addWidget does; without a parent it would be a separate
    // window that nobody deletes.
    EXPECT_EQ(second->parentWidget(), &host);
}

// --- ToggleSwitch ---

TEST(ToggleSwitch, AClickMovesTheKnobAndFillsTheTrack)
{
    ToggleSwitch toggle(QStringLiteral("Wrap lines"));
    toggle.resize(toggle.sizeHint());
    Show(toggle);
    // Both knob positions are kept so that each image can be sampled at both: one point shows the
    // knob, the other the track it has left or not yet reached. Nothing waits after the click, so
    // the new look must be there at once.
    const QPoint offKnob = toggle.KnobRect().center();
    const QImage off = toggle.grab().toImage();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    const QPoint onKnob = toggle.KnobRect().center();
    EXPECT_GT(onKnob.x(), offKnob.x());
    const QImage on = toggle.grab().toImage();
    const QPalette palette = toggle.palette();
    EXPECT_EQ(off.pixel(offKnob), ToggleSwitch::OffColor(palette, QPalette::Active).rgb());
    EXPECT_EQ(off.pixel(onKnob), palette.color(QPalette::Base).rgb());
    EXPECT_EQ(on.pixel(onKnob), palette.color(QPalette::HighlightedText).rgb());
    EXPECT_EQ(on.pixel(offKnob), palette.color(QPalette::Highlight).rgb());
}

// Off, the knob must show against its track in every look's light and dark theme.
TEST(ToggleSwitch, AnOffKnobStandsOutFromItsTrackInEveryTheme)
{
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde}) {
        for (const ThemePreference preference : {ThemePreference::Light, ThemePreference::Dark}) {
            // Tens give the look and units the preference, so a failure names its combination.
            SCOPED_TRACE(static_cast<int>(look) * 10 + static_cast<int>(preference));
            // The theme is not handed to the toggle, so it can reach it only through
            // application-wide state. That is why the preference is set before the toggle is
            // built.
            AppTheme theme(PlatformTheme::Resolve(look, std::nullopt));
            theme.SetPreference(preference);
            ToggleSwitch toggle;
            toggle.resize(toggle.sizeHint());
            Show(toggle);
            const QImage off = toggle.grab().toImage();
            const QRect knob = toggle.KnobRect();
            const int knobGray = qGray(off.pixel(knob.center()));
            // Samples the track at the end away from the off knob, half a knob and two pixels in
            // from the right edge. With a right edge of 35 and a knob 14 wide that is x = 35 - 7 -
            // 2 = 26.
            const int trackGray = qGray(off.pixel(toggle.TrackRect().right() - knob.width() / 2 - 2, knob.center().y()));
            EXPECT_GT(std::abs(knobGray - trackGray), 48) << knobGray << " on " << trackGray;
        }
    }
}

// --- DashedOutline ---

TEST(DashedOutline, DrawsADashedLineAroundAnEmptyInside)
{
    QWidget window;
    window.setAutoFillBackground(true);
    // The outline inherits this white palette, so pixels it does not draw come out light.
    window.setPalette(QPalette(Qt::white));
    auto* outline = new DashedOutline(&window);
    outline->SetColor(Qt::black);
    // Square corners keep the top edge straight along pixel row 0, which is the row sampled below.
    outline->SetRadius(0);
    outline->setGeometry(10, 10, 60, 30);
    window.resize(80, 50);
    Show(window);
    const QImage image = outline->grab().toImage();
    int dark = 0;
    int light = 0;
    // Takes 56 samples, leaving out two pixels at each corner. The two limits together accept 21
    // to 45 dark ones, which neither a solid line nor a missing one gives.
    for (int x = 2; x < 58; ++x)
        (qGray(image.pixel(x, 0)) < 128 ? dark : light) += 1;
    EXPECT_GT(dark, 20) << "the top edge is drawn";
    EXPECT_GT(light, 10) << "with gaps";
    EXPECT_EQ(image.pixel(30, 15), qRgb(255, 255, 255)) << "the inside is left alone";
}

// --- NullableSpinBox ---

TEST(NullableSpinBox, AnEmptyBoxMeansNoValue)
{
    NullableSpinBox spin;
    spin.SetRange(0, 99);
    Show(spin);
    // Attached after the range is set, so only the edits below are counted.
    QSignalSpy changed(&spin, &NullableSpinBox::ValueChanged);
    EXPECT_EQ(spin.Value(), std::nullopt);

    QTest::keyClicks(&spin, QStringLiteral("12"));
    EXPECT_EQ(spin.Value(), 12);
    QTest::keyClick(&spin, Qt::Key_Backspace);
    QTest::keyClick(&spin, Qt::Key_Backspace);
    EXPECT_EQ(spin.Value(), std::nullopt);
    // Each keystroke that changes the value reports once: 1, 12, back to 1, then an invalid
    // QVariant for the emptied box.
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(changed[0][0].value<QVariant>(), QVariant(1));
    EXPECT_EQ(changed[1][0].value<QVariant>(), QVariant(12));
    EXPECT_EQ(changed[2][0].value<QVariant>(), QVariant(1));
    EXPECT_FALSE(changed[3][0].value<QVariant>().isValid());

    QTest::keyClick(&spin, Qt::Key_Up); // from nothing to 0, then on
    EXPECT_EQ(spin.Value(), 0);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 1);
    // A value set from code is brought into the range, here from 150 to 99, whereas a typed one
    // beyond it is refused.
    spin.SetValue(150);
    EXPECT_EQ(spin.Value(), 99);
    EXPECT_EQ(spin.text(), QStringLiteral("99"));
    spin.SetValueVariant(QVariant());
    EXPECT_EQ(spin.text(), QString());
}

TEST(NullableSpinBox, RefusesWhatIsNotANumberInRange)
{
    NullableSpinBox spin;
    spin.SetRange(10, 50);
    Show(spin);
    // Both keys are refused: x is no digit, and 9 is below 10 and could only grow to 90 or more,
    // past the limit of 50.
    QTest::keyClicks(&spin, QStringLiteral("x9"));
    EXPECT_EQ(spin.text(), QString());
    QTest::keyClicks(&spin, QStringLiteral("1"));
    EXPECT_EQ(spin.Value(), std::nullopt) << "1 is on the way to 10..19";
    QTest::keyClicks(&spin, QStringLiteral("5"));
    EXPECT_EQ(spin.Value(), 15);
    QTest::keyClicks(&spin, QStringLiteral("0"));
    EXPECT_EQ(spin.Value(), 15) << "150 is out of range";
}

// --- OneWayToggle ---

TEST(OneWayToggle, AClickReportsButDoesNotFlipTheState)
{
    OneWayToggle toggle(QStringLiteral("Bold"));
    Show(toggle);
    QSignalSpy clicked(&toggle, &QAbstractButton::clicked);
    // Kept apart from clicked, because a toggle that flipped and then flipped back would end in
    // the right state but leave extra toggled signals.
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(toggle.isChecked());
    toggle.setChecked(true);
    // Repeats the check from the checked state and by keyboard, so neither the direction nor the
    // input device matters.
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 1) << "only the owner's change";
}

// --- Flyout ---

class FlyoutTest : public testing::Test
{
protected:
    // Builds the widgets without showing them; each test shows the window before it opens the
    // flyout.
    FlyoutTest()
    {
        m_window.resize(300, 200);
        m_anchor = new QWidget(&m_window);
        m_anchor->setGeometry(20, 30, 80, 24);
        m_flyout = new Flyout(&m_window);
        auto* layout = new QVBoxLayout(m_flyout);
        layout->addWidget(new QLineEdit);
        m_flyout->setFixedSize(120, 60);
    }

    // Owns the anchor and the flyout as their Qt parent, so the raw pointers below must not be
    // deleted.
    QWidget m_window;
    QWidget* m_anchor;
    Flyout* m_flyout;
};

TEST_F(FlyoutTest, OpensBelowItsAnchor)
{
    Show(m_window);
    m_flyout->ShowAt(m_anchor);
    EXPECT_TRUE(m_flyout->isVisible());
    // The anchor is 24 high, so its local point (0, 24) is just under its left corner. The
    // comparison is in global coordinates because the two widgets do not share a local origin.
    EXPECT_EQ(m_flyout->mapToGlobal(QPoint(0, 0)), m_anchor->mapToGlobal(QPoint(0, 24)));
    EXPECT_EQ(QApplication::activePopupWidget(), m_flyout);
}

TEST_F(FlyoutTest, EscapeClosesIt)
{
    Show(m_window);
    QSignalSpy closed(m_flyout, &Flyout::Closed);
    m_flyout->ShowAt(m_anchor);
    // The key goes to the field inside, where the focus would be, and must still close the flyout
    // around it.
    QTest::keyClick(m_flyout->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_FALSE(m_flyout->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(FlyoutTest, AClickOutsideClosesIt)
{
    Show(m_window);
    m_flyout->ShowAt(m_anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_flyout));
    // Mouse input goes to the open pop-up; a press outside it closes it.
    QTest::mouseClick(m_flyout, Qt::LeftButton, {}, QPoint(-50, 100));
    // The point (-50, 100) lies left of the flyout and below its 60 pixels of height.
    EXPECT_FALSE(m_flyout->isVisible());
}

} // namespace
} // namespace velmor

namespace velmor {
namespace {

TEST(TextMeasuresTest, KeptMeasuresAreTheFontMetricsOwnForEachFontAndText)
{
    QFont small = QApplication::font();
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(20);
    // Bold differs from small in weight alone, so a cache keyed by family and size would return
    // the wrong measure.
    QFont bold = small;
    bold.setWeight(QFont::Bold);
    const QString texts[] = {QStringLiteral("Ann"), QString(), QStringLiteral("two\nlines"), QStringLiteral("tab\there"),
                             QStringLiteral("\u2726 \u0391\u0392\u0393")};
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
    // Twice round, so that the second asks get what the first kept, and a text kept in one
    // font is never the answer for another.
    for (int round = 0; round < 2; ++round) {
        for (const QFont& font : {small, large, bold}) {
            for (const QString& text : texts) {
                SCOPED_TRACE(testing::Message() << text.toStdString() << " " << font.pixelSize() << " " << font.weight());
                // Built afresh at each step, so the expected values never come from what
                // TextMeasures kept.
                const QFontMetrics metrics(font);
                EXPECT_EQ(TextMeasures::HorizontalAdvance(font, text), metrics.horizontalAdvance(text));
                EXPECT_EQ(TextMeasures::BoundingRect(font, QSize(2000, 2000), flags, text), metrics.boundingRect(0, 0, 2000, 2000, flags, text));
                // Same font and text as above with another box and other flags, so an answer kept
                // without regard to those would show up here.
                EXPECT_EQ(TextMeasures::BoundingRect(font, QSize(40, 40), Qt::TextWordWrap, text),
                          metrics.boundingRect(0, 0, 40, 40, Qt::TextWordWrap, text));
            }
        }
    }
}

} // namespace
} // namespace velmor
