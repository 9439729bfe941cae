/*
 * Installs the termination signal handling before handing control to the program.
 */
#include "Desktop/Program.h"
#include "Foundation/TerminationSignals.h"

int main(int argc, char** argv)
{
    velmor::TerminationSignals::Install();
    return velmor::Program::Main(argc, argv);
}
