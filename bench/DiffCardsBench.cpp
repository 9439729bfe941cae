// Review cards in the diff control offscreen, on a file of 500,000 lines with 1% of them
// edited and 50 cards spread over it, a resolved thread on screen and 49 composers (the
// control makes and keeps them itself): the thread folded or unfolded to the painted frame
// (its rows change), and a rebuild that reuses every card (whole, and its cards' part
// alone).
#include "ShownDiffView.h"

#include "App/Controls/Diff/DiffCards.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "Diffing/TextDiffer.h"


#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int FileLines = 500'000;
constexpr int CardCount = 50;

// A resolved thread of three comments: folded it takes 2 rows, unfolded about ten.
std::shared_ptr<const DiffThread> ResolvedThread(int line)
{
    ReviewThread thread;
    thread.Id = QStringLiteral("thread:0");
    thread.Status = ThreadStatus::Resolved;
    thread.Anchor = ThreadAnchor{QStringLiteral("Compute.cs"), ThreadSide::Right, line, line};
    for (int c = 0; c < 3; ++c) {
        thread.Comments.push_back({QStringLiteral("c%1").arg(c), {QStringLiteral("person%1").arg(c), QStringLiteral("Person %1").arg(c)},
                                   QStringLiteral("Is `Compute(%1)` needed here?\n\nIt runs **twice**.").arg(c), TimePoint::FromUnixSeconds(1'799'990'000),
                                   false});
    }
    return std::make_shared<DiffThread>(thread.Id, DiffSide::Right, line, thread, nullptr);
}

struct Fixture : bench::ShownDiffView, test::WidgetFixture<Fixture>
{
    bench::ComposingHost Host{*Registry};

    Fixture()
    {
        View->SetCommentHost(&Host);
        View->SetCanComment(true);
        View->SetDiff(TextDiffer::Diff(bench::ComputeDocument(FileLines, false), bench::ComputeDocument(FileLines, true)));
        // One card every 10,000 lines, the first on the screen.
        auto items = std::make_shared<DiffInlineItemList>();
        items->push_back(ResolvedThread(20));
        for (int i = 1; i < CardCount; ++i) {
            const int line = 20 + i * (FileLines / CardCount);
            items->push_back(std::make_shared<DiffComposerItem>(QStringLiteral("composer:%1").arg(i), DiffSide::Right, line, line));
        }
        View->SetInlineItems(items);
        View->FlushRebuild();
        QCoreApplication::processEvents();
    }

    int CardsShown() const
    {
        int count = 0;
        for (const DiffPane* pane : View->Panes())
            count += static_cast<int>(pane->Cards().size());
        return count;
    }

};

// The thread on screen folded or unfolded (a new card for its new state, with other rows,
// the other 49 kept), through the rebuild, to the painted frame.
void ToggleToPaintedFrame(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    const int rebuilds = fixture.View->RebuildCount();
    for (auto _ : state) {
        fixture.View->ToggleThread(QStringLiteral("thread:0"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The card the toggle replaced is deleted outside the timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cards"] = fixture.CardsShown();
    state.counters["rebuilds"] = static_cast<double>(fixture.View->RebuildCount() - rebuilds) / static_cast<double>(state.iterations());
}
BENCHMARK(ToggleToPaintedFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// A rebuild in which every card is reused: the states, the cache, the rows and the panes.
void RebuildReusingCards(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    const InlineCard* first = fixture.View->Cards().Cached(QStringLiteral("composer:1"));
    for (auto _ : state)
        fixture.View->Rebuild(true);
    if (fixture.View->Cards().Cached(QStringLiteral("composer:1")) != first)
        state.SkipWithError("A rebuild made a card anew.");
    state.counters["cards"] = fixture.CardsShown();
}
BENCHMARK(RebuildReusingCards)->Unit(benchmark::kMillisecond)->Iterations(20);

// The cards' part of a rebuild alone: 50 states worked out and every card found again.
void CardsForReusingAll(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    const DiffInlineItemList items = *fixture.View->InlineItems();
    const std::vector<InlineCard*> before = fixture.View->CardsFor(fixture.View->Diff(), items);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.View->CardsFor(fixture.View->Diff(), items));
    if (fixture.View->CardsFor(fixture.View->Diff(), items) != before)
        state.SkipWithError("A card was made anew.");
    state.counters["cards"] = static_cast<double>(before.size());
}
BENCHMARK(CardsForReusingAll)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { Fixture::Drop(); });
}
