/*
 * Checks how a DiffView gets, keeps and drops its syntax colours, in the span lists it exposes and
 * in the pixels it paints. The fixture puts the view in a shown window and sends its colouring
 * runs through a HeldRuns gate, so a test can hold a run, change the view meanwhile and then let
 * the run go. A test shows a path with a diff, lets the view settle and reads LeftSyntax and
 * RightSyntax back. The last test works without fixture or gate, because it watches one run apply
 * its result in parts.
 */
#include "DiffViewTestSupport.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Text/RowTextArea.h"
#include "gui/HeldRuns.h"

#include <QDeadlineTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmor {
namespace {

using test::DiffOf;

// C# lines; line 0 starts with the keyword "public".
QStringList CSharp(int count)
{
    QStringList lines{QStringLiteral("public class Sample")};
    lines.append(QStringLiteral("{"));
    while (lines.size() < count - 1)
        lines.append(QStringLiteral("    private int value%1 = %1;").arg(lines.size()));
    lines.append(QStringLiteral("}"));
    return lines;
}

class DiffViewColouringTest : public ::testing::Test
{
protected:
    DiffViewColouringTest()
        : registry(test::DiffRegistry())
        , window(std::make_unique<QWidget>())
        , view(new DiffView(*registry, window.get()))
    {
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout gives the view to the window, which deletes it; the fixture's raw pointer
        // owns nothing.
        layout->addWidget(view);
        // Set before a path or diff arrives, so that the first run already passes the gate.
        view->SetColouringGate(held.Gate());
        window->resize(900, 600);
        window->show();
    }

    void Show(const QString& path, const QStringList& left, const QStringList& right)
    {
        view->SetFilePath(path);
        view->SetDiff(DiffOf(left, right));
        test::SettleView();
    }

    // Counts the lines that have an entry, not those with spans. No line list at all counts as 0,
    // which the tests read as plain.
    static int Lines(const SyntaxHighlighting& highlighting) { return highlighting.Lines ? static_cast<int>(highlighting.Lines->size()) : 0; }

    // The colour of the syntax run that starts line 0 of the right side.
    QColor KeywordColour() const
    {
        const std::vector<SyntaxSpan>& spans = view->RightSyntax()[0];
        // An invalid colour stands for a line without spans, so callers assert isValid before they
        // compare.
        return spans.empty() ? QColor() : QColor::fromRgba(spans.front().Foreground);
    }

    // How close the pixel nearest to `colour` among the first 6 characters of row 0 of the
    // right pane comes (sum of channel differences; 0 is the exact colour).
    int ClosestInKeyword(const QColor& colour)
    {
        RowTextArea& editor = view->Panes().back()->Editor();
        const QImage image = editor.viewport()->grab().toImage();
        const int left = static_cast<int>(editor.ColumnX(0, 0));
        const int right = static_cast<int>(editor.ColumnX(0, 6));
        // The greatest distance there is, 765, so any pixel can lower it.
        int best = 3 * 255;
        for (int y = 0; y < editor.LineHeight(); ++y) {
            for (int x = left; x < right; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Glyph edges blend with the background, so callers test against a limit and not
                // for 0: a pixel 10 off in each channel gives 30, which passes a limit of 40.
                best = std::min(best, std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) + std::abs(pixel.blue() - colour.blue()));
            }
        }
        return best;
    }

    bool Release() { return held.Release([this] { return view->ColouringRunsEnded(); }); }

    // Declared first and so destroyed last: the window, and the view in it, go before the registry
    // the view was built on.
    std::unique_ptr<ResourceRegistry> registry;
    std::unique_ptr<QWidget> window;
    DiffView* view;
    test::HeldRuns held;
};

TEST_F(DiffViewColouringTest, AKeywordTakesTheThemesColourAndAVariantSwitchRecolours)
{
    QStringList right = CSharp(30);
    right[10] = QStringLiteral("    private int changed = 0;");
    Show(QStringLiteral("src/Sample.cs"), CSharp(30), right);
    EXPECT_EQ(Lines(view->LeftSyntax()), 30);
    EXPECT_EQ(Lines(view->RightSyntax()), 30);
    const QColor light = KeywordColour();
    ASSERT_TRUE(light.isValid());
    EXPECT_LT(ClosestInKeyword(light), 40);

    // No new path or diff follows, so the view has to recolour in answer to the registry alone.
    registry->SetPreference(ThemePreference::Dark);
    test::SettleView();
    const QColor dark = KeywordColour();
    ASSERT_TRUE(dark.isValid());
    EXPECT_NE(dark, light);
    EXPECT_LT(ClosestInKeyword(dark), 40);
    // The old colour must be gone from the pixels too; a repaint with stale spans would still come
    // close to it.
    EXPECT_GT(ClosestInKeyword(light), 60);
}

TEST_F(DiffViewColouringTest, FilesWithoutAGrammarStayPlain)
{
    Show(QStringLiteral("notes.unknownext"), CSharp(10), CSharp(11));
    EXPECT_EQ(Lines(view->LeftSyntax()), 0);
    EXPECT_EQ(Lines(view->RightSyntax()), 0);
    view->SetFilePath(std::nullopt);
    view->SetDiff(DiffOf(CSharp(10), CSharp(12)));
    test::SettleView();
    EXPECT_EQ(Lines(view->RightSyntax()), 0);
}

TEST_F(DiffViewColouringTest, AResultThatReturnsAfterANewerOneIsDropped)
{
    held.Hold();
    Show(QStringLiteral("A.cs"), CSharp(10), CSharp(11));
    // The path change alone may also start a run (with A's diff) that reaches the gate.
    Show(QStringLiteral("B.cs"), CSharp(20), CSharp(21));
    ASSERT_GE(held.HeldCount(), 2);
    EXPECT_EQ(Lines(view->RightSyntax()), 0);

    // The newer run applies first; the older one then finds itself stale.
    ASSERT_TRUE(Release());
    // The line counts tell the runs apart: 20 and 21 can come from B alone, while A would leave 10
    // and 11.
    EXPECT_EQ(Lines(view->LeftSyntax()), 20);
    EXPECT_EQ(Lines(view->RightSyntax()), 21);
}

TEST_F(DiffViewColouringTest, LeavingTheWindowCancelsColouringAndShowingItAgainColoursAnew)
{
    held.Hold();
    Show(QStringLiteral("A.cs"), CSharp(10), CSharp(11));
    ASSERT_EQ(held.HeldCount(), 1);
    // Takes the view out of the window while its run is still held. From here until addWidget the
    // view has no owner.
    view->setParent(nullptr);
    ASSERT_TRUE(Release());
    EXPECT_EQ(Lines(view->RightSyntax()), 0);

    window->layout()->addWidget(view);
    // setParent hides a widget, so it needs showing again after it is back in the layout.
    view->show();
    test::SettleView();
    EXPECT_EQ(Lines(view->RightSyntax()), 11);

    // Leaving after colouring ended keeps the colours and starts nothing on return.
    const int ended = view->ColouringRunsEnded();
    view->setParent(nullptr);
    window->layout()->addWidget(view);
    view->show();
    test::SettleView();
    // An unchanged count shows that no further run ended, so the 11 lines below are the colours
    // from before.
    EXPECT_EQ(view->ColouringRunsEnded(), ended);
    EXPECT_EQ(Lines(view->RightSyntax()), 11);
}

// Without a gate a run applies its blocks as they finish.
TEST(DiffViewProgressiveColouringTest, TheTopIsColouredWhileTheRestIsStillTokenized)
{
    const auto registry = test::DiffRegistry();
    DiffView view(*registry);
    view.resize(900, 600);
    view.show();
    const QStringList lines = CSharp(12'000);
    QStringList changed = lines;
    changed[6'000] = QStringLiteral("    private int changed = 0;");
    view.SetFilePath(QStringLiteral("Big.cs"));
    view.SetDiff(DiffOf(lines, changed));
    // One deadline serves both waiting loops, so a run that stalls fails the test instead of
    // hanging it.
    const QDeadlineTimer deadline(60'000);
    while (view.RightSyntax()[0].empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    ASSERT_FALSE(view.RightSyntax()[0].empty());
    EXPECT_FALSE(view.LeftSyntax()[0].empty());
    // The end of the file is still plain: the run goes on.
    EXPECT_TRUE(view.IsColouring());
    EXPECT_TRUE(view.RightSyntax()[11'000].empty());

    while (view.IsColouring() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(view.RightSyntax()[11'000].empty());
    EXPECT_FALSE(view.LeftSyntax()[11'999].empty());
}

} // namespace
} // namespace velmor
