#include "Foundation/SharedJsonFileBase.h"

#include "Foundation/Json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace velmor {

namespace {

Q_LOGGING_CATEGORY(sharedJsonLog, "velmor.sharedjson")

// Writes all bytes to a new or truncated file; false on any error. The file is closed in
// every case.
bool WriteWholeFile(const QByteArray& nativePath, const QByteArray& content)
{
    const int descriptor = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    const char* data = content.constData();
    qsizetype left = content.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        data += written;
        left -= written;
    }
    return (::close(descriptor) == 0) && ok;
}

} // namespace

SharedJsonFileBase::SharedJsonFileBase(QString path, int supportedVersion)
    : m_path(std::move(path))
    , m_supportedVersion(supportedVersion)
{
}

QString SharedJsonFileBase::TemporaryPath() const
{
    return m_path + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp");
}

int SharedJsonFileBase::VersionOf(const QByteArray& bytes)
{
    try {
        const Json root = ParseJson(bytes);
        if (!root.is_object())
            return 0;
        const auto version = root.find("version");
        if (version == root.end())
            return 0;
        return TryJsonInt32(*version).value_or(0);
    } catch (const JsonException&) {
        return 0;
    }
}

SharedJsonFileBase::Bytes SharedJsonFileBase::ReadBytes() const
{
    const QByteArray nativePath = QFile::encodeName(m_path);
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR: a folder on the way is a file, so the folder does not exist either.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? FileState::Missing : FileState::Unavailable, {}};
    }
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(descriptor);
            return {FileState::Unavailable, {}};
        }
        if (count == 0)
            break;
        content.append(buffer, count);
    }
    ::close(descriptor);
    return {FileState::Readable, content};
}

bool SharedJsonFileBase::CreateFolder() const
{
    return QDir().mkpath(QFileInfo(m_path).absolutePath());
}

std::optional<LockFile> SharedJsonFileBase::AcquireFileLock() const
{
    return LockFile::Acquire(LockPath(), LockTimeout);
}

bool SharedJsonFileBase::Replace(const QByteArray& content, const std::optional<QByteArray>& unreadableContent) const
{
    if (unreadableContent && !WriteWholeFile(QFile::encodeName(UnreadableCopyPath()), *unreadableContent))
        return false;
    const QByteArray temporary = QFile::encodeName(TemporaryPath());
    if (WriteWholeFile(temporary, content) && ::rename(temporary.constData(), QFile::encodeName(m_path).constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

void SharedJsonFileBase::WarnNotWritten(const char* reason) const
{
    qCWarning(sharedJsonLog, "A change to %s was not stored: %s.", qUtf8Printable(m_path), reason);
}

} // namespace velmor
