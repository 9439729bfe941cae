// Start-up of the main window's model on a clone with 5,000 changed files: LoadAsync from
// the command line's folder until the first file's comparison is shown (the list of the
// rest, the line counts and the moved-code analysis go on after that).
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/Detach.h"
#include "Git/GitRepositoryFactory.h"
#include "ManyChangedFiles.h"
#include "common/Await.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "common/QtBenchmarkMain.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmor;

constexpr int FileCount = 5000;

struct Fixture
{
    Fixture()
    {
        bench::WriteManyFiles(Repository, FileCount, "first");
        Repository.Commit("first");
        bench::WriteManyFiles(Repository, FileCount, "second");
    }

    test::TestRepository Repository;
};

void LoadUntilTheFirstComparisonIsShown(benchmark::State& state)
{
    static Fixture fixture;
    for (auto _ : state) {
        QTemporaryDir data;
        LaunchOptions launch;
        launch.RepositoryPath = fixture.Repository.Path();
        launch.RepositoryRequested = true;
        MainWindowViewModel window(launch, std::make_shared<GitRepositoryFactory>(), std::make_shared<JsonSettingsStore>(data.path()));
        QElapsedTimer timer;
        bool shown = false;
        qint64 elapsed = 0;
        bool hooked = false;
        // The first tab becomes active as soon as it is made.
        QObject::connect(&window, &ObservableObject::PropertyChanged, [&](const QString& changed) {
            DocumentViewModel* tab = window.ActiveDocument();
            if (hooked || changed != QLatin1String("ActiveDocument") || !tab)
                return;
            hooked = true;
            QObject::connect(tab, &ObservableObject::PropertyChanged, [&, tab](const QString& name) {
                if (!shown && name == QLatin1String("Comparison") && tab->Comparison()) {
                    shown = true;
                    elapsed = timer.nsecsElapsed();
                }
            });
        });
        timer.start();
        Detach(window.LoadAsync());
        while (!shown)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.SetIterationTime(static_cast<double>(elapsed) / 1e9);
        state.PauseTiming();
        test::Settle();
        test::Await(window.DisposeAsync());
        test::Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(LoadUntilTheFirstComparisonIsShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
