#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmor::test {

struct ProbeResult
{
    int ExitCode = -1;
    QByteArray Output;
    QString Error;
};

// Runs the real velmor-probe executable with the arguments and standard input, waits
// for it (at most a minute) and returns what it printed.
ProbeResult RunProbe(const QStringList& arguments, const QByteArray& input = {});

} // namespace velmor::test
