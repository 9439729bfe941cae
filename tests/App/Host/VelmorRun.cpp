/*
 * Runs a child program with its home and configuration folders redirected to temporary ones, feeds
 * it input and collects its output. Run blocks its caller but keeps the thread's event loop
 * turning, and reports a failed start, a timeout and a crash alike as exit code -1, so Error tells
 * them apart.
 */
#include "VelmorRun.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

namespace velmor::test {

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

VelmorSandbox::VelmorSandbox()
    : m_workingFolder(m_work.path())
{
}

QString VelmorSandbox::DataFolder() const
{
    return QDir(ConfigHome()).filePath(QStringLiteral("Orbesk/Velmor"));
}

VelmorResult VelmorSandbox::Run(const QStringList& arguments, const QString& executable) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), Home());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
    // Inserted last, so a test's variable wins over the system's value and even over HOME or
    // XDG_CONFIG_HOME above.
    for (const auto& [name, value] : m_variables)
        environment.insert(name, value);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_workingFolder);
    process.start(executable, arguments);
    if (!process.waitForStarted(10'000))
        return {-1, {}, QStringLiteral("velmor did not start.")};
    process.write(m_input);
    // Gives the child end of file, so one that reads its input to the end does not wait for more.
    process.closeWriteChannel();
    // The loop runs meanwhile, so that a window's endpoint in this process can answer.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    // A child that ended before the connection was made sends no further finished signal, and the
    // loop would then last the full minute.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAllStandardOutput(), QStringLiteral("velmor did not finish within a minute.")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace velmor::test
