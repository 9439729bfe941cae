/*
 * Puts a shell script named git at the front of PATH, so that code under test runs it in place of
 * the real one. The script logs every run before it does anything else, and Log and CountRuns read
 * that file back.
 */
#include "FakeGit.h"

#include "common/TestRepository.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace velmor::test {

FakeGit::FakeGit(const QString& folder, const QByteArray& versionOutput, const QByteArray& body)
    : m_folder(folder)
{
    RealGit(); // remember the real git before the fake one shadows it
    QDir().mkpath(folder);
    QFile version(folder + QStringLiteral("/version.txt"));
    if (version.open(QIODevice::WriteOnly))
        version.write(versionOutput);
    version.close();
    // The empty loop leaves the last argument in $last; if that is "version", the stored text is
    // printed and the body never runs. The folder stands in single quotes, so its path must not
    // contain one.
    const QByteArray script = "#!/bin/sh\n"
                              "echo \"$*\" >> '" + folder.toUtf8() + "/log.txt'\n"
                              "for last; do :; done\n"
                              "if [ \"$last\" = version ]; then cat '" + folder.toUtf8() + "/version.txt'; exit 0; fi\n"
                              + body + "\n";
    TestRepository::WriteScript(folder + QStringLiteral("/git"), script);
    m_environment.PrependToPath(folder);
}

QStringList FakeGit::Log() const
{
    QFile file(m_folder + QStringLiteral("/log.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Counts a logged run once if any of its space-separated words equals the command, wherever it
// stands, so an argument of the same text counts too.
int FakeGit::CountRuns(const QString& command) const
{
    int count = 0;
    for (const QString& line : Log())
        count += line.split(QLatin1Char(' ')).contains(command) ? 1 : 0;
    return count;
}

QString FakeGit::RealGit()
{
    // Looked up once and kept, so later calls still give the real git after PATH has changed.
    static const QString path = QStandardPaths::findExecutable(QStringLiteral("git"));
    return path;
}

} // namespace velmor::test
