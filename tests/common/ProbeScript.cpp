/*
 * Runs the probe once for a row and compares all three results exactly; EXPECT_EQ lets one
 * mismatch leave the others still reported.
 */
#include "common/ProbeScript.h"

#include "common/ProbeRun.h"

#include <gtest/gtest.h>

namespace velmor::test {

void ExpectProbeScript(const QStringList& arguments, const ProbeScriptCase& row)
{
    const ProbeResult result = RunProbe(arguments, QByteArray(row.Script));
    EXPECT_EQ(result.Output.toStdString(), row.Output);
    EXPECT_EQ(result.ExitCode, row.ExitCode);
    EXPECT_EQ(result.Error.toStdString(), row.Error);
}

} // namespace velmor::test
