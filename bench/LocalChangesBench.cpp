// The local-changes panel with 5,000 changed files (half of them staged and changed
// again): one rebuild of its rows, one key typed in the file filter, and a whole refresh
// with both git listings.
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/ILocalChangesHost.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Git/GitRepository.h"
#include "common/Await.h"
#include "common/TestRepository.h"

#include <QCoreApplication>
#include <QEvent>

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

// Three benchmarks share one Fixture: a real git repository on disk, opened once, with a view
// model loaded over it. Each benchmark sets the filter text in the host and then calls either
// OnFilterChanged, which gets no text and so depends on the filter being set first, or
// RefreshAsync. Deleting the dropped rows is timed with the call that dropped them. The fixture
// outlives each benchmark, so the filter one of them leaves behind is still there when the next
// starts.
constexpr int FileCount = 5000;

class Host final : public ILocalChangesHost
{
public:
    QString Filter;
    // Not owned. The panel's constructor takes the host, so this can only be set once the panel
    // exists, and RefreshLocalAsync needs it set.
    LocalChangesViewModel* Panel = nullptr;

    ChangeSource LocalSource() const override { return ChangeSource::Unstaged(); }
    QString LocalFilter() const override { return Filter; }
    // The path that Path(7) gives: a file that is changed but not staged, as folder7 does not
    // match the pathspec "folder1*".
    std::optional<QString> LocalSelectedPath() const override { return QStringLiteral("folder7/file7.txt"); }
    void ShowLocalSource(ChangeSource) override {}
    void ShowLocalFile(ChangeSourceKind, const QString&) override {}
    QCoro::Task<> RefreshLocalAsync(std::stop_token token) override { co_await Panel->RefreshAsync(token); }
};

struct Fixture
{
    Fixture()
    {
        for (int i = 0; i < FileCount; ++i)
            Repository.WriteFile(Path(i), "first\n");
        Repository.Commit("first");
        for (int i = 0; i < FileCount; ++i)
            Repository.WriteFile(Path(i), "second\n");
        // The pathspec matches folder1 and folder10 to folder19, 11 folders of 100 files, so 1,100
        // files are staged with "second".
        Repository.Git({QStringLiteral("add"), QStringLiteral("folder1*")});
        // Even files change once more. File 10 is then staged as "second" with "third" on disk,
        // file 11 is only staged, and file 2 is only changed on disk.
        for (int i = 0; i < FileCount; i += 2)
            Repository.WriteFile(Path(i), "third\n");
        Opened = test::Await(GitRepository::OpenAsync(Repository.Path(), {}));
        Panel = std::make_unique<LocalChangesViewModel>(TheHost, Opened, QStringList(), Time);
        TheHost.Panel = Panel.get();
        test::Await(Panel->RefreshAsync());
    }

    // The number in the file name keeps paths unique across the 50 folders: 7 gives
    // folder7/file7.txt and 57 gives folder7/file57.txt.
    static QString Path(int i) { return QStringLiteral("folder%1/file%2.txt").arg(i % 50).arg(i); }

    // Members are destroyed in reverse order, so the panel goes before the repository, clock and
    // host it was built with.
    test::TestRepository Repository;
    ManualTimeProvider Time;
    Host TheHost;
    std::shared_ptr<GitRepository> Opened;
    std::unique_ptr<LocalChangesViewModel> Panel;
};

Fixture& Shared()
{
    // Built by the first call, which each benchmark makes before its loop, so the setup is not
    // timed.
    static Fixture fixture;
    return fixture;
}

// Dropped rows are deleted once control returns to the event loop: part of the cost.
void DeleteDroppedRows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void RebuildRows(benchmark::State& state)
{
    Fixture& fixture = Shared();
    // TypeFilterKey leaves its last filter in the shared host, which would hide rows here.
    fixture.TheHost.Filter.clear();
    for (auto _ : state) {
        fixture.Panel->OnFilterChanged();
        DeleteDroppedRows();
    }
    state.counters["rows"] = fixture.Panel->Unstaged()->Count() + fixture.Panel->Staged()->Count();
}
BENCHMARK(RebuildRows)->Unit(benchmark::kMillisecond);

// "folder1" and then "folder12": one more key each time.
void TypeFilterKey(benchmark::State& state)
{
    Fixture& fixture = Shared();
    bool longer = false;
    for (auto _ : state) {
        fixture.TheHost.Filter = longer ? QStringLiteral("folder12") : QStringLiteral("folder1");
        longer = !longer;
        fixture.Panel->OnFilterChanged();
        DeleteDroppedRows();
    }
}
BENCHMARK(TypeFilterKey)->Unit(benchmark::kMillisecond);

void Refresh(benchmark::State& state)
{
    Fixture& fixture = Shared();
    fixture.TheHost.Filter.clear();
    for (auto _ : state) {
        test::Await(fixture.Panel->RefreshAsync());
        DeleteDroppedRows();
    }
}
BENCHMARK(Refresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
