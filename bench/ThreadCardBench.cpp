// Thread cards offscreen: 50 unfolded threads of 5 comments each (a few lines of Markdown
// per comment, a pending reply, a reply composer as the window makes it: the stand-in of
// the collapsed composer) built and laid out in a shown column of card width; and the same
// 50 made anew by the diff control, from its card cache cleared to the painted frame.
#include "ShownDiffView.h"

#include "App/Controls/Cards/ThreadCard.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Model/DiffThread.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/ManualTimeProvider.h"

#include <QVBoxLayout>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int CardCount = 50;
constexpr int CommentsPerThread = 5;
constexpr int FileLines = 20'000;
constexpr int CardWidth = 640;

std::shared_ptr<const DiffThread> Thread(int index, int line)
{
    ReviewThread thread;
    thread.Id = QStringLiteral("thread-%1").arg(index);
    thread.Anchor = ThreadAnchor{QStringLiteral("Compute.cs"), ThreadSide::Right, line, line};
    for (int c = 0; c < CommentsPerThread; ++c) {
        const QString author = QStringLiteral("person%1").arg(c);
        thread.Comments.push_back({QStringLiteral("%1-%2").arg(index).arg(c), {author, QStringLiteral("Person %1").arg(c)},
                                   QStringLiteral("This **value** is computed twice, see `Compute(%1)`.\n\nCould it be kept instead? "
                                                  "Mentioning @person1 who wrote it.")
                                       .arg(c),
                                   TimePoint::FromUnixSeconds(1'799'990'000), false});
    }
    CommentDraft reply;
    reply.Id = QStringLiteral("reply-%1").arg(index);
    reply.ThreadId = thread.Id;
    reply.Content = QStringLiteral("Agreed, will do.");
    return std::make_shared<DiffThread>(thread.Id, DiffSide::Right, line, thread,
                                        std::make_shared<const std::vector<CommentDraft>>(std::vector{reply}));
}

struct Fixture : bench::ShownDiffView, test::WidgetFixture<Fixture>
{
    bench::ComposingHost Host{*Registry};
    ManualTimeProvider Time{TimePoint::FromUnixSeconds(1'800'000'000)};
    std::vector<std::shared_ptr<const DiffThread>> Threads;
    QWidget Column;

    Fixture()
    {
        for (int i = 0; i < CardCount; ++i)
            Threads.push_back(Thread(i, 10 + i * (FileLines / CardCount)));
        Column.resize(CardWidth, 800);
        Column.show();
        View->SetCommentHost(&Host);
        View->SetCanComment(true);
        View->SetTimeProvider(&Time);
        View->SetDiff(TextDiffer::Diff(bench::ComputeDocument(FileLines, false), bench::ComputeDocument(FileLines, true)));
        View->SetInlineItems(std::make_shared<const DiffInlineItemList>(Threads.begin(), Threads.end()));
        View->FlushRebuild();
        QCoreApplication::processEvents();
    }

};

// Builds the 50 cards with their actions, puts them in the column and lays them out.
void BuildAndLayOutFiftyThreads(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    int height = 0;
    for (auto _ : state) {
        auto* stack = new QVBoxLayout(&fixture.Column);
        // The cards are as wide as the column, as in a pane of that card width.
        stack->setContentsMargins(0, 0, 0, 0);
        for (const auto& thread : fixture.Threads) {
            ThreadCardActions actions;
            ComposerRequest reply;
            reply.ThreadId = thread->Id;
            actions.Composer = fixture.Host.CreateComposer(reply);
            actions.SetStatus = [](ThreadStatus) {};
            auto* card = new ThreadCard(thread, {true, true, std::nullopt, std::nullopt}, [] {}, fixture.Time, std::move(actions),
                                        *fixture.Registry);
            stack->addWidget(card);
            height += card->RowsAt(CardWidth, 18);
        }
        stack->activate();
        QCoreApplication::processEvents();
        state.PauseTiming();
        qDeleteAll(fixture.Column.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        delete stack;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(height);
    state.counters["cards"] = CardCount;
}
BENCHMARK(BuildAndLayOutFiftyThreads)->Unit(benchmark::kMillisecond)->Iterations(10);

// The diff control's own build of the 50 cards (none kept), through the rebuild to the
// painted frame, on a 20,000-line file.
void DiffControlMakesFiftyThreads(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    for (auto _ : state) {
        fixture.View->ClearCardCache();
        fixture.View->Rebuild(true);
        QCoreApplication::processEvents();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    int shown = 0;
    for (const DiffPane* pane : fixture.View->Panes())
        shown += static_cast<int>(pane->Cards().size());
    state.counters["cards"] = shown;
}
BENCHMARK(DiffControlMakesFiftyThreads)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv, [] { Fixture::Drop(); });
}
