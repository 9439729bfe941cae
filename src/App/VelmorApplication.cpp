#include "App/VelmorApplication.h"

#include "App/Platform/AppIcon.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Desktop/Program.h"
#include "Diagnostics/DiagnosticLog.h"
#include "Foundation/Detach.h"
#include "Foundation/ServiceProvider.h"
#include "Foundation/StreamTextWriter.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/VelmorException.h"
#include "Views/MainWindow.h"

#include <QApplication>
#include <QDBusConnection>

namespace velmor {

namespace {

DiagnosticLog* qtLog = nullptr;

// Qt's own warnings (and Velmor's logged ones) go to the diagnostic log, not to a console
// nobody reads; debug and information messages are dropped.
void LogQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!qtLog || type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QString level = type == QtWarningMsg ? QStringLiteral("WARN") : type == QtFatalMsg ? QStringLiteral("FATAL") : QStringLiteral("ERROR");
    const QString category = context.category && qstrcmp(context.category, "default") != 0 ? QString::fromLatin1(context.category) + QStringLiteral(": ") : QString();
    qtLog->Write(level, category + message);
}

} // namespace

VelmorApplication::VelmorApplication(ServiceProvider& services)
    : m_services(services)
{
}

VelmorApplication::~VelmorApplication()
{
    // The window's views bind to the model; the theme's registry outlives both.
    m_window.reset();
    m_model.reset();
    m_theme.reset();
    if (qtLog == m_log.get()) {
        qInstallMessageHandler(nullptr);
        qtLog = nullptr;
    }
}

void VelmorApplication::Initialize()
{
    m_log = std::make_unique<DiagnosticLog>(JsonSettingsStore::DefaultDirectory(), *m_services.Get<TimeProvider>());
    qtLog = m_log.get();
    qInstallMessageHandler(LogQtMessage);
    QApplication::setQuitOnLastWindowClosed(false);
    m_theme = std::make_unique<AppTheme>(*m_services.Get<PlatformTheme>());
    // Every look shows the Windows icon.
    QApplication::setWindowIcon(AppIcon::Load(PlatformStyle::Windows));
}

QCoro::Task<> VelmorApplication::OnFrameworkInitializationCompletedAsync(bool show)
{
    // Light or dark as the desktop has it, known before anything is shown; the settings'
    // choice follows when the window opens.
    QCoro::Task<ThemeVariant> following = m_theme->FollowSystemAsync(QDBusConnection::sessionBus(), {});
    co_await std::move(following);
    m_model = m_services.Get<MainWindowViewModel>();
    m_window = MainWindow::Create(*m_model, m_services.Get<TimeProvider>().get(), m_services.Get<PlatformTheme>()->Platform());
    QObject::connect(m_window.get(), &MainWindow::Closed, qApp, [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (!show)
        co_return;
    m_window->show();
    Program::SetMainWindowHandle(m_window->winId());
}

int VelmorApplication::Run()
{
    Initialize();
    Detach([](VelmorApplication* application) -> QCoro::Task<> {
        try {
            QCoro::Task<> starting = application->OnFrameworkInitializationCompletedAsync();
            co_await std::move(starting);
        } catch (const VelmorException& failure) {
            StreamTextWriter::StandardError().WriteLine(failure.Message());
            QCoreApplication::exit(1);
        }
    }(this));
    const int exitCode = QApplication::exec();
    Program::SetMainWindowHandle(0);
    return exitCode;
}

} // namespace velmor
