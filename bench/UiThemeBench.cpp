// What the looks cost: cached resource look-ups, and a light-to-dark switch of a window full
// of kit widgets (palette, font, repaint; nothing rebuilt).
#include "App/Controls/Widgets/ToggleSwitch.h"
#include "App/Platform/AppTheme.h"
#include "App/Themes/ResourceKeys.h"
#include "gui/GuiBenchmarkMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <benchmark/benchmark.h>

using namespace velmor;

namespace {

constexpr int LookUps = 1'000'000;

// 1,000,000 look-ups of keys already answered once, spread over the layers.
void BM_CachedLookUps(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    const ResourceRegistry& registry = theme.Registry();
    const QStringView keys[] = {ResourceKeys::TextPrimaryBrush, ResourceKeys::DiffAddedBackground, ResourceKeys::AccentBrush,
        ResourceKeys::InfoBarErrorIcon, ResourceKeys::SystemAccentColorDark1, ResourceKeys::CardBackground,
        ResourceKeys::DiffEmptyHatch, ResourceKeys::StrokeBrush};
    for (const QStringView key : keys)
        registry.TryBrush(key);
    for (auto _ : state) {
        const void* last = nullptr;
        for (int i = 0; i < LookUps; ++i)
            last = registry.Find(keys[i & 7]).Value;
        benchmark::DoNotOptimize(last);
    }
    state.counters["per look-up"] =
        benchmark::Counter(double(LookUps), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CachedLookUps)->Unit(benchmark::kMillisecond);

// A light-to-dark switch (or back) with 1,000 kit widgets shown, rendered again at once.
void BM_SwitchWithAThousandWidgets(benchmark::State& state)
{
    AppTheme theme(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 1000; ++i) {
        QWidget* widget = nullptr;
        switch (i % 5) {
        case 0: widget = new QLabel(QStringLiteral("Label %1").arg(i)); break;
        case 1: widget = new QPushButton(QStringLiteral("Button")); break;
        case 2: widget = new QLineEdit(QStringLiteral("text")); break;
        case 3: widget = new QCheckBox(QStringLiteral("Check")); break;
        default: widget = new ToggleSwitch; break;
        }
        grid->addWidget(widget, i / 20, i % 20);
    }
    window.resize(2400, 1600);
    window.show();
    window.grab();
    bool dark = false;
    for (auto _ : state) {
        dark = !dark;
        theme.SetPreference(dark ? ThemePreference::Dark : ThemePreference::Light);
        QCoreApplication::sendPostedEvents();
        // Renders every widget again, as a repaint of the shown window does on screen.
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_SwitchWithAThousandWidgets)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
