// The gutter, minimap and overview ruler of the diff control on files of 10,000 to 500,000
// lines with 1% of their lines edited, offscreen: one page of gutter, the minimap's image of
// the whole file, a minimap repaint after a scroll, and the ruler's ticks.
#include "ShownDiffView.h"

#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Model/RulerTicks.h"
#include "App/Controls/Text/RowTextArea.h"
#include "Diffing/TextDiffer.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>

using namespace velmor;

namespace {

// One control per file size, side by side, scrolled to the middle of the file.
struct Fixture : bench::ShownDiffView
{
    explicit Fixture(int lines)
    {
        View->SetStagingMode(DiffStagingMode::Unstaged);
        View->SetSinceReviewLines(std::make_shared<std::set<int>>(std::set<int>{lines / 2 + 50}));
        View->SetDiff(TextDiffer::Diff(bench::ComputeDocument(lines, false), bench::ComputeDocument(lines, true)));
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
