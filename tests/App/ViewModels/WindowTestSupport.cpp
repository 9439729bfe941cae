/*
 * Builds a main window view model over a temporary data folder and runs its asynchronous calls to
 * their end, so that a test can act and check in plain sequence. Each window gets the same
 * factory, settings store and clock, so what these hold outlives a restart. Loading and opening a
 * folder also settle the documents before they return.
 */
#include "WindowTestSupport.h"

#include "common/Await.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace velmor::test {

WindowHarness::WindowHarness(LaunchOptions launch, const std::function<void(AppSettings&)>& adjustSettings)
    : Settings(std::make_shared<CountingSettingsStore>(Data.path()))
{
    // The file is written before the window is made, so whatever the window reads from it already
    // has the adjustment.
    if (adjustSettings)
        WriteSettingsFile(Data.path(), adjustSettings);
    Window = std::make_unique<MainWindowViewModel>(std::move(launch), Factory, Settings, nullptr, nullptr, Time);
}

WindowHarness::~WindowHarness()
{
    Await(Window->DisposeAsync());
    DocumentHarness::SettleAll();
}

void WindowHarness::Restart(LaunchOptions launch)
{
    // The old window is disposed to its end first, because its successor uses the same settings
    // store and factory.
    Await(Window->DisposeAsync());
    Window = std::make_unique<MainWindowViewModel>(std::move(launch), Factory, Settings, nullptr, nullptr, Time);
}

void WindowHarness::Load()
{
    Await(Window->LoadAsync());
    DocumentHarness::SettleAll();
}

DocumentViewModel* WindowHarness::OpenFolder(const QString& folder, DocumentViewModel* replace)
{
    Await(Window->OpenFolderInTabAsync(folder, replace));
    DocumentHarness::SettleAll();
    return Window->ActiveDocument();
}

QString WindowHarness::NewClone(const QString& name)
{
    const QString path = Repository.CreateRepository(name);
    // The commit comes before the file is written, which leaves file.txt as an uncommitted change.
    Repository.GitIn(path, {QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("empty")});
    QFile file(QDir(path).filePath(QStringLiteral("file.txt")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("changed\n");
    return path;
}

QString WindowHarness::Describe() const
{
    QStringList labels;
    for (DocumentViewModel* tab : Tabs()) {
        const QString label = tab->TabLabel();
        labels.append(tab == Window->ActiveDocument() ? QStringLiteral("[") + label + QStringLiteral("]") : label);
    }
    return labels.join(QLatin1Char(' '));
}

} // namespace velmor::test
