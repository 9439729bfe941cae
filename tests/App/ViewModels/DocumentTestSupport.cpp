/*
 * Supplies the shared pieces of the document tests: repository openers, a settings store that can
 * fail, a capture of settings warnings and a harness that opens one document on a temporary clone.
 * The harness builds its window from a factory and a store that tests can reach, so they can
 * inject failures or inspect what was opened. Opening, refreshing and disposing are asynchronous;
 * the harness awaits them and then settles the event loop, so tests see a finished state.
 */
#include "DocumentTestSupport.h"

#include "common/Await.h"
#include "common/settle/Settle.h"

#include "Foundation/IOException.h"
#include "Git/GitRepository.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor::test {

// All the old versions go into one commit and the new ones stay uncommitted, so each edit shows up
// as an unstaged change.
void CommitThenChange(TestRepository& repository, const std::vector<FileEdit>& files)
{
    for (const FileEdit& file : files)
        repository.WriteFile(file.Path, file.Before);
    repository.Commit(QStringLiteral("before"));
    for (const FileEdit& file : files)
        repository.WriteFile(file.Path, file.After);
}

// Opens the real repository and wraps it so that a test can hold its calls. FailOpen runs first,
// so an exception from it reaches the caller before git is involved.
QCoro::Task<std::shared_ptr<IGitRepository>> TestRepositoryFactory::OpenAsync(QString path, std::stop_token token)
{
    if (FailOpen)
        FailOpen();
    std::shared_ptr<GitRepository> opened = co_await GitRepository::OpenAsync(std::move(path), std::move(token));
    auto held = std::make_shared<HeldRepository>(std::move(opened));
    LastOpened = held;
    // A local: QCoro moves from whatever co_return names.
    co_return held;
}

std::unique_ptr<IRepositoryWatcher> TestRepositoryFactory::Watch(std::shared_ptr<IGitRepository>)
{
    // The caller owns the watcher; LastWatcher is a plain pointer for triggering it by hand and is
    // valid only while that owner keeps it.
    auto watcher = std::make_unique<ManualWatcher>();
    LastWatcher = watcher.get();
    return watcher;
}

// Hands out the real repository without a wrapper, for tests that need the concrete type's local
// features.
QCoro::Task<std::shared_ptr<IGitRepository>> GitRepositoryOpener::OpenAsync(QString path, std::stop_token token)
{
    std::shared_ptr<GitRepository> opened = co_await GitRepository::OpenAsync(std::move(path), std::move(token));
    co_return opened;
}

QCoro::Task<AppSettings> CountingSettingsStore::Update(SettingsChange change, bool* written)
{
    // Counted before the failure check, so a refused update counts too.
    ++Updates;
    if (FailUpdates)
        throw IOException(QStringLiteral("Could not write the settings: the disk is full."));
    co_return co_await m_store.Update(std::move(change), written);
}

// Qt takes a plain function here, so the handler cannot capture this object and collects into a
// static list, which is cleared first. Messages of other categories are dropped until the
// destructor restores the previous handler.
SettingsWarnings::SettingsWarnings()
{
    Messages().clear();
    m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (QByteArrayView(context.category) == "velmor.settings")
            Messages().append(message);
    });
}

SettingsWarnings::~SettingsWarnings()
{
    qInstallMessageHandler(m_previous);
}

QStringList& SettingsWarnings::Messages()
{
    static QStringList messages;
    return messages;
}

// Starts from the defaults and writes a complete file, so adjust needs to set only what differs.
void WriteSettingsFile(const QString& directory, const std::function<void(AppSettings&)>& adjust)
{
    AppSettings settings = AppSettings::Default();
    adjust(settings);
    QFile file(QDir(directory).filePath(QStringLiteral("settings.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JsonSettingsStore::Serialize(settings));
}

DocumentHarness::DocumentHarness(const std::function<void(AppSettings&)>& adjustSettings)
    : Settings(std::make_shared<CountingSettingsStore>(Data.path()))
{
    // The file is written before the window is built, so the window finds it in place.
    if (adjustSettings)
        WriteSettingsFile(Data.path(), adjustSettings);
    Window = std::make_unique<MainWindowViewModel>(LaunchOptions::Default(), Factory, Settings);
}

DocumentHarness::~DocumentHarness()
{
    if (Document)
        Await(Document->DisposeAsync());
    SettleAll();
}

// Replaces any document opened before, so earlier references become invalid. The returned one
// lives until the next call or the harness's end.
DocumentViewModel& DocumentHarness::Open(ChangeSource source, QStringList pathFilters)
{
    Document = std::make_unique<DocumentViewModel>(Window.get(), std::move(source), std::move(pathFilters));
    EXPECT_TRUE(Await(Document->OpenRepositoryAsync(Repository.Path())));
    Await(Document->RefreshAsync());
    SettleAll();
    return *Document;
}

// A function of its own because a fatal assertion must sit in one that returns void, unlike Open.
void DocumentHarness::SettleAll()
{
    ASSERT_TRUE(Settle());
}

QStringList DocumentHarness::ListedPaths() const
{
    QStringList paths;
    for (const FileItemViewModel* item : Document->Files()->AllFiles())
        paths.append(item->Path());
    return paths;
}

// The marker lets a test compare paths even when no file is selected; a document must be open.
QString DocumentHarness::SelectedPath() const
{
    const FileItemViewModel* selected = Document->Files()->SelectedFile();
    return selected ? selected->Path() : QStringLiteral("(none)");
}

// An absent list and an empty one both give no ids, so a caller that cares must check for the list
// itself.
QStringList CardIdsOf(const DocumentViewModel& document)
{
    QStringList ids;
    if (document.InlineItems()) {
        for (const DiffInlineItemPtr& item : *document.InlineItems())
            ids.append(item->Id);
    }
    return ids;
}

} // namespace velmor::test
