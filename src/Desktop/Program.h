#pragma once

#include "App/Launch/LaunchOptions.h"
#include "Foundation/ServiceCollection.h"

#include <QString>

#include <functional>
#include <memory>

namespace velmor {

// Registrations a caller adds before the program's own. Since every default is added
// with try-add, what is registered here wins (tests and the probe put fakes here).
using ServiceRegistrations = std::function<void(ServiceCollection&)>;

// The process entry and the building of the one service container.
class Program
{
public:
    // Parses the command line and runs the command it names; returns the exit code.
    static int Main(int argc, char** argv);

    // The desktop role: the restart registration, the container with the crash-report
    // hooks, the application and its window; the code the window ended with.
    static int RunDesktop(char* program, const QStringList& arguments, const LaunchOptions& options);
    // The container of the desktop role, with unhandled failures recorded from now on.
    static std::unique_ptr<ServiceProvider> BuildDesktopApp(const LaunchOptions& options);

    // The container of a run: the configuration beside the executable is read (a file
    // that is not valid JSON fails here), then the registrations are added in their
    // fixed order and checked. Releasing the provider releases what it made.
    static std::unique_ptr<ServiceProvider> BuildServices(const LaunchOptions& options,
                                                          const ServiceRegistrations& first = {});

    // The native handle of the main window, for windows that must belong to it (sign-in);
    // 0 while there is none (before the window opens, and always in the agent role).
    static quintptr MainWindowHandle();
    static void SetMainWindowHandle(quintptr handle);

    // The folder of the running executable.
    static QString ExecutableFolder();
};

} // namespace velmor
