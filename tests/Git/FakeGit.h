#pragma once

#include "common/ScopedEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmor::test {

// A shell script named "git" put first on the PATH while this object lives. It appends
// each command line it receives to a log, answers "version" with a chosen text, and runs
// `body` (shell code; "$@" holds all arguments) for every other command. `RealGit()`
// names the git that was on the PATH before, for bodies that delegate to it.
class FakeGit
{
public:
    FakeGit(const QString& folder, const QByteArray& versionOutput, const QByteArray& body);

    // The command lines received so far, one per run, arguments joined by blanks.
    QStringList Log() const;
    // How many runs had `command` as one of their arguments.
    int CountRuns(const QString& command) const;

    static QString RealGit();

private:
    QString m_folder;
    ScopedEnvironment m_environment;
};

} // namespace velmor::test
