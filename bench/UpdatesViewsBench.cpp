// The About window and the settings screen on its Updates and About page, each built,
// bound to an updates model that offers a release with notes, and painted for the first
// time in a shown window, in each look.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "Foundation/Await.h"
#include "Foundation/ManualTimeProvider.h"
#include "Updates/IUpdateService.h"
#include "Views/AboutWindow.h"
#include "Views/SettingsView.h"
#include "gui/GuiBenchmarkMain.h"

#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmor;

namespace {

// Offers 1.5.0 with three notes and a date.
class OfferingService final : public IUpdateService
{
public:
    // Ignores the channel and the stop token and finishes without suspending, so a check involves
    // no network or waiting.
    QCoro::Task<UpdateRelease> GetLatestAsync(UpdateChannel, std::stop_token) override
    {
        UpdateRelease release{*ReleaseVersion::TryParse(QStringLiteral("1.5.0"))};
        release.ReleasedAt = TimePoint::TryParse(QStringLiteral("2026-11-01T08:15:42+01:00"));
        release.Notes = std::make_shared<const QStringList>(
            QStringList{QStringLiteral("Faster diffs."), QStringLiteral("Fewer crashes."), QStringLiteral("A new About window.")});
        co_return release;
    }
};

// The order of the members matters: Updates reads Settings through the captured this, and Screen
// is given the address of Updates, so each must be built before its user and destroyed after it.
// For the same reason a fixture must not be moved.
struct UpdatesFixture
{
    // The build is 1.4.0 and the service offers 1.5.0, so the check finds a newer release. The
    // initialisers use the parameter look because the member Look is set last.
    explicit UpdatesFixture(PlatformStyle look)
        : Theme(PlatformTheme::Resolve(look, std::nullopt))
        , Updates([this] { return Settings; }, [](SettingsChange) -> QCoro::Task<> { co_return; }, std::make_shared<OfferingService>(),
                  AppBuild{*ReleaseVersion::TryParse(QStringLiteral("1.4.0")), QStringLiteral("abc1234")}, std::make_shared<ManualTimeProvider>())
        , Screen([this] { return Settings; }, [](SettingsChange) -> QCoro::Task<> { co_return; }, nullptr, nullptr, nullptr, look,
                 std::nullopt, &Updates)
        , Look(look)
    {
        Theme.SetPreference(ThemePreference::Light);
        // Waits here, so that the views are bound to an offer already found and the check is not
        // timed.
        Await(Updates.CheckAsync());
        Screen.SetPage(SettingsPage::Updates);
    }

    AppTheme Theme;
    AppSettings Settings = AppSettings::Default();
    UpdatesViewModel Updates;
    SettingsViewModel Screen;
    PlatformStyle Look;
};

// The view is a descendant of the window, so its context is cleared first, while it still exists;
// reset then deletes both, and deferred deletions are carried out before the next iteration.
void Clean(std::unique_ptr<QWidget>& window, QWidget* view)
{
    SetDataContext(view, nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_UpdatesPage(benchmark::State& state)
{
    UpdatesFixture fixture(static_cast<PlatformStyle>(state.range(0)));
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(1200, 900);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new SettingsView(window.get());
        layout->addWidget(view);
        SetDataContext(view, &fixture.Screen);
        window->show();
        // repaint paints at once, where update would only queue the painting, so it falls inside
        // the timed part.
        window->repaint();
        state.PauseTiming();
        Clean(window, view);
        state.ResumeTiming();
    }
}
// The arguments 0, 1 and 2 are cast straight to PlatformStyle, so the range has to follow that
// enum's values.
BENCHMARK(BM_UpdatesPage)->ArgName("look")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AboutWindow(benchmark::State& state)
{
    UpdatesFixture fixture(static_cast<PlatformStyle>(state.range(0)));
    for (auto _ : state) {
        auto owner = std::make_unique<QWidget>();
        // The owner is never shown; as the parent it lets Clean delete the About window with it.
        auto* about = new AboutWindow(fixture.Look, owner.get());
        SetDataContext(about, &fixture.Updates);
        about->show();
        about->repaint();
        state.PauseTiming();
        Clean(owner, about);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AboutWindow)->ArgName("look")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithWidgets(argc, argv);
}
