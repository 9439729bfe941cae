#include "ProbeRegistry.h"

#include "common/Await.h"
#include "gui/GuiEnvironment.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/TerminationSignals.h"
#include "Foundation/VelmorException.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace velmor;
using namespace velmor::probe;

std::map<QString, ProbeCommand>& ProbeRegistry::Commands()
{
    static std::map<QString, ProbeCommand> commands;
    return commands;
}

namespace {

void PrintUsage()
{
    std::fprintf(stderr, "usage: velmor-probe COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& [name, command] : ProbeRegistry::Commands())
        std::fprintf(stderr, "  %s\n", qPrintable(command.Usage));
}

void PrintError(const QString& message)
{
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// The subcommand decides which application object to make, so commands without widgets
// never load a platform plugin.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv)
{
    const auto found = argc > 1 ? ProbeRegistry::Commands().find(QString::fromLocal8Bit(argv[1])) : ProbeRegistry::Commands().end();
    if (found == ProbeRegistry::Commands().end() || found->second.Application == ProbeApplication::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
    test::PrepareGuiEnvironment();
    auto application = std::make_unique<QApplication>(argc, argv);
    test::ApplyGuiSettings();
    return application;
}

} // namespace

int main(int argc, char** argv)
{
    TerminationSignals::Install();
    const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
    // Taken from argv (which the application has stripped of Qt's own options) through
    // FileNameCodec: a file name that is not UTF-8 reaches the engine as its own bytes,
    // not as Qt's replacement characters.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(FileNameCodec::ToText(argv[i]));
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help")) {
        PrintUsage();
        return arguments.isEmpty() ? 1 : 0;
    }
    const QString name = arguments.takeFirst();
    const auto found = ProbeRegistry::Commands().find(name);
    if (found == ProbeRegistry::Commands().end()) {
        PrintError(QStringLiteral("There is no probe command named %1.").arg(name));
        return 1;
    }
    try {
        const int code = test::Await(found->second.Run(arguments));
        std::fflush(stdout);
        return code;
    } catch (const VelmorException& failure) {
        std::fflush(stdout);
        PrintError(failure.Message());
        return 1;
    }
}
