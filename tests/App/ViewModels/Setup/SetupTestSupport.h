#pragma once

#include "App/ViewModels/Setup/SetupViewModel.h"
#include "App/Settings/JsonSettingsStore.h"
#include "fakes/FakeAccountDirectory.h"
#include "fakes/FakePullRequestProvider.h"
#include "Foundation/ManualTimeProvider.h"

#include "common/TestRepository.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace velmor::test {

// A settings store whose writes can be made to fail, counting them.
class FailingSettingsStore final : public ISettingsStore
{
public:
    explicit FailingSettingsStore(const QString& directory) : m_store(directory) {}

    SharedJsonFile<AppSettings>& File() override { return m_store.File(); }
    QCoro::Task<AppSettings> Update(SettingsChange change, bool* written = nullptr) override;

    int Updates = 0;
    bool Fail = false;

private:
    JsonSettingsStore m_store;
};

// What a wizard is made over: real git with a temporary HOME (and its global git
// configuration), a settings file in a temporary data folder, manual time, fake account
// directories and a fake hosting service that recognises "https://fake.test/ORG".
class SetupHarness
{
public:
    SetupHarness();

    // The wizard's services: the executable `exe` (none: "velmor"), the PATH value given.
    SetupServices Services(std::optional<QString> exe = QStringLiteral("/opt/velmor/velmor"),
                           std::optional<QString> path = QStringLiteral("/usr/bin:/bin")) const;
    // Makes the wizard over Services(exe, path).
    SetupViewModel& Make(std::optional<QString> exe = QStringLiteral("/opt/velmor/velmor"),
                         std::optional<QString> path = QStringLiteral("/usr/bin:/bin"));

    // The settings as stored.
    AppSettings Stored() const;
    // Writes settings as another process would.
    void WriteStored(const std::function<void(AppSettings&)>& change) const;
    // A global git setting, or "" when unset.
    QString GlobalGit(const char* key) const;
    QString Home() const { return Repository.Home(); }

    // Adds a directory for the provider with these answers.
    std::shared_ptr<FakeAccountDirectory> AddDirectory(const QString& providerId, std::vector<FakeAccountDirectory::Answer> answers);
    static FakeAccountDirectory::Answer Found(const QString& signedInAs, const QStringList& organizations,
                                              std::chrono::milliseconds delay = {});
    static FakeAccountDirectory::Answer Failure(PullRequestProviderErrorKind kind, const QString& message);

    TestRepository Repository;
    ScopedEnvironment Environment;
    QTemporaryDir Data;
    std::shared_ptr<FailingSettingsStore> Store;
    std::shared_ptr<ManualTimeProvider> Time = std::make_shared<ManualTimeProvider>();
    std::shared_ptr<FakePullRequestProvider> Provider = std::make_shared<FakePullRequestProvider>();
    std::vector<std::shared_ptr<IAccountDirectory>> Directories;
    std::optional<QUrl> UpdateServer = QUrl(QStringLiteral("https://downloads.example.test/"));
    IUiContext* UiContext = nullptr;
    std::unique_ptr<SetupViewModel> Wizard;
};

// A bound optional text as the tests compare it: "<none>" for none.
QString ShownText(const QVariant& value);

// Runs the event loop until the wizard's detached and pooled work is done.
void SettleSetup();

} // namespace velmor::test
