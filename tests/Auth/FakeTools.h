#pragma once

#include "common/ScopedEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmor::test {

// Shell scripts that stand in for outside tools, in a temporary folder put first on the
// PATH while this object lives.
class FakeTools
{
public:
    FakeTools();

    // A tool `name` that appends its arguments (joined by blanks) to its log, one line per
    // run, then runs `body` (shell code).
    void Add(const QString& name, const QByteArray& body);
    // The argument lines `name` received so far.
    QStringList Log(const QString& name) const;
    // A path in the tools' folder, for files the scripts and the test share.
    QString FilePath(const QString& name) const { return m_folder.filePath(name); }
    // Makes the PATH hold the tools' folder alone, so that every other program is missing.
    void HideOtherPrograms();

private:
    QTemporaryDir m_folder;
    ScopedEnvironment m_environment;
};

} // namespace velmor::test
