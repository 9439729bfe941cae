#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace velmor::probe {

// A probe subcommand: takes its arguments (after the subcommand name), prints its result
// on standard output and returns the exit code. Failures are thrown as VelmorException
// and printed by main as one sentence on standard error with exit code 1.
using ProbeHandler = std::function<QCoro::Task<int>(QStringList arguments)>;

// What kind of application object a subcommand runs on.
enum class ProbeApplication
{
    // A QCoreApplication: no platform plugin.
    Core,
    // A QApplication on the offscreen platform (unless QT_QPA_PLATFORM names another), on
    // the fixed ground of the widget tests.
    Widgets,
};

struct ProbeCommand
{
    // Made when the usage is printed, so that it can list what other files registered.
    std::function<QString()> Usage;
    ProbeHandler Run;
    ProbeApplication Application = ProbeApplication::Core;
};

// Subcommands register themselves from their own source file:
//
//     static const ProbeRegistration decode("decode", "decode FILE", [](QStringList args) -> QCoro::Task<int> { ... });
class ProbeRegistry
{
public:
    static std::map<QString, ProbeCommand>& Commands();
};

// Runs the subcommand argv[1] with the rest of argv once the application object exists:
// prints the usage without one, a sentence for an unknown name or a failure, and returns
// the exit code.
int RunProbeCommand(int argc, char** argv);

struct ProbeRegistration
{
    ProbeRegistration(const char* name, const char* usage, ProbeHandler handler, ProbeApplication application = ProbeApplication::Core)
    {
        ProbeRegistry::Commands()[QString::fromLatin1(name)] = {[text = QString::fromLatin1(usage)] { return text; }, std::move(handler), application};
    }
    ProbeRegistration(const char* name, std::function<QString()> usage, ProbeHandler handler, ProbeApplication application = ProbeApplication::Core)
    {
        ProbeRegistry::Commands()[QString::fromLatin1(name)] = {std::move(usage), std::move(handler), application};
    }
};

} // namespace velmor::probe
