/*
 * Builds the surroundings a setup wizard runs in during tests: real settings and git configuration
 * in temporary folders, with fake services and a manual clock. Services() takes one snapshot of
 * the stored settings and shares it between the wizard's read and apply functions, so a finished
 * write is what refreshes it. Whatever a test changes on the harness, such as Directories,
 * UiContext or UpdateServer, has to be set before Make(), which passes it on.
 */
#include "SetupTestSupport.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "Foundation/IOException.h"
#include "Git/GlobalGitConfig.h"

#include "common/Await.h"
#include "common/settle/Settle.h"

#include <gtest/gtest.h>

namespace velmor::test {

namespace {

// As the window does: the store applies the change to the file's content, and what it
// stored becomes the settings the wizard reads.
QCoro::Task<> StoreChange(std::shared_ptr<ISettingsStore> store, std::shared_ptr<AppSettings> current, SettingsChange change)
{
    // The parameters are taken by value so that the coroutine keeps the store and the snapshot
    // alive while suspended. The snapshot is assigned after the await, so a failed write leaves
    // the former settings in place.
    QCoro::Task<AppSettings> updating = store->Update(std::move(change));
    *current = co_await updating;
}

} // namespace

QCoro::Task<AppSettings> FailingSettingsStore::Update(SettingsChange change, bool* written)
{
    // Counted before the failure check, so refused writes are included.
    ++Updates;
    if (Fail)
        throw IOException(QStringLiteral("Could not write the settings: the disk is full."));
    QCoro::Task<AppSettings> updating = m_store.Update(std::move(change), written);
    co_return co_await updating;
}

SetupHarness::SetupHarness()
{
    // Git reads the file named by this variable instead of the one under HOME, so an inherited
    // value would bypass the temporary configuration.
    Environment.Unset("GIT_CONFIG_GLOBAL");
    Store = std::make_shared<FailingSettingsStore>(Data.path());
}

SetupServices SetupHarness::Services(std::optional<QString> exe, std::optional<QString> path) const
{
    SetupServices services;
    // Read once, as the window reads its settings at start; other processes' writes are
    // not seen until the wizard's own write returns them.
    auto current = std::make_shared<AppSettings>(Stored());
    services.Settings = [current] { return *current; };
    services.Apply = [store = Store, current](SettingsChange change) { return StoreChange(store, current, std::move(change)); };
    services.Locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{Provider});
    services.Directories = Directories;
    services.GitTools = std::make_shared<GitToolRegistration>(std::make_shared<GlobalGitConfig>(), exe);
    services.CommandOnPath = CommandOnPath{exe, path, Home(), false, nullptr};
    services.HomeDirectory = Home();
    services.PathVariable = path;
    services.Velmor = exe.value_or(QStringLiteral("velmor"));
    services.Version = QStringLiteral("1.4.0");
    services.TimeProvider = Time;
    services.UpdateServer = UpdateServer;
    return services;
}

SetupViewModel& SetupHarness::Make(std::optional<QString> exe, std::optional<QString> path)
{
    // A second call destroys the former wizard, so references returned earlier must no longer be
    // used.
    Wizard = std::make_unique<SetupViewModel>(Services(std::move(exe), std::move(path)), UiContext);
    return *Wizard;
}

AppSettings SetupHarness::Stored() const
{
    return Store->File().Read().value_or(AppSettings::Default());
}

void SetupHarness::WriteStored(const std::function<void(AppSettings&)>& change) const
{
    // A separate store over the same folder leaves Store's Updates and Fail out of it, and the
    // wizard's snapshot stays stale.
    JsonSettingsStore other(Data.path());
    Await(other.Update([&change](const AppSettings& settings) {
        AppSettings changed = settings;
        change(changed);
        return changed;
    }));
}

QString SetupHarness::GlobalGit(const char* key) const
{
    // For an unset key git prints nothing, which becomes "" here; the exit code is not looked at.
    const GitRun run = Repository.TryGitIn(Repository.Root(), {QStringLiteral("config"), QStringLiteral("--global"), QLatin1String(key)});
    return QString::fromUtf8(run.Output).trimmed();
}

std::shared_ptr<FakeAccountDirectory> SetupHarness::AddDirectory(const QString& providerId, std::vector<FakeAccountDirectory::Answer> answers)
{
    auto directory = std::make_shared<FakeAccountDirectory>(providerId, std::move(answers), Time.get());
    Directories.push_back(directory);
    return directory;
}

FakeAccountDirectory::Answer SetupHarness::Found(const QString& signedInAs, const QStringList& organizations, std::chrono::milliseconds delay)
{
    FakeAccountDirectory::Answer answer;
    answer.Discovery.SignedInAs = signedInAs;
    // An empty list gives a signed-in answer without accounts.
    for (const QString& organization : organizations)
        answer.Discovery.Accounts.push_back({QStringLiteral("fake"), QStringLiteral("fake.test"), organization, {}});
    answer.Delay = delay;
    return answer;
}

FakeAccountDirectory::Answer SetupHarness::Failure(PullRequestProviderErrorKind kind, const QString& message)
{
    FakeAccountDirectory::Answer answer;
    answer.FailureKind = kind;
    answer.FailureMessage = message;
    return answer;
}

QString ShownText(const QVariant& value)
{
    return value.isValid() ? value.toString() : QStringLiteral("<none>");
}

void SettleSetup()
{
    // A failure to settle is recorded against the test, which then carries on.
    EXPECT_TRUE(Settle());
}

} // namespace velmor::test
