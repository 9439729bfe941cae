#include "Foundation/TerminationSignals.h"

#include <cstdio>
#include <cstring>

// The real command line arrives with the application host; until then the executable
// only identifies itself.
int main(int argc, char** argv)
{
    velmor::TerminationSignals::Install();
    std::printf("Velmor %s\n", VELMOR_VERSION);
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
        return 0;
    std::printf("usage: velmor [--version]\n");
    return 0;
}
