// The merge control on a 50,000-line merge shown with the base (four panes), offscreen:
// one resolution to the painted frame, and page scrolls.
#include "App/Controls/Merge/MergePane.h"
#include "App/Controls/Merge/MergeView.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Themes/ResourceRegistry.h"
#include "Core/TextDecoder.h"
#include "gui/GuiBenchmarkMain.h"
#include "gui/ThemeTestRegistry.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

// One shown MergeView over a generated three-way merge is shared by both benchmarks through
// Fixture::Get. Each first puts the view into the state it needs, folded or scrolled, and paints
// once, so that this work stays out of its first timed frame. A timed step then changes the view
// and runs the event loop to get the frame painted. Resolutions set by one benchmark remain in the
// view for the next.
constexpr int LineCount = 50'000;
// A conflict every 200 lines, and a line only ours changes 100 lines after each.
constexpr int ConflictEvery = 200;

QByteArray Text(const char* ours, const char* theirs)
{
    QByteArray text;
    text.reserve(LineCount * 48);
    for (int i = 0; i < LineCount; ++i) {
        if (i % ConflictEvery == 0 && ours)
            text += QByteArray("        input = ") + ours + " * " + QByteArray::number(i) + ";\n";
        else if (i % ConflictEvery == 100 && theirs)
            text += QByteArray("        return ") + theirs + QByteArray::number(i) + ";\n";
        else
            text += "        input = input * 3 + Offset(" + QByteArray::number(i) + ", input);\n";
    }
    return text;
}

struct Fixture : test::WidgetFixture<Fixture>
{
    // Declared before the view, which is built on it, so that it is destroyed after the view.
    std::unique_ptr<ResourceRegistry> Registry = test::RegistryFor(PlatformStyle::Windows);
    std::unique_ptr<MergeView> View;
    ThreeWayMergePtr Merge;

    Fixture()
    {
        Merge = std::make_shared<const ThreeWayMerge>(ThreeWayMerge::Merge(TextDecoder::Decode(Text(nullptr, nullptr)),
                                                                           TextDecoder::Decode(Text("ours", "value")),
                                                                           TextDecoder::Decode(Text("theirs", nullptr))));
        View = std::make_unique<MergeView>(*Registry);
        View->resize(1600, 1000);
        View->SetLayout(MergeLayout::WithBase);
        View->SetMerge(Merge);
        // An empty map: every conflict starts unresolved.
        View->SetResolutions(std::make_shared<const ConflictResolutions>());
        View->show();
        // A window that is not exposed gets no paint events, so the frame times would mean
        // nothing.
        if (!QTest::qWaitForWindowExposed(View.get()))
            qFatal("The merge control's window was not exposed.");
        PaintNow();
    }

    static void PaintNow() { QCoreApplication::processEvents(); }
};

// A new resolution map with one more conflict resolved (and then one fewer), as the view
// model publishes it, to the painted frame.
void OneResolutionToPaintedFrame(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(state.range(0) != 0);
    // Switching folding needs a rebuild of its own; it is done and painted here so that the first
    // iteration does not pay for it.
    fixture.View->FlushRebuild();
    Fixture::PaintNow();
    const std::vector<int> conflicts = fixture.Merge->Conflicts();
    ConflictResolutions resolutions;
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The map starts empty and gains one conflict per iteration. The 20 iterations stay well
        // below the 250 conflicts; past that the index would wrap and set values already there.
        resolutions[conflicts[next++ % conflicts.size()]] = ConflictResolution::Ours;
        // A new map each time, copied while the clock is stopped, because the view holds the
        // earlier one as shared and const.
        auto map = std::make_shared<const ConflictResolutions>(resolutions);
        state.ResumeTiming();
        fixture.View->SetResolutions(std::move(map));
        // Rebuilds at once, so the paint that follows shows the new resolution.
        fixture.View->FlushRebuild();
        Fixture::PaintNow();
    }
    state.counters["rows"] = static_cast<double>(fixture.View->Model()->Rows().size());
    state.counters["conflicts"] = static_cast<double>(conflicts.size());
}
BENCHMARK(OneResolutionToPaintedFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

// Page-down frames of the four panes (all follow the first), from the top.
void PageDownFrames(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(false);
    fixture.View->SetScrollOffset(QPoint(0, 0));
    Fixture::PaintNow();
    RowTextArea& first = fixture.View->Panes().front()->Editor();
    for (auto _ : state) {
        // Goes on from the offset the pane really has, one viewport height at a time. In a window
        // 1,000 pixels high, 200 pages cover at most 200,000 pixels, so 50,000 unfolded rows more
        // than 4 pixels high do not run out.
        fixture.View->SetScrollOffset(QPoint(0, first.ScrollOffset().y() + first.viewport()->height()));
        Fixture::PaintNow();
    }
    state.counters["panes"] = static_cast<double>(fixture.View->Panes().size());
}
BENCHMARK(PageDownFrames)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    // Widgets have to be destroyed while the QApplication still exists, so the fixture is dropped
    // through this callback and not left to static destruction.
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { Fixture::Drop(); });
}
