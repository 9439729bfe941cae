#pragma once

#include "DocumentTestSupport.h"

#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "fakes/FakeAccountSession.h"
#include "fakes/FakePullRequestProvider.h"
#include "Foundation/ManualTimeProvider.h"

#include <QTemporaryDir>

#include <memory>

namespace velmor::test {

// A main window over real settings in a temporary data folder, real git with a temporary
// HOME, a fake hosting service per provider id ("github", "azure-devops" and "fake", each
// recognising "https://fake.test/ORG[/PROJECT]") and a recording account session; its
// settings screen is opened as the window opens it.
class SettingsHarness
{
public:
    explicit SettingsHarness(PlatformStyle look = PlatformStyle::Windows, const std::function<void(AppSettings&)>& adjust = {},
                             bool withSession = true);
    ~SettingsHarness();

    // Opens the window's settings screen (loading it in the background) and settles.
    SettingsViewModel& Open();
    SettingsViewModel& Screen() const { return *Window->SettingsScreen(); }

    // The settings as stored.
    AppSettings Stored() const;
    // Writes settings as another process would.
    void WriteStored(const std::function<void(AppSettings&)>& change) const;
    // A global git setting, or "" when unset.
    QString GlobalGit(const char* key) const;
    // Runs the event loop until the detached writes and reads are done.
    static void Settle();

    TestRepository Repository;
    QTemporaryDir Data;
    std::shared_ptr<CountingSettingsStore> Store;
    std::shared_ptr<FakeAccountSession> Session = std::make_shared<FakeAccountSession>();
    std::shared_ptr<ManualTimeProvider> Time = std::make_shared<ManualTimeProvider>();
    std::unique_ptr<MainWindowViewModel> Window;
};

} // namespace velmor::test
