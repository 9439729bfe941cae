// The UI kit's costs: notifications through path bindings, and an items host reset.
#include "KitDemoChild.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Ui/ObjectListModel.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace velmor;
using velmor::test::KitDemoChild;

namespace {

// A source whose Child can be swapped.
class Holder final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::test::KitDemoChild* Child READ Child NOTIFY PropertyChanged)

public:
    KitDemoChild* Child() const { return m_child; }
    // The name given to SetField is also the first hop of the path "Child.Name", so the two must
    // stay the same word.
    void SetChild(KitDemoChild* child) { SetField(m_child, child, "Child"); }

private:
    KitDemoChild* m_child = nullptr;
};

constexpr int Bindings = 1000;
// Ten passes over the bindings, an even number: passes alternate between two values, and the last
// pass of an iteration leaves the value that the next one's first pass does not set, so no change
// repeats the current value.
constexpr int Changes = 10'000;

struct BoundSources
{
    std::vector<std::unique_ptr<Holder>> Holders;
    std::vector<std::unique_ptr<KitDemoChild>> Children; // two per holder
    // Declared after the holders and children and so destroyed before them: the bound objects go
    // while their sources still exist.
    std::vector<std::unique_ptr<QObject>> Views;
    int Shown = 0;

    // Holder i starts on child 2i, named "a", with child 2i + 1, named "b", in reserve; holder 3
    // has children 6 and 7.
    BoundSources()
    {
        for (int i = 0; i < Bindings; ++i) {
            Holders.push_back(std::make_unique<Holder>());
            Children.push_back(std::make_unique<KitDemoChild>(QStringLiteral("a")));
            Children.push_back(std::make_unique<KitDemoChild>(QStringLiteral("b")));
            Holders.back()->SetChild(Children[static_cast<size_t>(2 * i)].get());
            Views.push_back(std::make_unique<QObject>());
            // The callback keeps this, so a BoundSources must stay where it was built. Adding up
            // the text lengths gives the callbacks a result that the benchmarks read at the end.
            Bind(Views.back().get(), QStringLiteral("Child.Name"), [this](const QVariant& value) { Shown += static_cast<int>(value.toString().size()); });
            SetDataContext(Views.back().get(), Holders.back().get());
        }
    }
};

// 10,000 changes of the last hop's member, spread over 1,000 bindings "Child.Name".
void BM_ChangesThroughPathBindings(benchmark::State& state)
{
    BoundSources sources;
    const QString names[] = {QStringLiteral("first name"), QStringLiteral("second name")};
    for (auto _ : state) {
        // Change 2,500 falls in pass 2 and goes to holder 500, whose current child is number
        // 1,000; it sets "first name".
        for (int i = 0; i < Changes; ++i)
            sources.Children[static_cast<size_t>(2 * (i % Bindings))]->SetName(names[(i / Bindings) & 1]);
    }
    // Rate and inversion together give the time per change: an iteration of 5 ms shows as 500 ns.
    state.counters["per change"] = benchmark::Counter(double(Changes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(sources.Shown);
}
BENCHMARK(BM_ChangesThroughPathBindings)->Unit(benchmark::kMillisecond);

// 10,000 replacements of the middle hop: each moves a binding to another object.
void BM_HopReplacementsThroughPathBindings(benchmark::State& state)
{
    BoundSources sources;
    for (auto _ : state) {
        for (int i = 0; i < Changes; ++i) {
            const size_t holder = static_cast<size_t>(i % Bindings);
            // The + 1 makes pass 0 choose the second child, as the constructor has already set the
            // first. Change 1,500 is holder 500 in pass 1 and goes back to child 1,000.
            sources.Holders[holder]->SetChild(sources.Children[2 * holder + static_cast<size_t>((i / Bindings + 1) & 1)].get());
        }
    }
    state.counters["per change"] = benchmark::Counter(double(Changes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(sources.Shown);
}
BENCHMARK(BM_HopReplacementsThroughPathBindings)->Unit(benchmark::kMillisecond);

// A reset of 1,000 rows of which 990 stay (10 dropped, 10 new), laid out again.
void BM_ItemsHostResetKeepingMostRows(benchmark::State& state)
{
    ObjectListModel model;
    std::vector<QObject*> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back(new KitDemoChild(QStringLiteral("row %1").arg(i)));
    model.Reset(rows);
    ItemsHost host([](QObject*) {
        auto* label = new QLabel;
        BindText(label, label, QStringLiteral("Name"));
        return label;
    });
    host.resize(400, 800);
    host.SetModel(&model);
    host.show();
    host.layout()->activate();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The last 990 row objects go back in by pointer, moved up ten places; ten new ones bring
        // the count back to 1,000.
        std::vector<QObject*> next(model.Rows().begin() + 10, model.Rows().end());
        for (int i = 0; i < 10; ++i)
            next.push_back(new KitDemoChild(QStringLiteral("new %1.%2").arg(round).arg(i)));
        ++round;
        state.ResumeTiming();
        model.Reset(std::move(next));
        host.layout()->activate();
        state.PauseTiming();
        // No event loop runs between iterations, so deferred deletions are carried out here,
        // untimed, instead of piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemsHostResetKeepingMostRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}

#include "UiBindingBench.moc"
