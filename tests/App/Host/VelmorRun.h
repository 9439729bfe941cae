#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

namespace velmor::test {

// The whole file, or nothing when it cannot be read.
QByteArray ReadFileBytes(const QString& path);

struct VelmorResult
{
    int ExitCode = -1;
    QByteArray Output;
    QString Error;
};

// A run of the real `velmor` executable in a sandbox of its own: a temporary home folder
// and configuration folder (so that nothing the user has is read or written), started in
// a working folder.
class VelmorSandbox
{
public:
    VelmorSandbox();

    QString Home() const { return m_home.path(); }
    QString ConfigHome() const { return m_config.path(); }
    // The per-user data folder the program would use under this sandbox.
    QString DataFolder() const;
    // The folder `velmor` starts in (a fresh empty folder unless set).
    QString WorkingFolder() const { return m_workingFolder; }
    void SetWorkingFolder(const QString& folder) { m_workingFolder = folder; }
    // Another environment variable for the runs.
    void SetVariable(const QString& name, const QString& value) { m_variables[name] = value; }
    // What the runs read on standard input (nothing by default).
    void SetInput(const QByteArray& input) { m_input = input; }

    // Runs `executable` (the built velmor by default) with the arguments, waits for it (at
    // most a minute) while this thread's event loop runs, and returns what it printed.
    VelmorResult Run(const QStringList& arguments, const QString& executable = QStringLiteral(VELMOR_EXECUTABLE_PATH)) const;

private:
    QTemporaryDir m_home;
    QTemporaryDir m_config;
    QTemporaryDir m_work;
    QString m_workingFolder;
    std::map<QString, QString> m_variables;
    QByteArray m_input;
};

} // namespace velmor::test
