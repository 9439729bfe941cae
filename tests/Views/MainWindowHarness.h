#pragma once

#include "App/Launch/AppBuild.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Platform/AppTheme.h"
#include "App/Settings/PlatformStyle.h"
#include "Foundation/ManualTimeProvider.h"
#include "common/TestRepository.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace velmor {
class DocumentViewModel;
class IUpdateService;
class MainWindow;
class MainWindowViewModel;
class PullRequestLocator;
}

namespace velmor::test {

// The real main window over a real model: settings in a temporary folder, real git, the
// application's theme in the harness's look (Windows unless given), shown offscreen at
// its own size and opened.
class MainWindowHarness
{
public:
    explicit MainWindowHarness(PlatformStyle look = PlatformStyle::Windows);
    ~MainWindowHarness();

    // A clone under the fixture's root whose one file `a.txt` has `lines` changed lines.
    QString NewClone(const QString& name, int lines = 300);
    // Makes the window for the clone (none: the start page) or for a command line's options
    // as the start makes it, in `look` (the harness's own by default), shows it and
    // settles. `locator` gives the model its hosting services (none: no providers).
    void Open(std::optional<QString> clone, std::optional<PlatformStyle> look = std::nullopt);
    void Open(const LaunchOptions& launch, std::optional<PlatformStyle> look = std::nullopt,
              std::shared_ptr<PullRequestLocator> locator = nullptr);
    DocumentViewModel* OpenTab(const QString& clone);

    // The one widget of that name, or a failed test.
    template <typename T = QWidget>
    T* Named(const QString& name) const;
    QWidget* Root() const;
    // The colour the window shows at a point of a widget.
    QColor Pixel(const QWidget* widget, QPoint point) const;

    PlatformStyle Look;
    TestRepository Repository;
    QTemporaryDir Data;
    AppTheme Theme;
    std::shared_ptr<ManualTimeProvider> Time;
    // What the model's updates ask and which build they compare with, when set before Open
    // (none: nowhere to look, and the model's own build).
    std::shared_ptr<IUpdateService> UpdateService;
    std::optional<AppBuild> Build;
    std::unique_ptr<MainWindowViewModel> Model;
    std::unique_ptr<MainWindow> Window;
};

template <typename T>
T* MainWindowHarness::Named(const QString& name) const
{
    const QList<T*> found = Root()->findChildren<T*>(name);
    EXPECT_EQ(found.size(), 1) << name.toStdString();
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace velmor::test
