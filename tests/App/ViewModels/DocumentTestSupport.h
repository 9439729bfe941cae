#pragma once

#include "HeldRepository.h"

#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Git/IRepositoryFactory.h"
#include "common/TestRepository.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace velmor::test {

// One file of a fixture: committed as `Before`, then changed in the working tree to `After`.
struct FileEdit
{
    QString Path;
    QByteArray Before;
    QByteArray After;
};

// Commits every file's first content, then writes its second one.
void CommitThenChange(TestRepository& repository, const std::vector<FileEdit>& files);

// A watcher that reports a change when the test says so.
class ManualWatcher final : public IRepositoryWatcher
{
    Q_OBJECT

public:
    void Dispose() override { m_disposed = true; }
    bool IsDisposed() const { return m_disposed; }
    void Raise() { emit Changed(); }

private:
    bool m_disposed = false;
};

// Opens real clones, each behind a HeldRepository, and gives them manual watchers; or fails
// every open with the exception a test sets.
class TestRepositoryFactory final : public IRepositoryFactory
{
public:
    QCoro::Task<std::shared_ptr<IGitRepository>> OpenAsync(QString path, std::stop_token token) override;
    std::unique_ptr<IRepositoryWatcher> Watch(std::shared_ptr<IGitRepository> repository) override;

    std::function<void()> FailOpen; // throws the failure of every open
    std::shared_ptr<HeldRepository> LastOpened;
    ManualWatcher* LastWatcher = nullptr;
};

// Opens clones as they are (no test wrapper, so documents get their local-changes panel),
// with watchers the test does not use.
class GitRepositoryOpener final : public IRepositoryFactory
{
public:
    QCoro::Task<std::shared_ptr<IGitRepository>> OpenAsync(QString path, std::stop_token token) override;
    std::unique_ptr<IRepositoryWatcher> Watch(std::shared_ptr<IGitRepository>) override { return std::make_unique<ManualWatcher>(); }
};

// The settings of a temporary folder, counting the updates that reach the file; or failing
// them.
class CountingSettingsStore final : public ISettingsStore
{
public:
    explicit CountingSettingsStore(const QString& directory) : m_store(directory) {}

    SharedJsonFile<AppSettings>& File() override { return m_store.File(); }
    QCoro::Task<AppSettings> Update(SettingsChange change, bool* written = nullptr) override;

    int Updates = 0;
    bool FailUpdates = false;

private:
    JsonSettingsStore m_store;
};

// Records the warnings of "velmor.settings" while it lives, instead of printing them.
class SettingsWarnings
{
public:
    SettingsWarnings();
    ~SettingsWarnings();
    SettingsWarnings(const SettingsWarnings&) = delete;
    SettingsWarnings& operator=(const SettingsWarnings&) = delete;

    static QStringList& Messages();

private:
    QtMessageHandler m_previous = nullptr;
};

// Writes settings.json into `directory`: the defaults as `adjust` changes them.
void WriteSettingsFile(const QString& directory, const std::function<void(AppSettings&)>& adjust);

// The ids of the cards of the document's shown diff, in order; none without a list.
QStringList CardIdsOf(const DocumentViewModel& document);

// A clone, a window over counting settings, and one document on it.
class DocumentHarness
{
public:
    explicit DocumentHarness(const std::function<void(AppSettings&)>& adjustSettings = {});
    ~DocumentHarness();

    QTemporaryDir Data; // the settings folder
    TestRepository Repository;
    std::shared_ptr<CountingSettingsStore> Settings;
    std::shared_ptr<TestRepositoryFactory> Factory = std::make_shared<TestRepositoryFactory>();
    std::unique_ptr<MainWindowViewModel> Window;
    std::unique_ptr<DocumentViewModel> Document;

    // Makes the document for the source and path filters, opens the clone and refreshes.
    DocumentViewModel& Open(ChangeSource source = ChangeSource::Unstaged(), QStringList pathFilters = {});
    // Runs the event loop until the detached work (comparisons, analyses, writes) is done.
    static void SettleAll();

    QStringList ListedPaths() const;
    QString SelectedPath() const;
};

} // namespace velmor::test
