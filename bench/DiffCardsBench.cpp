// Review cards in the diff control offscreen, on a file of 500,000 lines with 1% of them
// edited and 50 composer cards spread over it (the control makes and keeps them itself):
// one card folded or unfolded to the painted frame, and a rebuild that reuses every card
// (whole, and its cards' part alone).
#include "App/Controls/Diff/DiffCards.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Themes/ResourceRegistry.h"
#include "Diffing/TextDiffer.h"
#include "gui/GuiBenchmarkMain.h"
#include "gui/ThemeTestRegistry.h"

#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int FileLines = 500'000;
constexpr int CardCount = 50;

TextDocumentPtr Document(bool edited)
{
    std::vector<TextLine> lines;
    lines.reserve(FileLines);
    for (int i = 0; i < FileLines; ++i) {
        const bool changed = edited && i % 100 == 50;
        lines.push_back({QStringLiteral("        value%1 = Compute(value%1, %2); // %3").arg(i).arg(i * 7).arg(changed ? "edited" : "step"),
                         LineEnding::LineFeed});
    }
    return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
}

// Gives every composer request a plain text box.
class BenchHost final : public IDiffCommentHost
{
public:
    ReviewCommentsViewModel* Comments() const override { return nullptr; }
    ReviewSuggestionsViewModel* Suggestions() const override { return nullptr; }
    LocalNotesViewModel* Notes() const override { return nullptr; }
    QWidget* CreateComposer(const ComposerRequest&) override { return new QPlainTextEdit; }
    bool IsOwn(const ReviewComment&) const override { return false; }
    void DismissSuggestion(const QString&) override {}
    void ReactToSuggestion(const QString&, std::optional<SuggestionReaction>) override {}
};

struct Fixture : test::WidgetFixture<Fixture>
{
    std::unique_ptr<ResourceRegistry> Registry = test::RegistryFor(PlatformStyle::Windows);
    BenchHost Host;
    std::unique_ptr<DiffView> View = std::make_unique<DiffView>(*Registry);

    Fixture()
    {
        View->resize(1400, 1000);
        View->SetCommentHost(&Host);
        View->SetCanComment(true);
        View->show();
        if (!QTest::qWaitForWindowExposed(View.get()))
            qFatal("The diff control's window was not exposed.");
        View->SetDiff(TextDiffer::Diff(Document(false), Document(true)));
        // One card every 10,000 lines, the first on the screen.
        auto items = std::make_shared<DiffInlineItemList>();
        for (int i = 0; i < CardCount; ++i) {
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

// The card on screen folded or unfolded (a new card for its new state, the other 49
// kept), through the rebuild, to the painted frame.
void ToggleToPaintedFrame(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    for (auto _ : state) {
        fixture.View->ToggleThread(QStringLiteral("composer:0"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The card the toggle replaced is deleted outside the timing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["cards"] = fixture.CardsShown();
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
