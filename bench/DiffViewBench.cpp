// The diff control on a 100,000-line file with 1% of its lines changed, changed-character
// ranges and syntax colours on, offscreen: the first painted frame after a new diff, a
// fold opened by a click, page and three-row scrolls with the tokenizer's colours, and
// colouring itself (the first coloured screen of a run, the pool's tokenizing and the UI
// thread's apply of a block).
#include "ShownDiffView.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Services/SyntaxTokenizer.h"
#include "Diffing/TextDiffer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

using namespace velmor;

namespace {

constexpr int LineCount = 100'000;

std::vector<TextLine> Source()
{
    std::vector<TextLine> lines;
    lines.reserve(LineCount);
    for (int i = 0; static_cast<int>(lines.size()) < LineCount; ++i) {
        lines.push_back({QStringLiteral("    public int Compute%1(int input)").arg(i), LineEnding::LineFeed});
        lines.push_back({QStringLiteral("    {"), LineEnding::LineFeed});
        for (int step = 0; step < 16; ++step)
            lines.push_back({QStringLiteral("        input = input * %1 + Offset(%2, input);").arg(step + 3).arg(i), LineEnding::LineFeed});
        lines.push_back({QStringLiteral("        return input;"), LineEnding::LineFeed});
        lines.push_back({QStringLiteral("    }"), LineEnding::LineFeed});
    }
    lines.resize(LineCount);
    return lines;
}

// About 1% of the lines edited in place (so they get changed-character ranges).
std::vector<TextLine> Edited(std::vector<TextLine> lines)
{
    std::mt19937 random(7);
    for (int i = 0; i < LineCount / 100; ++i) {
        TextLine& line = lines[std::uniform_int_distribution<size_t>(0, lines.size() - 1)(random)];
        line.Text.replace(QStringLiteral("input"), QStringLiteral("value"));
    }
    return lines;
}

// Four coloured runs per line, one of them bold, as a tokenizer gives for such code.
SyntaxHighlighting Colours(const TextDocument& document)
{
    auto lines = std::make_shared<std::vector<SyntaxSpanList>>();
    lines->reserve(document.Lines().size());
    for (const TextLine& line : document.Lines()) {
        const auto length = static_cast<std::int32_t>(line.Text.size());
        lines->push_back(std::make_shared<const std::vector<SyntaxSpan>>(std::vector<SyntaxSpan>{
            {0, std::min(10, length), 0xFF0000FF, SyntaxFontStyle::None},
            {10, std::min(6, std::max(0, length - 10)), 0xFF008000, SyntaxFontStyle::Bold},
            {16, std::min(8, std::max(0, length - 16)), 0xFFA31515, SyntaxFontStyle::None},
            {24, std::max(0, length - 24), 0xFF795E26, SyntaxFontStyle::Italic}}));
    }
    return {lines};
}

struct Fixture : bench::ShownDiffView, test::WidgetFixture<Fixture>
{
    std::vector<TextLine> Left = Source();
    std::vector<TextLine> Right = Edited(Left);
    SyntaxHighlighting LeftColours;
    SyntaxHighlighting RightColours;

    Fixture()
    {
        const FileDiffPtr diff = NewDiff();
        LeftColours = Colours(*diff->Left());
        RightColours = Colours(*diff->Right());
        // The panes are made and laid out once, as in a window that is already open.
        Show(diff);
    }

    // A new diff object of the same texts, as a refresh gives.
    FileDiffPtr NewDiff() const
    {
        return TextDiffer::Diff(TextDocument::Text(Left, std::nullopt, false, false, 0), TextDocument::Text(Right, std::nullopt, false, false, 0));
    }

    void Show(const FileDiffPtr& diff)
    {
        View->SetFilePath(QStringLiteral("Compute.cs"));
        View->SetDiff(diff);
        View->SetSyntax(LeftColours, RightColours);
        View->FlushRebuild();
        PaintNow();
    }

    // Lays out and paints what is pending: the next frame.
    static void PaintNow() { QCoreApplication::processEvents(); }

    // Waits until the control's colouring run has put the tokenizer's colours on screen.
    void WaitForColours() const
    {
        const QDeadlineTimer deadline(120'000);
        while (View->IsColouring()) {
            if (deadline.hasExpired())
                qFatal("Colouring did not end within two minutes.");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        PaintNow();
    }

};

void FirstPaintAfterANewDiff(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(state.range(0) != 0);
    std::vector<FileDiffPtr> diffs;
    // The first diffs of a process also pay for fresh memory; a session has opened files before.
    for (int i = 0; i < 5; ++i)
        fixture.Show(fixture.NewDiff());
    for (auto _ : state) {
        state.PauseTiming();
        const FileDiffPtr diff = fixture.NewDiff();
        state.ResumeTiming();
        fixture.Show(diff);
        state.PauseTiming();
        diffs.push_back(diff); // released outside the timing
        if (diffs.size() > 2)
            diffs.erase(diffs.begin());
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPaintAfterANewDiff)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void FoldClickToPaintedFrame(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(true);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.Show(fixture.NewDiff());
        RowTextArea& editor = fixture.View->Panes().back()->Editor();
        const auto& rows = fixture.View->Model()->Rows();
        int fold = 0;
        while (!rows[static_cast<size_t>(fold)].IsCollapsed())
            ++fold;
        const QPoint at(40, editor.VisualTop(fold) - editor.ScrollOffset().y() + editor.LineHeight() / 2);
        state.ResumeTiming();
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, at);
        fixture.PaintNow();
    }
}
BENCHMARK(FoldClickToPaintedFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The hunk bars a rebuild makes with staging on: one bar of two buttons per header.
void HunkBarsAtARebuild(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(false);
    fixture.View->SetStagingMode(DiffStagingMode::Unstaged);
    fixture.Show(fixture.NewDiff());
    size_t count = 0;
    for (auto _ : state) {
        std::vector<HunkActionBar*> bars = fixture.View->HunkBars();
        state.PauseTiming();
        count = bars.size();
        qDeleteAll(bars);
        state.ResumeTiming();
    }
    state.counters["hunks"] = static_cast<double>(fixture.View->Diff()->Hunks().size());
    state.counters["bars"] = static_cast<double>(count);
    fixture.View->SetStagingMode(DiffStagingMode::None);
}
BENCHMARK(HunkBarsAtARebuild)->Unit(benchmark::kMillisecond)->Iterations(10);

// 200 scrolls of `rows` rows (0: a page), each painted; the time is per frame.
void Scrolls(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(false);
    fixture.Show(fixture.NewDiff());
    fixture.WaitForColours();
    // A refresh of the same file keeps the place: each case starts at the top.
    fixture.View->SetScrollOffset({0, 0});
    RowTextArea& editor = fixture.View->Panes().front()->Editor();
    const int step = state.range(0) == 0 ? editor.verticalScrollBar()->pageStep() : static_cast<int>(state.range(0)) * editor.LineHeight();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) {
            editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->value() + step);
            QCoreApplication::processEvents();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["frame_ms"] = total * 1000.0 / (200.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(Scrolls)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// From setting a new diff to its first screen painted in the tokenizer's colours, while
// the run goes on with the rest of the file; then the run to its end.
void FirstColouredScreen(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(false);
    fixture.Show(fixture.NewDiff());
    fixture.WaitForColours();
    double whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const FileDiffPtr diff = fixture.NewDiff();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        fixture.View->SetDiff(diff);
        fixture.View->FlushRebuild();
        const QDeadlineTimer deadline(60'000);
        while ((fixture.View->LeftSyntax()[0].empty() || fixture.View->RightSyntax()[0].empty()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        Fixture::PaintNow();
        const auto coloured = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(coloured - start).count());
        state.PauseTiming();
        fixture.WaitForColours();
        whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["whole_run_s"] = whole / static_cast<double>(state.iterations());
}
BENCHMARK(FirstColouredScreen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// One block of a colouring run applied on the UI thread (the lines of a block as the
// tokenizer hands them out, where the view shows them) and the frame that follows.
void ColourBlockApply(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(false);
    fixture.Show(fixture.NewDiff());
    fixture.WaitForColours();
    const FileDiffPtr diff = fixture.View->Diff();
    const int first = fixture.View->Panes().front()->Editor().FirstVisibleRow();
    constexpr int BlockLines = 4096;
    double apply = 0;
    double frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SyntaxSpanList> lines(fixture.LeftColours.Lines->begin() + first, fixture.LeftColours.Lines->begin() + first + BlockLines);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        fixture.View->ApplySyntaxBlock(DiffSide::Left, first, std::move(lines));
        const auto applied = std::chrono::steady_clock::now();
        Fixture::PaintNow();
        const auto painted = std::chrono::steady_clock::now();
        apply += std::chrono::duration<double>(applied - start).count();
        frame += std::chrono::duration<double>(painted - applied).count();
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["apply_ms"] = apply * 1000.0 / iterations;
    state.counters["frame_ms"] = frame * 1000.0 / iterations;
}
BENCHMARK(ColourBlockApply)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// Tokenizing both sides of the diff as a colouring run does on the pool (a tokenizer of its
// own, grammar loaded before), and the UI thread's part: handing the highlightings to the
// control (apply), then the frame that lays out and paints the rows in view, the only ones
// laid out again.
void Colouring(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    fixture.View->SetCollapseUnchanged(false);
    fixture.Show(fixture.NewDiff());
    fixture.WaitForColours();
    const FileDiffPtr diff = fixture.View->Diff();
    SyntaxTokenizer tokenizer(false);
    tokenizer.Tokenize(*diff->Left(), QStringLiteral("Warm.cs"), {});
    double pool = 0;
    double apply = 0;
    double frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SyntaxHighlighting left = tokenizer.Tokenize(*diff->Left(), QStringLiteral("Compute.cs"), {});
        SyntaxHighlighting right = tokenizer.Tokenize(*diff->Right(), QStringLiteral("Compute.cs"), {});
        const auto tokenized = std::chrono::steady_clock::now();
        fixture.View->SetSyntax(std::move(left), std::move(right));
        const auto applied = std::chrono::steady_clock::now();
        Fixture::PaintNow();
        const auto painted = std::chrono::steady_clock::now();
        pool += std::chrono::duration<double>(tokenized - start).count();
        apply += std::chrono::duration<double>(applied - tokenized).count();
        frame += std::chrono::duration<double>(painted - applied).count();
        state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pool_ms"] = pool * 1000.0 / iterations;
    state.counters["apply_ms"] = apply * 1000.0 / iterations;
    state.counters["frame_ms"] = frame * 1000.0 / iterations;
}
BENCHMARK(Colouring)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { Fixture::Drop(); });
}
