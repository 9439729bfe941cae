/*
 * Each script appends its arguments to NAME.log beside itself, and Log reads that file back, so a
 * test can check how a tool was called.
 */
#include "FakeTools.h"

#include "common/TestRepository.h"

#include <QFile>

namespace velmor::test {

FakeTools::FakeTools()
{
    m_environment.PrependToPath(m_folder.path());
}

void FakeTools::Add(const QString& name, const QByteArray& body)
{
    const QByteArray script = "#!/bin/sh\n"
                              "echo \"$*\" >> '" + FilePath(name + QStringLiteral(".log")).toUtf8() + "'\n"
                              + body + "\n";
    TestRepository::WriteScript(FilePath(name), script);
}

QStringList FakeTools::Log(const QString& name) const
{
    QFile file(FilePath(name + QStringLiteral(".log")));
    // The log file first appears when the tool runs, so a tool that was never called gives an
    // empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void FakeTools::HideOtherPrograms()
{
    m_environment.Set("PATH", m_folder.path());
}

} // namespace velmor::test
