/*
 * Hands a script to the probe as a file; the temporary folder outlives the run because RunProbe
 * blocks.
 */
#include "common/ProbeScriptFile.h"

#include "common/Fixtures.h"
#include "common/ProbeRun.h"

#include <QTemporaryDir>

namespace velmor::test {

ProbeScriptFileRun RunProbeScriptFile(const QString& command, const QByteArray& script)
{
    QTemporaryDir folder;
    const QString path = WriteTemporaryFile(folder, QStringLiteral("script.json"), script);
    const ProbeResult result = RunProbe({command, path});
    ProbeScriptFileRun run{result.ExitCode, Json(), result.Error};
    // Without output, as when the probe did not start, Output stays a default Json.
    if (!result.Output.isEmpty())
        run.Output = ParseJson(result.Output);
    return run;
}

} // namespace velmor::test
