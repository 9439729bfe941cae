#include "ProbeRegistry.h"

#include "Foundation/Await.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/VelmorException.h"

#include <cstdio>

namespace velmor::probe {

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
        std::fprintf(stderr, "  %s\n", qPrintable(command.Usage()));
}

void PrintError(const QString& message)
{
    const QByteArray bytes = message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

} // namespace

int RunProbeCommand(int argc, char** argv)
{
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
        const int code = Await(found->second.Run(arguments));
        std::fflush(stdout);
        return code;
    } catch (const VelmorException& failure) {
        std::fflush(stdout);
        PrintError(failure.Message());
        return 1;
    }
}

} // namespace velmor::probe
