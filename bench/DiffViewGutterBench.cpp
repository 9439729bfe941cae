// The gutter, minimap and overview ruler of the diff control on files of 10,000 to 500,000
// lines with 1% of their lines edited, offscreen: one page of gutter, the minimap's image of
// the whole file, a minimap repaint after a scroll, and the ruler's ticks.
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Model/RulerTicks.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Themes/ResourceRegistry.h"
#include "Diffing/TextDiffer.h"
#include "gui/GuiBenchmarkMain.h"
#include "gui/ThemeTestRegistry.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <map>

using namespace velmor;

namespace {

TextDocumentPtr Document(int count, bool edited)
{
    std::vector<TextLine> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool changed = edited && i % 100 == 50;
        lines.push_back({QStringLiteral("        value%1 = Compute(value%1, %2); // %3").arg(i).arg(i * 7).arg(changed ? "edited" : "step"),
                         LineEnding::LineFeed});
    }
    return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
}

// One control per file size, side by side, scrolled to the middle of the file.
struct Fixture
{
    std::unique_ptr<ResourceRegistry> Registry;
    std::unique_ptr<DiffView> View;

    explicit Fixture(int lines)
    {
        Registry = test::RegistryFor(PlatformStyle::Windows);
        View = std::make_unique<DiffView>(*Registry);
        View->resize(1400, 1000);
        View->SetStagingMode(DiffStagingMode::Unstaged);
        View->SetSinceReviewLines(std::make_shared<std::set<int>>(std::set<int>{lines / 2 + 50}));
        View->show();
        if (!QTest::qWaitForWindowExposed(View.get()))
            qFatal("The diff control's window was not exposed.");
        View->SetDiff(TextDiffer::Diff(Document(lines, false), Document(lines, true)));
        View->FlushRebuild();
        ScrollToMiddle();
        QCoreApplication::processEvents();
    }

    RowTextArea& Editor() const { return View->Panes().back()->Editor(); }

    void ScrollToMiddle() const { View->SetScrollOffset({0, Editor().VisualTop(static_cast<int>(View->Model()->Rows().size()) / 2)}); }

    static std::map<int, std::unique_ptr<Fixture>>& All()
    {
        static std::map<int, std::unique_ptr<Fixture>> fixtures;
        return fixtures;
    }

    static Fixture& For(int lines)
    {
        std::unique_ptr<Fixture>& fixture = All()[lines];
        if (!fixture)
            fixture = std::make_unique<Fixture>(lines);
        return *fixture;
    }
};

// Painting one screen of the right pane's gutter (numbers, signs, boxes, bar).
void GutterPage(benchmark::State& state)
{
    Fixture& fixture = Fixture::For(static_cast<int>(state.range(0)));
    RowTextArea& editor = fixture.Editor();
    QImage image(editor.MarginsWidth(), editor.viewport()->height(), QImage::Format_ARGB32_Premultiplied);
    const int first = editor.FirstVisibleRow();
    const int last = editor.RowAt(editor.ScrollOffset().y() + editor.viewport()->height() - 1);
    for (auto _ : state) {
        QPainter painter(&image);
        editor.PaintMargins(painter, first, last);
    }
    state.counters["rows"] = last - first + 1;
}
BENCHMARK(GutterPage)->Arg(10'000)->Arg(500'000)->Unit(benchmark::kMicrosecond);

// The bars of the whole file painted into the minimap's image, and the frame over it.
void MinimapImage(benchmark::State& state)
{
    Fixture& fixture = Fixture::For(static_cast<int>(state.range(0)));
    DiffMinimap& minimap = fixture.View->Minimap();
    for (auto _ : state) {
        minimap.Redraw();
        benchmark::DoNotOptimize(minimap.grab());
    }
    state.counters["bars"] = static_cast<double>(minimap.Bars().size());
}
BENCHMARK(MinimapImage)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

// The minimap after a scroll: the kept image and the moved frame, painted as a scroll
// paints it, through the window's backing store (with the control's ground behind the
// minimap, which does not paint every pixel), not grabbed into a pixmap of its own.
void MinimapScrollRepaint(benchmark::State& state)
{
    Fixture& fixture = Fixture::For(static_cast<int>(state.range(0)));
    DiffMinimap& minimap = fixture.View->Minimap();
    RowTextArea& editor = fixture.Editor();
    minimap.repaint();
    const int builds = minimap.ImageBuilds();
    int step = editor.LineHeight();
    for (auto _ : state) {
        state.PauseTiming();
        step = -step;
        editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->value() + 40 * step);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        minimap.repaint();
    }
    if (minimap.ImageBuilds() != builds)
        state.SkipWithError("A scroll painted the minimap's bars again.");
}
BENCHMARK(MinimapScrollRepaint)->Arg(500'000)->Unit(benchmark::kMicrosecond);

// The ruler's ticks of every row, made once per rebuild.
void RulerTicksOfAllRows(benchmark::State& state)
{
    Fixture& fixture = Fixture::For(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RulerTicks::Build(*fixture.View->Model(), fixture.View->ItemsById()));
    state.counters["ticks"] = static_cast<double>(RulerTicks::Build(*fixture.View->Model(), fixture.View->ItemsById()).size());
}
BENCHMARK(RulerTicksOfAllRows)->Arg(500'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { Fixture::All().clear(); });
}
