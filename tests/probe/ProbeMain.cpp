/*
 * Starts the probe with widgets available: it picks the application object that the named command
 * asks for, then hands the arguments to RunProbeCommand.
 */
#include "ProbeRegistry.h"

#include "gui/GuiEnvironment.h"

#include "Foundation/TerminationSignals.h"

#include <QApplication>

#include <memory>

using namespace velmor;
using namespace velmor::probe;

namespace {

// The subcommand decides which application object to make, so commands without widgets
// never load a platform plugin.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv)
{
    const auto found = argc > 1 ? ProbeRegistry::Commands().find(QString::fromLocal8Bit(argv[1])) : ProbeRegistry::Commands().end();
    // An unknown or absent command gets the plain application, enough for RunProbeCommand to print
    // its message.
    if (found == ProbeRegistry::Commands().end() || found->second.Application == ProbeApplication::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
    // The environment comes first because QApplication picks its platform plugin while it is
    // constructed.
    test::PrepareGuiEnvironment();
    auto application = std::make_unique<QApplication>(argc, argv);
    test::ApplyGuiSettings();
    return application;
}

} // namespace

int main(int argc, char** argv)
{
    TerminationSignals::Install();
    // Qt keeps a reference to argc, so it must be main's own variable.
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    return RunProbeCommand(argc, argv);
}
