// The probe's entry point. The commands compiled in here need nothing beyond the engine's
// lowest layers and Qt Core, and run at once; for every other command (and for the usage)
// this process becomes the full probe beside it, which loads the widgets, the network and
// everything else. Whole-process measurements of these commands then pay for no library
// they do not use.
#include "ProbeRegistry.h"

#include "Foundation/TerminationSignals.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace velmor;
using namespace velmor::probe;

namespace {

// Replaces this process with velmor-probe-full from this executable's folder, with the
// same arguments; returns only when that fails.
int ExecFullProbe(char** argv)
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
        std::fprintf(stderr, "The probe cannot find its own executable: %s.\n", std::strerror(errno));
        return 127;
    }
    std::string path(self, static_cast<size_t>(length));
    path.resize(path.rfind('/') + 1);
    path += "velmor-probe-full";
    execv(path.c_str(), argv);
    std::fprintf(stderr, "The probe cannot start %s: %s.\n", path.c_str(), std::strerror(errno));
    return 127;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !ProbeRegistry::Commands().contains(QString::fromLocal8Bit(argv[1])))
        return ExecFullProbe(argv);
    TerminationSignals::Install();
    QCoreApplication app(argc, argv);
    return RunProbeCommand(argc, argv);
}
