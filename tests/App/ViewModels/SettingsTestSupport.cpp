/*
 * Builds the window the settings tests act on and gives them a second, independent view of its
 * data. The constructor seeds the file and wires the fakes, Open shows the screen, and Stored and
 * GlobalGit read results back without going through the view models.
 */
#include "SettingsTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Settings/JsonSettingsStore.h"

#include "common/Await.h"
#include "common/settle/Settle.h"

#include <gtest/gtest.h>

namespace velmor::test {

SettingsHarness::SettingsHarness(PlatformStyle look, const std::function<void(AppSettings&)>& adjust, bool withSession)
    : Store(std::make_shared<CountingSettingsStore>(Data.path()))
{
    // Seeding comes before the window exists, so the window loads these values and Updates stays
    // at zero.
    if (adjust)
        WriteSettingsFile(Data.path(), adjust);
    auto locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{
        std::make_shared<FakePullRequestProvider>(QStringLiteral("github")),
        std::make_shared<FakePullRequestProvider>(QStringLiteral("azure-devops")), std::make_shared<FakePullRequestProvider>()});
    Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), std::make_shared<TestRepositoryFactory>(), Store, locator,
                                                   nullptr, Time, nullptr, withSession ? Session : nullptr);
    Window->SetPlatformStyle(look);
}

SettingsHarness::~SettingsHarness()
{
    // Finishes pending work before the members, with the temporary folders, are destroyed.
    Await(Window->DisposeAsync());
    Settle();
}

SettingsViewModel& SettingsHarness::Open()
{
    Window->OpenSettings();
    Settle();
    return Screen();
}

AppSettings SettingsHarness::Stored() const
{
    return Store->File().Read().value_or(AppSettings::Default());
}

void SettingsHarness::WriteStored(const std::function<void(AppSettings&)>& change) const
{
    // A store of its own, so this write is not counted in Store's Updates.
    JsonSettingsStore other(Data.path());
    Await(other.Update([&change](const AppSettings& settings) {
        AppSettings changed = settings;
        change(changed);
        return changed;
    }));
}

QString SettingsHarness::GlobalGit(const char* key) const
{
    const GitRun run = Repository.TryGitIn(Repository.Root(), {QStringLiteral("config"), QStringLiteral("--global"), QLatin1String(key)});
    return QString::fromUtf8(run.Output).trimmed();
}

void SettingsHarness::Settle()
{
    // Needs the qualified name: a plain Settle() would call this method again.
    EXPECT_TRUE(velmor::test::Settle());
}

} // namespace velmor::test
