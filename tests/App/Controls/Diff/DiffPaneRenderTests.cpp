/*
 * Renders real diffs offscreen and compares single pixels with colours worked out from the theme's
 * registry. The parameterised fixture runs under the light and the dark theme: Show builds a fresh
 * registry and view, lets the view settle, and the helpers then find a row by kind or by line and
 * sample it from a grab of the pane's viewport. Translucent tokens are composited in the order
 * they are painted, editor first, then line, then range or chip. The second fixture keeps one view
 * for its whole test and covers move notes, the colorizer's text formats and a theme switch on
 * live panes.
 */
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffColorizer.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Themes/ResourceKeys.h"

#include <QImage>
#include <QTextLine>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Composited;
using test::DiffOf;
using test::Lines;
using test::Near;

class DiffPaneRenderTest : public ::testing::TestWithParam<ThemePreference>
{
protected:
    // Replaces the registry and the view, so a test may call it twice, as the hatch test does.
    // Panes and editors taken from an earlier call are gone afterwards. Folding is switched on
    // before the diff is set, and settling comes last because the tests read geometry and pixels
    // straight away.
    void Show(const FileDiffPtr& diff, std::unique_ptr<ResourceRegistry> resources = nullptr)
    {
        // A test that needs missing or altered tokens hands in its own registry; otherwise the
        // theme comes from the test's parameter.
        registry = resources ? std::move(resources) : test::DiffRegistry(GetParam());
        view = std::make_unique<DiffView>(*registry);
        view->resize(900, 800);
        view->SetCollapseUnchanged(true);
        view->SetDiff(diff);
        view->show();
        test::SettleView();
    }

    DiffPane& Pane(int index) const { return *view->Panes().at(static_cast<size_t>(index)); }

    QImage Grab(int pane) const
    {
        RowTextArea& editor = Pane(pane).Editor();
        return editor.viewport()->grab().toImage();
    }

    // A pixel near the right end of a row, away from text and chips.
    QColor RowColour(int pane, int row) const
    {
        RowTextArea& editor = Pane(pane).Editor();
        const QImage image = Grab(pane);
        // VisualTop counts from the top of the document, so the scroll offset is taken off to get
        // a position in the viewport. Half a line height further down is the middle of the row.
        return image.pixelColor(image.width() - 3, editor.VisualTop(row) - editor.ScrollOffset().y() + editor.LineHeight() / 2);
    }

    QColor Token(QStringView key) const { return registry->Brush(key).color(); }
    QColor Editor() const { return registry->Brush(ResourceKeys::EditorBackground).color(); }

    int RowOf(int pane, DiffLineKind kind) const { return test::FirstRowOf(*Pane(pane).Rows(), kind); }

    // The row of a pane that shows `line` of its side.
    int RowOfLine(int pane, int line) const
    {
        const DiffPaneRows& rows = *Pane(pane).Rows();
        int row = 0;
        // Returns RowCount when no row shows the line, so a caller has to ask for a line that is
        // not folded away.
        while (row < rows.RowCount() && rows.Cell(row).Line != line)
            ++row;
        return row;
    }

    // A changed line's background on the editor, and a changed range's over that.
    QColor ChangedLineColour(int pane) const
    {
        // The left pane shows removed lines and the right pane added ones, so the pane's index
        // picks the token.
        return Composited(Token(pane == 0 ? ResourceKeys::DiffRemovedBackground : ResourceKeys::DiffAddedBackground), Editor());
    }
    QColor ChangedRangeColour(int pane) const
    {
        // The range is painted over the line's background, not over the bare editor, so the line's
        // composite is the base here.
        return Composited(Token(pane == 0 ? ResourceKeys::DiffRemovedHighlight : ResourceKeys::DiffAddedHighlight), ChangedLineColour(pane));
    }

    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<DiffView> view;
};

// 3 lines replaced by 1, side by side: removed rows facing an added row and fillers, a
// header over the run and folds before and after it.
FileDiffPtr KindsDiff()
{
    QStringList right = Lines(40);
    right.erase(right.begin() + 20, right.begin() + 23);
    right.insert(20, QStringLiteral("new"));
    return DiffOf(Lines(40), right);
}

TEST_P(DiffPaneRenderTest, EachRowKindHasItsColourOverTheEditorBackground)
{
    Show(KindsDiff());
    struct Case
    {
        int pane;
        DiffLineKind kind;
        QStringView token; // empty: the editor background
    };
    // Each kind is looked up in a pane where this diff has it. The added row exists on the right
    // only, the removed ones on the left only.
    const Case cases[] = {
        {0, DiffLineKind::Removed, ResourceKeys::DiffRemovedBackground},
        {1, DiffLineKind::Added, ResourceKeys::DiffAddedBackground},
        {0, DiffLineKind::Hunk, ResourceKeys::DiffHunkBackground},
        {0, DiffLineKind::Collapsed, ResourceKeys::DiffCollapsedBackground},
        {0, DiffLineKind::Unchanged, {}},
    };
    for (const Case& c : cases) {
        const int row = RowOf(c.pane, c.kind);
        // A missing row comes back as a negative number, and sampling the image there would say
        // nothing about the colour, so the test stops here.
        ASSERT_GE(row, 0) << EnumName(c.kind).toStdString();
        // An unchanged row paints no background of its own, so the bare editor colour is what must
        // show.
        const QColor expected = c.token.isEmpty() ? Editor() : Composited(Token(c.token), Editor());
        EXPECT_TRUE(Near(RowColour(c.pane, row), expected)) << EnumName(c.kind).toStdString() << " " << RowColour(c.pane, row).name().toStdString()
                                                            << " expected " << expected.name().toStdString();
    }
}

TEST_P(DiffPaneRenderTest, FillerRowsAreHatchedAndPlainlyFilledWithoutTheHatch)
{
    Show(KindsDiff());
    const int filler = RowOf(1, DiffLineKind::Filler);
    ASSERT_GE(filler, 0);
    RowTextArea& editor = Pane(1).Editor();
    const QImage image = Grab(1);
    // The view has just been built and stands at the top, so the document position is also the
    // position in the image.
    const int y = editor.VisualTop(filler) + editor.LineHeight() / 2;
    // Diagonal lines 7 pixels apart: along the row some pixels carry the line, most not.
    int lined = 0;
    // 70 pixels at a spacing of 7 cross about 10 lines. The lower bound of 8 proves that there is
    // a hatch, and the upper bound of 40 leaves room for lines wider than one pixel while ruling
    // out a solid fill.
    for (int x = 100; x < 170; ++x)
        lined += image.pixelColor(x, y) != Editor() ? 1 : 0;
    EXPECT_GE(lined, 8);
    EXPECT_LE(lined, 40);

    auto plain = test::DiffRegistry(GetParam());
    // The entry holds a string where a brush is expected, so the hatch cannot be had from the
    // registry and the row has to fall back to a plain fill.
    plain->SetOwnEntry(ResourceKeys::DiffEmptyHatch, QStringLiteral("not a brush"));
    // The expected colour is worked out before the registry is moved into Show, as the local
    // pointer is empty after that.
    const QColor filled = Composited(plain->Brush(ResourceKeys::DiffFillerBackground).color(), plain->Brush(ResourceKeys::EditorBackground).color());
    Show(KindsDiff(), std::move(plain));
    // The row number from the first view still holds, because the same diff under the same
    // settings gives the same rows.
    EXPECT_TRUE(Near(RowColour(1, filler), filled));
}

TEST_P(DiffPaneRenderTest, MissingTokensFallBack)
{
    // The registry is built without the diff tokens here. Foregrounds then take fixed colours that
    // are the same in both themes, while line backgrounds become null.
    Show(KindsDiff(), test::DiffRegistry(GetParam(), false));
    const DiffPalette& palette = view->Palette();
    EXPECT_EQ(palette.NumberForeground(DiffLineKind::Added).color(), QColor(0xFF008000));
    EXPECT_EQ(palette.NumberForeground(DiffLineKind::Removed).color(), QColor(0xFFFF0000));
    EXPECT_EQ(palette.Get(DiffPalette::Key::MovedChipForeground)->color(), QColor(0xFF800080));
    EXPECT_EQ(palette.Get(DiffPalette::Key::CollapsedForeground)->color(), QColor(0xFF808080));
    EXPECT_EQ(palette.LineBackground(DiffLineKind::Added), nullptr);
    EXPECT_EQ(palette.LineBackground(DiffLineKind::Filler), nullptr);
    const QColor editor = registry->Brush(ResourceKeys::EditorBackground).color();
    // With a null background nothing is painted behind the line, so even an added row shows the
    // editor's colour.
    EXPECT_TRUE(Near(RowColour(1, RowOf(1, DiffLineKind::Added)), editor));
}

TEST_P(DiffPaneRenderTest, ChangedCharactersAreFilledWhereTheLayoutPutsThem)
{
    // Lower-case letters without ascenders leave the top of the row free of ink.
    Show(DiffOf({QStringLiteral("aaa mmm xxx"), QStringLiteral("z")}, {QStringLiteral("aaa www xxx"), QStringLiteral("z")}));
    // The change sits at characters 4 to 6 on both sides, "mmm" against "www", so each pane must
    // report exactly one range.
    for (int pane : {0, 1}) {
        const int row = RowOfLine(pane, 0);
        const DiffPane::Highlights highlights = Pane(pane).IntraLineHighlights(row);
        ASSERT_TRUE(highlights.Ranges);
        ASSERT_EQ(highlights.Ranges->size(), 1u);
        const CharRange range = highlights.Ranges->front();
        RowTextArea& editor = Pane(pane).Editor();
        const QTextLine line = editor.LayoutFor(row).lineAt(0);
        // The edges come from the text layout itself, shifted by the editor's text margin, so the
        // check holds whatever font is in use. End() is the position just after the last changed
        // character.
        const double left = editor.TextX() + line.cursorToX(range.Start);
        const double right = editor.TextX() + line.cursorToX(range.End());
        const QImage image = Grab(pane);
        // One pixel below the top of the row, where these letters leave the background bare.
        const int y = editor.VisualTop(row) + 1;
        const QColor lineColour = ChangedLineColour(pane);
        const QColor rangeColour = ChangedRangeColour(pane);
        EXPECT_TRUE(Near(image.pixelColor(static_cast<int>((left + right) / 2), y), rangeColour)) << pane;
        // The samples lie 3 pixels inside and 2 pixels outside the edges, which keeps them clear
        // of a blended pixel on the edge itself.
        EXPECT_TRUE(Near(image.pixelColor(static_cast<int>(left) + 3, y), rangeColour)) << pane;
        EXPECT_TRUE(Near(image.pixelColor(static_cast<int>(left) - 2, y), lineColour)) << pane;
        EXPECT_TRUE(Near(image.pixelColor(static_cast<int>(right) + 2, y), lineColour)) << pane;
    }
}

TEST_P(DiffPaneRenderTest, AChangedAccentMarksTheWholeCharacterItSitsOn)
{
    // Only the combining accent after "e" changes; no caret stands between the two, so the
    // range over the accent alone would have no width at all.
    Show(DiffOf({QStringLiteral("cafe\u0301 mm"), QStringLiteral("z")}, {QStringLiteral("cafe\u0300 mm"), QStringLiteral("z")}));
    for (int pane : {0, 1}) {
        const int row = RowOfLine(pane, 0);
        const DiffPane::Highlights highlights = Pane(pane).IntraLineHighlights(row);
        ASSERT_TRUE(highlights.Ranges);
        // In "cafe" plus an accent the letter "e" is character 3 and the accent character 4, so
        // the reported range starts at 4 with length 1. It names the accent alone; widening it to
        // the letter is left to the painting.
        ASSERT_EQ(*highlights.Ranges, (std::vector<CharRange>{CharRange{4, 1}}));
        RowTextArea& editor = Pane(pane).Editor();
        // The filled area must run from before the "e" at column 3 to after the accent at column
        // 5.
        const double left = editor.ColumnX(row, 3);
        const double right = editor.ColumnX(row, 5);
        const QImage image = Grab(pane);
        const int y = editor.VisualTop(row) + 1;
        EXPECT_TRUE(Near(image.pixelColor(static_cast<int>(left) + 2, y), ChangedRangeColour(pane))) << pane;
        EXPECT_TRUE(Near(image.pixelColor(static_cast<int>(right) - 2, y), ChangedRangeColour(pane))) << pane;
    }
}

// Runs each TEST_P above once per theme, with the theme's name as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Variants, DiffPaneRenderTest, ::testing::Values(ThemePreference::Light, ThemePreference::Dark),
                         [](const auto& info) { return EnumName(info.param).toStdString(); });

class DiffPaneNotesTest : public ::testing::Test
{
protected:
    DiffPaneNotesTest()
        : registry(test::DiffRegistry())
        , view(*registry)
    {
        view.resize(900, 600);
        view.show();
    }

    // Returns the note on a line, "none" when the line is shown without one, and "no row" when the
    // pane does not show it. Keeping the two apart makes a failed expectation tell a missing note
    // from a missing row.
    QString NoteOn(int pane, DiffSide side, int line)
    {
        const DiffPaneRows& rows = *view.Panes().at(static_cast<size_t>(pane))->Rows();
        for (int row = 0; row < rows.RowCount(); ++row) {
            // Header and fold rows are passed over even when their cell carries the same side and
            // line, since the note belongs to the text row.
            if (rows.Cell(row).Side == side && rows.Cell(row).Line == line && !rows.Row(row).IsDecoration()) {
                const QString* note = rows.MoveNote(row);
                return note ? *note : QStringLiteral("none");
            }
        }
        return QStringLiteral("no row");
    }

    std::unique_ptr<ResourceRegistry> registry;
    DiffView view;
};

TEST_F(DiffPaneNotesTest, MovedBlocksNoteWhereTheirOtherEndIs)
{
    // Lines 4–6 (from 1) move below line 12 of the new text.
    const test::MovedWithinFile texts;
    view.SetDiff(DiffOf(texts.Left, texts.Right));
    view.SetMoves(std::make_shared<std::vector<MovedBlock>>(test::MovedWithinFile::Moves()));
    test::SettleView();
    EXPECT_EQ(NoteOn(0, DiffSide::Left, 3), QStringLiteral("moved → 12"));
    EXPECT_EQ(NoteOn(1, DiffSide::Right, 11), QStringLiteral("moved from 4"));
    // The note stands on the first line of the block; the second line, 4, has none.
    EXPECT_EQ(NoteOn(0, DiffSide::Left, 4), QStringLiteral("none"));

    // The first block leaves file 0 for file 1 and the second comes from file 2 into file 0. File
    // 0 is the one shown, so each block has one end in view and its note cannot give a line
    // number.
    view.SetMoves(std::make_shared<std::vector<MovedBlock>>(std::vector<MovedBlock>{{0, LineRange(3, 3), 1, LineRange(0, 3)},
                                                                                      {2, LineRange(0, 3), 0, LineRange(11, 3)}}));
    test::SettleView();
    EXPECT_EQ(NoteOn(0, DiffSide::Left, 3), QStringLiteral("moved to another file"));
    EXPECT_EQ(NoteOn(1, DiffSide::Right, 11), QStringLiteral("moved from another file"));

    // The chip sits at the right end of the row in the chip colour.
    RowTextArea& editor = view.Panes().at(0)->Editor();
    const DiffPaneRows& rows = *view.Panes().at(0)->Rows();
    int row = 0;
    while (!rows.MoveNote(row))
        ++row;
    const QImage image = editor.viewport()->grab().toImage();
    // The row of a moved line has its own background, and the chip is painted over that, which
    // makes three layers at the chip.
    const QColor line = Composited(registry->Brush(ResourceKeys::DiffMovedBackground).color(), registry->Brush(ResourceKeys::EditorBackground).color());
    const QColor chip = Composited(registry->Brush(ResourceKeys::DiffMovedChipBackground).color(), line);
    const int y = editor.VisualTop(row) + editor.LineHeight() / 2;
    // The chip ends 8 pixels before the right edge: 4 pixels in still shows the row, 10 pixels in
    // is already inside the chip.
    EXPECT_TRUE(Near(image.pixelColor(image.width() - 4, y), line));
    EXPECT_TRUE(Near(image.pixelColor(image.width() - 8 - 2, y), chip));
}

TEST_F(DiffPaneNotesTest, TheColorizerColoursDecorationsAndAppliesSyntaxSpans)
{
    // Folding gives the diff collapsed rows, and the unified layout puts removed and added rows
    // into the same pane, so one pane has every kind this test needs.
    view.SetCollapseUnchanged(true);
    view.SetLayout(DiffLayout::Unified);
    QStringList right = Lines(30);
    right[15] = QStringLiteral("changed");
    view.SetDiff(DiffOf(Lines(30), right));
    test::SettleView();
    DiffPane& pane = *view.Panes().at(0);
    const DiffPaneRows& rows = *pane.Rows();
    DiffColorizer colorizer(pane);

    // Calls the colorizer directly, without painting, so the formats can be checked one by one.
    const auto formatsOf = [&](int row) {
        QList<QTextLayout::FormatRange> formats;
        colorizer.Transform(row, rows.RowText(row), formats);
        return formats;
    };
    int header = 0;
    while (!rows.Row(header).IsHunkHeader())
        ++header;
    const auto headerFormats = formatsOf(header);
    ASSERT_EQ(headerFormats.size(), 1);
    // One format covers the whole header text, from the first character to the last.
    EXPECT_EQ(headerFormats[0].length, rows.RowText(header).size());
    EXPECT_EQ(headerFormats[0].format.foreground().color(), registry->Brush(ResourceKeys::DiffHunkForeground).color());
    int fold = 0;
    while (!rows.Row(fold).IsCollapsed())
        ++fold;
    EXPECT_EQ(formatsOf(fold)[0].format.foreground().color(), registry->Brush(ResourceKeys::DiffCollapsedForeground).color());

    // Line 15 of the left side ("line 15") is the removed row; its spans come from the left.
    const auto spans = [](std::vector<SyntaxSpan> list) {
        auto lines = std::make_shared<std::vector<SyntaxSpanList>>(16);
        (*lines)[15] = std::make_shared<const std::vector<SyntaxSpan>>(std::move(list));
        return SyntaxHighlighting{lines};
    };
    // The text has 7 characters. The coloured, the bold and the italic span survive, the last one
    // cut from 50 characters to 1 because it starts at 6. The underline without a colour, the span
    // starting at 40 and the one of length 0 leave no format.
    view.SetSyntax(spans({{0, 4, 0xFF112233, SyntaxFontStyle::None},
                          {5, 2, 0, SyntaxFontStyle::Bold},
                          {1, 2, 0, SyntaxFontStyle::Underline},
                          {6, 50, 0xFF445566, SyntaxFontStyle::Italic},
                          {40, 3, 0xFF778899, SyntaxFontStyle::None},
                          {2, 0, 0xFF778899, SyntaxFontStyle::None}}),
                   SyntaxHighlighting::Empty());
    int removed = 0;
    while (rows.EffectiveKind(removed) != DiffLineKind::Removed)
        ++removed;
    const auto removedFormats = formatsOf(removed);
    ASSERT_EQ(removedFormats.size(), 3);
    EXPECT_EQ(removedFormats[0].format.foreground().color(), QColor(0xFF112233));
    EXPECT_EQ(removedFormats[1].format.fontWeight(), QFont::Bold);
    // A colour of 0 means that the span sets none, so the bold text keeps the colour it would have
    // had.
    EXPECT_FALSE(removedFormats[1].format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(removedFormats[2].start, 6);
    EXPECT_EQ(removedFormats[2].length, 1);
    EXPECT_TRUE(removedFormats[2].format.fontItalic());
    int added = 0;
    while (rows.EffectiveKind(added) != DiffLineKind::Added)
        ++added;
    // The right side was given empty highlighting, so the added row must not pick up the spans of
    // the left.
    EXPECT_TRUE(formatsOf(added).isEmpty());
}

TEST_F(DiffPaneNotesTest, AThemeSwitchRecoloursThePanesInPlace)
{
    QStringList right = Lines(10);
    right[4] = QStringLiteral("changed");
    view.SetDiff(DiffOf(Lines(10), right));
    test::SettleView();
    // A QPointer turns null when its object is deleted, so it can show later whether the pane
    // outlived the theme switch.
    const QPointer<DiffPane> pane = view.Panes().at(1);
    const auto colourOfAddedRow = [&] {
        RowTextArea& editor = pane->Editor();
        const DiffPaneRows& rows = *pane->Rows();
        int row = 0;
        while (rows.EffectiveKind(row) != DiffLineKind::Added)
            ++row;
        const QImage image = editor.viewport()->grab().toImage();
        return image.pixelColor(image.width() - 3, editor.VisualTop(row) + editor.LineHeight() / 2);
    };
    // A function rather than a value: it reads the registry again at each call, so the second
    // comparison uses the dark colours.
    const auto expected = [&] {
        return Composited(registry->Brush(ResourceKeys::DiffAddedBackground).color(), registry->Brush(ResourceKeys::EditorBackground).color());
    };
    EXPECT_TRUE(Near(colourOfAddedRow(), expected()));

    registry->SetPreference(ThemePreference::Dark);
    test::SettleView();
    ASSERT_TRUE(pane);
    // The view must still hold the very same pane object, so it was recoloured and not rebuilt.
    EXPECT_EQ(view.Panes().at(1), pane.data());
    EXPECT_TRUE(Near(colourOfAddedRow(), expected())) << colourOfAddedRow().name().toStdString();
}

} // namespace
} // namespace velmor
