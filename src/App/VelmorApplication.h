#pragma once

#include <QCoroTask>

#include <memory>

namespace velmor {

class AppTheme;
class DiagnosticLog;
class MainWindow;
class MainWindowViewModel;
class ServiceProvider;

// The desktop role once the container is built: the application's look (resources of the
// resolved window look, light or dark as the desktop has it until the settings say
// otherwise), the window icon, Qt's warnings in the diagnostic log, and the main window
// with its model. Needs a QApplication; one per process.
class VelmorApplication
{
public:
    explicit VelmorApplication(ServiceProvider& services);
    ~VelmorApplication();

    // The look, the icon and the log: before the event loop runs.
    void Initialize();
    // Creates the main window with its model, in the resolved look; `show` then shows it
    // once the desktop's light or dark choice is known.
    QCoro::Task<> OnFrameworkInitializationCompletedAsync(bool show = true);

    MainWindow* Window() const { return m_window.get(); }

    // Initialize, the window, and the event loop until the window has closed; the code the
    // window ended with.
    int Run();

private:
    ServiceProvider& m_services;
    std::unique_ptr<DiagnosticLog> m_log;
    std::unique_ptr<AppTheme> m_theme;
    std::shared_ptr<MainWindowViewModel> m_model;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace velmor
