// The suggestion cards of one file: 2,000 stored agent suggestions of a pull request, and
// 2,000 private notes on local changes, over a 100,000-line file. What the document
// recomputes after each delivery, dismissal or reaction.
#include "App/Controls/Model/DisplayRowsTestSupport.h"
#include "App/Reviews/ContentFingerprint.h"
#include "App/Reviews/ReviewStateSlot.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "OneIterationPullRequest.h"
#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

// Measures how long the two view models take to make the inline items of one large file, and what
// hashing that file costs. All three benchmarks share one fixture, which holds the diff, the file
// change, a suggestions view model and a notes view model. Both view models get the same generated
// suggestions; only the notes carry a fingerprint of the file's content. The loops only ask for
// results and change no state themselves.
constexpr int Lines = 100'000;
constexpr int Suggestions = 2'000;
// The anchors and both sides of the file change use this same path, so the suggestions belong to
// the file asked about.
const QString Path = QStringLiteral("src/big.cpp");

// One suggestion every 50 lines, each fifth one dismissed, on iteration 1.
ReviewState ManySuggestions(const std::optional<LocalAnchor>& local)
{
    ReviewState state = ReviewState::Empty();
    for (int i = 0; i < Suggestions; ++i) {
        StoredSuggestion suggestion;
        // The step is 100,000 / 2,000 = 50, so the lines run 0, 50, 100 up to 99,950 and stay
        // inside the file.
        const int line = i * (Lines / Suggestions);
        suggestion.Suggestion = ReviewSuggestion{QStringLiteral("s%1").arg(i), ThreadAnchor{Path, ThreadSide::Right, line, line},
                                                 SuggestionCategory::Suggestion, QStringLiteral("Consider this line."), QString(), std::nullopt};
        suggestion.SourceId = QStringLiteral("agent");
        suggestion.SourceName = QStringLiteral("Agent");
        suggestion.Iteration = 1;
        // True for i = 4, 9, 14 and so on, which leaves 1,600 open and 400 dismissed.
        suggestion.Status = i % 5 == 4 ? SuggestionStatus::Dismissed : SuggestionStatus::Open;
        // Empty for the pull request's suggestions, the fingerprint of the diff for the local
        // notes.
        suggestion.Local = local;
        state.Suggestions.push_back(std::move(suggestion));
    }
    return state;
}

// The order of the members follows their use: hosted comes before pullRequest, which takes its
// session, and pullRequest, slot and time come before suggestions. They are therefore destroyed
// after what was built from them.
struct Fixture
{
    Fixture()
    {
        pullRequest = std::make_unique<PullRequestViewModel>(hosted.session, std::nullopt);

        QStringList left;
        QStringList right;
        for (int i = 0; i < Lines; ++i) {
            left.append(QStringLiteral("    int value%1 = compute(%1);").arg(i));
            right.append(i % 100 == 0 ? QStringLiteral("    long value%1 = compute(%1);").arg(i) : left.back());
        }
        diff = test::DiffOf(left, right);
        change.Old = FileVersion{Path};
        change.New = FileVersion{Path};

        slot = ReviewStateSlot(ManySuggestions(std::nullopt));
        suggestions = std::make_unique<ReviewSuggestionsViewModel>(*pullRequest, slot, time);
        // Needs change and diff already filled in. The notes benchmark later passes this same
        // pair, so the stored fingerprint belongs to the content it asks about.
        const ReviewState notesState = ManySuggestions(ContentFingerprint::Of(change, diff));
        // The reader hands out a copy of the captured state each time, and the writer stores
        // nothing.
        notes = std::make_unique<LocalNotesViewModel>([notesState] { return notesState; },
                                                      [](ReviewStateChange) -> QCoro::Task<ReviewState> { co_return ReviewState::Empty(); });
    }

    bench::OneIterationPullRequest hosted;
    std::unique_ptr<PullRequestViewModel> pullRequest;
    ReviewStateSlot slot;
    ManualTimeProvider time;
    std::unique_ptr<ReviewSuggestionsViewModel> suggestions;
    std::unique_ptr<LocalNotesViewModel> notes;
    FileDiffPtr diff;
    FileChange change;
};

Fixture& Shared()
{
    // Built on the first call. Each benchmark calls this before its loop, so the setup is not
    // timed.
    static Fixture fixture;
    return fixture;
}

void BM_SuggestionItemsFor(benchmark::State& state)
{
    Fixture& fixture = Shared();
    // Kept outside the loop so that the counter can report the size of the last pass.
    size_t cards = 0;
    for (auto _ : state) {
        DiffInlineItemList items = fixture.suggestions->ItemsFor(fixture.change, *fixture.diff);
        cards = items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_SuggestionItemsFor)->Unit(benchmark::kMillisecond);

// The file's text was hashed by the first call; what a later change of the notes costs.
void BM_NoteItemsFor(benchmark::State& state)
{
    Fixture& fixture = Shared();
    size_t cards = 0;
    for (auto _ : state) {
        DiffInlineItemList items = fixture.notes->ItemsFor(&fixture.change, fixture.diff);
        cards = items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["cards"] = static_cast<double>(cards);
}
BENCHMARK(BM_NoteItemsFor)->Unit(benchmark::kMillisecond);

// What the first cards of a newly shown file add: both sides of it hashed.
void BM_FingerprintBothSides(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(ContentFingerprint::Of(fixture.change, fixture.diff));
}
BENCHMARK(BM_FingerprintBothSides)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
