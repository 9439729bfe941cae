#include "Diagnostics/DiagnosticLog.h"

#include "Diagnostics/CredentialRedactor.h"
#include "Foundation/TimeProvider.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

DiagnosticLog::DiagnosticLog(const QString& directory, TimeProvider& time)
    : m_time(time)
    , m_folder(QDir(directory).filePath(QStringLiteral("logs")))
    , m_path(QDir(m_folder).filePath(QStringLiteral("velmor.log")))
{
}

QString DiagnosticLog::PreviousPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("velmor.1.log"));
}

void DiagnosticLog::Write(const QString& level, const QString& message)
{
    // The time is read before waiting for the lock: the entry carries the moment of the call.
    const QByteArray entry = Entry(level, message);
    std::lock_guard lock(m_lock);
    if (!QDir().mkpath(m_folder))
        return;
    RotateIfLong();
    Append(entry);
}

QByteArray DiagnosticLog::Entry(const QString& level, const QString& message) const
{
    const QString text = m_time.GetUtcNow().ToUtc().ToIsoString() + QStringLiteral(" [")
                         + QString::number(::getpid()) + QStringLiteral("] ") + level + QLatin1Char(' ')
                         + CredentialRedactor::Redact(message) + QLatin1Char('\n');
    return text.toUtf8();
}

void DiagnosticLog::RotateIfLong() const
{
    const QByteArray path = QFile::encodeName(m_path);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || status.st_size <= RotationLength)
        return;
    // rename() replaces an older previous file in one step; another process may have moved
    // the file already, which is as good.
    ::rename(path.constData(), QFile::encodeName(PreviousPath()).constData());
}

void DiagnosticLog::Append(const QByteArray& entry) const
{
    const int descriptor = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    // One write per entry: with O_APPEND the kernel places it whole at the end, whatever
    // other processes append at the same time.
    qsizetype written = 0;
    while (written < entry.size()) {
        const ssize_t count = ::write(descriptor, entry.constData() + written, static_cast<size_t>(entry.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    ::close(descriptor);
}

} // namespace velmor
