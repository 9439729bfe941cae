#pragma once

#include "Foundation/Json.h"

#include <QByteArray>
#include <QString>

namespace velmor::test {

// What a scripted probe run printed: its exit code, its JSON output and its standard error.
struct ProbeScriptFileRun
{
    int ExitCode = -1;
    Json Output;
    QString Error;
};

// Writes the script to a temporary file and runs `velmor-probe COMMAND FILE` (the
// http-script family: "http-script", "github", …).
ProbeScriptFileRun RunProbeScriptFile(const QString& command, const QByteArray& script);

} // namespace velmor::test
