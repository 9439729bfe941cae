// One update of a reviews.json holding 500 pull requests with drafts and suggestions:
// lock, read, parse, change, prune, serialise, write and rename. The update is awaited
// from the benchmark's thread, which stands for the UI thread: "Time" is the update's wall
// time, "CPU" the time that thread itself was busy (Google Benchmark measures the CPU time
// of the benchmark's thread; the parse, change and serialisation on the thread pool are
// not in it).
#include "App/Reviews/JsonReviewStateStore.h"

#include "common/Await.h"
#include "common/QtBenchmarkMain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

ThreadAnchor Anchor(int line)
{
    return ThreadAnchor{QStringLiteral("src/Module/File%1.cpp").arg(line % 17), ThreadSide::Right, line, line + 2};
}

// A pull request as a busy review leaves it: 30 viewed files, 3 drafts, 6 suggestions,
// 2 comment origins and a composer text.
ReviewState BusyReview(int number)
{
    // Each pull request is opened one hour after the one numbered before it, so no two share a
    // time.
    const TimePoint opened = TimePoint::FromUnixSeconds(1'767'225'600 + number * 3'600);
    ReviewState state;
    state.ReviewedIteration = 4;
    state.LastOpened = opened;
    state.Title = QStringLiteral("Make the reader keep its buffers between calls (#%1)").arg(number);
    state.WebUrl = QStringLiteral("https://github.com/orbesk/velmor/pull/%1").arg(number);
    state.RepositoryName = QStringLiteral("orbesk/velmor");
    state.ProviderId = QStringLiteral("github");
    state.RepositoryUrl = QStringLiteral("https://github.com/orbesk/velmor");
    // The index is padded to two digits, 7 becoming 07, so that each value has the 40 digits of a
    // SHA-1 object id and every entry takes the same space in the file.
    for (int i = 0; i < 30; ++i)
        state.Viewed.Set(QStringLiteral("src/Module/File%1.cpp").arg(i), QStringLiteral("9daeafb9864cf43055ae93beb0afd6c7d144bf%1").arg(i % 100, 2, 10, QLatin1Char('0')));
    for (int i = 0; i < 3; ++i) {
        CommentDraft draft{QStringLiteral("5f1c0b7e3a9d4e2f8b6a1c0d9e8f7a%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("Could this read past the end when the file is empty? The loop trusts the size header."),
                           opened, std::nullopt, Anchor(10 * i), 4, 3, CommentOrigin{QStringLiteral("agent-1"), QStringLiteral("Review agent"), QStringLiteral("s-%1").arg(i), i == 1}};
        state.Drafts.push_back(draft);
    }
    for (int i = 0; i < 6; ++i) {
        StoredSuggestion stored;
        stored.Suggestion = ReviewSuggestion{QStringLiteral("s-%1").arg(i), Anchor(7 * i), SuggestionCategory::BugRisk,
                                             QStringLiteral("The size comes from the file and is not checked against the buffer."),
                                             QStringLiteral("A short file makes the copy read past the end."),
                                             QStringLiteral("if (size > buffer.size())\n    return false;")};
        stored.SourceId = QStringLiteral("agent-1");
        stored.SourceName = QStringLiteral("Review agent");
        stored.Iteration = 4;
        stored.BaseIteration = 3;
        stored.ReceivedAt = opened;
        // Odd indexes are dismissed, even ones open: three of each.
        stored.Status = i % 2 ? SuggestionStatus::Dismissed : SuggestionStatus::Open;
        state.Suggestions.push_back(stored);
    }
    state.CommentOrigins.Set(QStringLiteral("IC_kwDOAbc%1").arg(number), {QStringLiteral("agent-1"), QStringLiteral("Review agent"), QStringLiteral("s-0"), false});
    state.CommentOrigins.Set(QStringLiteral("IC_kwDOAbd%1").arg(number), {QStringLiteral("agent-1"), QStringLiteral("Review agent"), QStringLiteral("s-2"), true});
    state.Composing.Set(QStringLiteral("reply|PRRT_%1").arg(number), QStringLiteral("Half a thought"));
    return state;
}

// Filling the file and updating it both go through this function, so the update of number 250
// finds the stored review instead of adding a new one.
QString Key(int number)
{
    return QStringLiteral("github|https://github.com/orbesk/velmor|%1").arg(number);
}

void UpdateOf500PullRequests(benchmark::State& state)
{
    QTemporaryDir folder;
    JsonReviewStateStore store(folder.path());
    ReviewStateFile file;
    for (int number = 1; number <= 500; ++number)
        file.Reviews.Set(Key(number), BusyReview(number));
    // The starting file is written in one go in the store's own format, which avoids 500 separate
    // updates that would each rewrite a growing file.
    const QByteArray bytes = JsonReviewStateStore::Serialize(file);
    QFile output(store.Path());
    output.open(QIODevice::WriteOnly);
    output.write(bytes);
    // Closing flushes the buffered bytes to disk before the store reads the file in the first
    // update.
    output.close();

    int iteration = 0;
    for (auto _ : state) {
        // A new path each time makes every update a real change. Review 250 therefore gains one
        // viewed file per iteration, a small growth next to the whole file.
        const QString path = QStringLiteral("docs/page%1.md").arg(iteration++);
        // The path is captured by reference, which holds because the update is awaited before the
        // path goes out of scope. A review that is not stored yet would start from an empty state.
        ReviewStateChange markViewed = [&path](std::optional<ReviewState> stored) {
            return stored.value_or(ReviewState()).WithViewed(path, QStringLiteral("e69de29bb2d1d6434b8b29ae775ad8c2e48c5391"), true);
        };
        benchmark::DoNotOptimize(test::Await(store.Update(Key(250), std::move(markViewed))));
    }
    // The size before the first update, to relate the time to the amount of data.
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
}
// Wall time decides how many iterations run: this thread is mostly waiting, so its CPU time would
// take far longer to add up to two seconds.
BENCHMARK(UpdateOf500PullRequests)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void LoadOf500PullRequests(benchmark::State& state)
{
    QTemporaryDir folder;
    JsonReviewStateStore store(folder.path());
    // The file is built through the store's own updates here, ahead of the loop. Each change
    // ignores what is stored and returns a full review; the number is captured by value.
    for (int number = 1; number <= 500; ++number)
        test::Await(store.Update(Key(number), [number](std::optional<ReviewState>) { return BusyReview(number); }));
    // LoadAll returns its result directly, with nothing to await, so the load counts as this
    // thread's own time.
    for (auto _ : state)
        benchmark::DoNotOptimize(store.LoadAll().Count());
}
BENCHMARK(LoadOf500PullRequests)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
