#include "ProbeRegistry.h"

#include "common/Await.h"

#include "Foundation/VelmorException.h"

#include <QCoreApplication>

#include <cstdio>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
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
