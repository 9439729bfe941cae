/*
 * Inspects processes through Linux's /proc and helps tests follow helper processes. A process that
 * disappears between two reads yields empty data and so counts as not alive.
 */
#include "common/Processes.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace velmor::test {

namespace {

QByteArray ReadProcFile(qint64 processId, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(processId).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the command name, which may hold blanks itself.
QList<QByteArray> StatFields(qint64 processId)
{
    // In "7 (a b) S 1 ..." the last ')' ends the name; skipping it and the blank makes the state
    // "S" field 0 and the parent id 1 field 1.
    const QByteArray stat = ReadProcFile(processId, "stat");
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 ? QList<QByteArray>() : stat.mid(end + 2).split(' ');
}

} // namespace

bool IsProcessAlive(qint64 processId)
{
    const QList<QByteArray> fields = StatFields(processId);
    // Z is a zombie, which has exited but is not yet reaped; X is dead.
    return !fields.isEmpty() && fields[0] != "Z" && fields[0] != "X";
}

QString HangingHelperScript(const QString& processIdFile)
{
    // The id goes to a .tmp file first, and the rename makes the final name appear with its
    // content complete. The path stands in single quotes, so it must not contain one.
    return QStringLiteral("sleep 300 & echo $! > '%1.tmp'; mv '%1.tmp' '%1'; wait").arg(processIdFile);
}

qint64 WaitForProcessIdFile(const QString& processIdFile)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(processIdFile); }, 10'000))
        return 0;
    QFile file(processIdFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

std::vector<qint64> FindChildProcesses(qint64 parentId, const QString& text)
{
    std::vector<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const qint64 processId = entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const QList<QByteArray> fields = StatFields(processId);
        if (fields.size() < 2 || fields[1].toLongLong() != parentId || !IsProcessAlive(processId))
            continue;
        QByteArray commandLine = ReadProcFile(processId, "cmdline");
        // The kernel separates arguments with NUL bytes; blanks let the text span several, such as
        // "sleep 300".
        commandLine.replace('\0', ' ');
        if (QString::fromUtf8(commandLine).contains(text))
            found.push_back(processId);
    }
    return found;
}

} // namespace velmor::test
