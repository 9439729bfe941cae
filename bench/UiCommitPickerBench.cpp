// The commit picker on a history of 100,000 commits: the first page loaded and painted as
// the flyout's first opening does it, then "Load older" until its rows are painted.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepository.h"
#include "Views/CommitPickerView.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int Commits = 100'000;

// One clone of the long history, written once by fast-import.
test::TestRepository& LongHistory()
{
    static const std::unique_ptr<test::TestRepository> repository = [] {
        auto made = std::make_unique<test::TestRepository>();
        const QString branch = made->Git({QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}).trimmed();
        QByteArray stream;
        for (int i = 1; i <= Commits; ++i) {
            const QByteArray message = "Commit " + QByteArray::number(i) + "\n";
            stream += "commit " + branch.toUtf8() + "\ncommitter Ada <ada@example.test> " + QByteArray::number(1'700'000'000 + i) +
                      " +0000\ndata " + QByteArray::number(message.size()) + "\n" + message + "\n";
        }
        made->Git({QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream);
        return made;
    }();
    return *repository;
}

void Paint(QWidget& view)
{
    QCoreApplication::sendPostedEvents();
    benchmark::DoNotOptimize(view.grab());
}

// One page of commits loaded and painted by a fresh picker that already shows `shown`
// pages, its list scrolled to the end as a user reaching "Load older".
void TimeNextPage(benchmark::State& state, int shown)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    const std::shared_ptr<GitRepository> git = Await(GitRepository::OpenAsync(LongHistory().Path(), {}));
    ManualTimeProvider time;
    CommitPickerView view;
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        auto picker = std::make_unique<CommitPickerViewModel>(git, time);
        SetDataContext(&view, picker.get());
        for (int page = 0; page < shown; ++page)
            Await(picker->LoadMoreAsync());
        view.CommitList()->scrollToBottom();
        Paint(view);
        state.ResumeTiming();
        Await(picker->LoadMoreAsync());
        view.CommitList()->scrollToBottom();
        Paint(view);
        state.PauseTiming();
        if (picker->Commits()->Count() != (shown + 1) * CommitPickerViewModel::PageSize)
            state.SkipWithError("The picker did not add a page of 200 commits.");
        SetDataContext(&view, nullptr);
        picker.reset();
        test::Settle();
        state.ResumeTiming();
    }
}

void BM_FirstOpeningToPaintedPage(benchmark::State& state)
{
    TimeNextPage(state, 0);
}
BENCHMARK(BM_FirstOpeningToPaintedPage)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadOlderToPaintedRows(benchmark::State& state)
{
    TimeNextPage(state, 1);
}
BENCHMARK(BM_LoadOlderToPaintedRows)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
