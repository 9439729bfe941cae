/*
 * Builds a real main window over a real model and takes both down again in a fixed order. A test
 * first makes a clone with NewClone, then calls Open, which creates the model, creates the window
 * over it, shows it and settles. After that the test works on Model and Window directly. The
 * window refers to the model, so the destructor drops the window before it disposes the model.
 */
#include "MainWindowHarness.h"

#include "App/Platform/PlatformTheme.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Git/GitRepositoryFactory.h"
#include "Updates/IUpdateService.h"
#include "Views/MainWindow.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor::test {

MainWindowHarness::MainWindowHarness(PlatformStyle look)
    : Look(look)
    , Theme(PlatformTheme::Resolve(look, std::nullopt))
    , Time(std::make_shared<ManualTimeProvider>())
{
    // A fixed preference keeps the colours that tests read from depending on the machine's own
    // light or dark setting.
    Theme.SetPreference(ThemePreference::Light);
}

MainWindowHarness::~MainWindowHarness()
{
    Window.reset();
    // Model is null when a test never called Open, and then there is nothing to dispose.
    if (Model)
        Await(Model->DisposeAsync());
    Model.reset();
    Settle();
}

QString MainWindowHarness::NewClone(const QString& name, int lines)
{
    const QString path = Repository.CreateRepository(name);
    QByteArray before;
    QByteArray after;
    for (int line = 0; line < lines; ++line) {
        before += "line " + QByteArray::number(line) + "\n";
        after += "line " + QByteArray::number(line) + (line % 3 == 0 ? " changed\n" : "\n");
    }
    QFile file(QDir(path).filePath(QStringLiteral("a.txt")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    Repository.GitIn(path, {QStringLiteral("add"), QStringLiteral("a.txt")});
    Repository.GitIn(path, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
    // Opening for writing again empties the file. The new text is left uncommitted, so it shows as
    // an unstaged change; the QFile closes it on return.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(after);
    return path;
}

void MainWindowHarness::Open(std::optional<QString> clone, std::optional<PlatformStyle> look)
{
    LaunchOptions launch;
    launch.RepositoryPath = clone;
    launch.RepositoryRequested = clone.has_value();
    Open(launch, look);
}

void MainWindowHarness::Open(const LaunchOptions& launch, std::optional<PlatformStyle> look, std::shared_ptr<PullRequestLocator> locator)
{
    Model = std::make_unique<MainWindowViewModel>(launch, std::make_shared<GitRepositoryFactory>(),
                                                  std::make_shared<JsonSettingsStore>(Data.path()), std::move(locator), nullptr, Time,
                                                  nullptr, nullptr, nullptr, UpdateService, Build);
    Window = MainWindow::Create(*Model, Time.get(), look.value_or(Look));
    Window->resize(MainWindow::DefaultSize);
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    Settle();
}

DocumentViewModel* MainWindowHarness::OpenTab(const QString& clone)
{
    Await(Model->OpenFolderInTabAsync(clone, nullptr));
    Settle();
    return Model->ActiveDocument();
}

QWidget* MainWindowHarness::Root() const
{
    return Window.get();
}

QColor MainWindowHarness::Pixel(const QWidget* widget, QPoint point) const
{
    // The whole window is drawn, so anything lying over the widget shows in the colour too.
    const QImage image = Window->grab().toImage();
    return image.pixelColor(widget->mapTo(Window.get(), point));
}

} // namespace velmor::test
