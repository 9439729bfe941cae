/*
 * Runs the probe to its end with QProcess's blocking waits. An exit code of -1 stands for no
 * start, a time-out or a crash; the first two also set a message of their own in Error.
 */
#include "common/ProbeRun.h"

#include <QProcess>

namespace velmor::test {

ProbeResult RunProbe(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral(VELMOR_PROBE_PATH), arguments);
    if (!process.waitForStarted(10'000))
        return {-1, {}, QStringLiteral("velmor-probe did not start.")};
    process.write(input);
    // Gives the probe its end of input; without it, a probe that reads to the end would wait until
    // the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), QStringLiteral("velmor-probe did not finish within a minute.")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

QStringList ProbeWords(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

} // namespace velmor::test
