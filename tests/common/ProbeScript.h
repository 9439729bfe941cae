#pragma once

#include <QStringList>

namespace velmor::test {

// One row of a table of probe scripts: what is fed to standard input, and all that the
// probe must print and return.
struct ProbeScriptCase
{
    const char* Name;
    const char* Script;
    const char* Output;
    int ExitCode;
    const char* Error;
};

// Runs the real probe with the arguments and the row's script, and checks the row.
void ExpectProbeScript(const QStringList& arguments, const ProbeScriptCase& row);

} // namespace velmor::test
