#include "Foundation/AtomicFileWriter.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/UniqueFd.h"

#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

// As many links as the kernel follows in one path lookup before it gives up (ELOOP).
constexpr int MaxLinkHops = 40;
// Attempts at a unique temporary name before giving up; each collides only when a file
// of that random name already exists.
constexpr int MaxUniqueNameAttempts = 100;

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw IOException(QStringLiteral("Could not write '%1': %2.").arg(FileNameCodec::ForDisplay(path), reason));
}

[[noreturn]] void FailWithError(const QString& path, int error)
{
    Fail(path, QString::fromLocal8Bit(std::strerror(error)));
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray Join(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// The process whose descriptor table holds the path (/proc/PID/fd/N, also reached as
// /dev/fd/N or /dev/stdout), or none. Such an entry's link names an open file
// description, not a path: a pipe or a socket has no path at all ("pipe:[4711]").
std::optional<long long> DescriptorTableOwner(const QByteArray& path)
{
    char folder[PATH_MAX];
    if (::realpath(FolderOf(path).constData(), folder) == nullptr)
        return std::nullopt;
    const QList<QByteArray> parts = QByteArray(folder).split('/');
    // "", "proc", PID, "fd"; or "", "proc", PID, "task", TID, "fd".
    const bool table = (parts.size() == 4 || (parts.size() == 6 && parts[3] == "task")) && parts[1] == "proc"
        && parts.back() == "fd";
    bool isNumber = false;
    const long long process = parts.size() > 2 ? parts[2].toLongLong(&isNumber) : 0;
    if (!table || !isNumber)
        return std::nullopt;
    return process;
}

struct ResolvedPath
{
    QByteArray Path;
    bool Descriptor = false; // an entry of a descriptor table, written through in place
};

ResolvedPath ResolveLinks(const QString& shownPath, QByteArray path)
{
    for (int hops = 0;; ++hops) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return {path};
        if (DescriptorTableOwner(path))
            return {path, true};
        if (hops == MaxLinkHops)
            FailWithError(shownPath, ELOOP);
        QByteArray target(info.st_size > 0 ? info.st_size + 1 : 4096, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (length < 0)
            return {path}; // replaced by a file meanwhile
        target.truncate(length);
        path = target.startsWith('/') ? target : Join(FolderOf(path), target);
    }
}

// What is neither a regular file nor a folder (a FIFO, a device) cannot be replaced by a
// renamed file without breaking whoever uses it: a FIFO's reader waits for ever, and a
// device node would become a plain file.
bool IsSpecialFile(const QByteArray& path)
{
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void CreateFolders(const QString& shownPath, const QByteArray& folder)
{
    for (qsizetype end = folder.indexOf('/', 1); ; end = folder.indexOf('/', end + 1)) {
        const QByteArray prefix = end < 0 ? folder : folder.left(end);
        if (::mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST)
            FailWithError(shownPath, errno);
        if (end < 0)
            return;
    }
}

// The user may write the file: the system allows it, and the file is not marked
// read-only (the system allows an administrator to write anything, but a file without
// any write permission is one its owner asked to keep).
bool IsWritable(const QByteArray& path, const struct stat& info)
{
    return (info.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

struct Temporary
{
    QByteArray Path;
    int Fd = -1;
};

Temporary CreateTemporary(const QString& shownPath, const QByteArray& target, const QString& suffix, unsigned mode)
{
    const QByteArray folder = FolderOf(target);
    const QByteArray name = NameOf(target);
    for (int attempt = 0; attempt < MaxUniqueNameAttempts; ++attempt) {
        const QByteArray path = suffix.isEmpty()
            ? Join(folder, '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp")
            : Join(folder, name + FileNameCodec::ToBytes(suffix));
        // O_EXCL with O_NOFOLLOW: never open something already there, a link above all.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0)
            return {path, fd};
        if (errno != EEXIST)
            FailWithError(shownPath, errno);
        // A fixed name is this process's own; what is there was left by a process of the
        // same id that died. Remove it (a link itself, never its target) and try again.
        if (!suffix.isEmpty() && (attempt > 0 || ::unlink(path.constData()) != 0))
            FailWithError(shownPath, EEXIST);
    }
    FailWithError(shownPath, EEXIST);
}

void WriteAll(const QString& shownPath, int fd, QByteArrayView content)
{
    const char* data = content.data();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            FailWithError(shownPath, written < 0 ? errno : EIO);
        data += written;
        left -= written;
    }
}

// The descriptor this process holds open under the path /proc/PID/fd/N of its own
// table, or -1. Writing to it keeps what the shell set up: the offset, and appending.
int OwnDescriptor(const QByteArray& path)
{
    bool isNumber = false;
    const int descriptor = NameOf(path).toInt(&isNumber);
    if (DescriptorTableOwner(path) != static_cast<long long>(::getpid()) || !isNumber || ::fcntl(descriptor, F_GETFD) < 0)
        return -1;
    return descriptor;
}

// Writes the content into what is already there: a FIFO, a device, or a descriptor.
QString WriteInPlace(const QString& shownPath, const QByteArray& target, QByteArrayView content)
{
    if (const int own = OwnDescriptor(target); own >= 0) {
        WriteAll(shownPath, own, content);
        return FileNameCodec::ToText(target);
    }
    // Another process's descriptor or a special file: opened afresh (a FIFO waits here
    // for its reader, as a shell's redirection does).
    UniqueFd file(::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!file)
        FailWithError(shownPath, errno);
    WriteAll(shownPath, file.Get(), content);
    struct stat info {};
    // A regular file reached through a descriptor link holds exactly the content.
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(file.Get(), content.size()) != 0)
        FailWithError(shownPath, errno);
    if (::close(file.Release()) != 0)
        FailWithError(shownPath, errno);
    return FileNameCodec::ToText(target);
}

// Makes the rename itself durable. Its failure is not the write's: the new content is in
// place, and reporting a failed write now would tell the user something untrue.
void FlushFolder(const QByteArray& folder)
{
    const UniqueFd directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory)
        ::fsync(directory.Get());
}

} // namespace

QString AtomicFileWriter::ResolveFinalLinks(const QString& path)
{
    return FileNameCodec::ToText(ResolveLinks(path, FileNameCodec::ToBytes(path)).Path);
}

QString AtomicFileWriter::Write(const QString& path, QByteArrayView content, const FileWriteOptions& options)
{
    const QByteArray given = FileNameCodec::ToBytes(path);
    QByteArray target = given;
    if (!options.ReplaceFinalLink) {
        const ResolvedPath resolved = ResolveLinks(path, given);
        if (resolved.Descriptor || IsSpecialFile(resolved.Path))
            return WriteInPlace(path, resolved.Path, content);
        target = resolved.Path;
    }
    if (options.CreateFolders)
        CreateFolders(path, FolderOf(target));

    std::optional<unsigned> exactMode = options.Mode;
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            FailWithError(path, EISDIR);
        if (!S_ISLNK(existing.st_mode)) {
            if (!IsWritable(target, existing))
                Fail(path, QStringLiteral("the file is read-only"));
            if (!exactMode)
                exactMode = existing.st_mode & 0777;
        }
    } else if (errno != ENOENT) {
        FailWithError(path, errno);
    }

    const Temporary temporary = CreateTemporary(path, target, options.TemporarySuffix, exactMode.value_or(options.NewFileMode));
    UniqueFd file(temporary.Fd);
    try {
        // The umask must not take bits from a mode that is being kept.
        if (exactMode && ::fchmod(file.Get(), static_cast<mode_t>(*exactMode)) != 0)
            FailWithError(path, errno);
        WriteAll(path, file.Get(), content);
        if (::fsync(file.Get()) != 0)
            FailWithError(path, errno);
        // Closed here, not by the owner: close reports write errors that a delayed
        // write-back met.
        if (::close(file.Release()) != 0)
            FailWithError(path, errno);
        if (::rename(temporary.Path.constData(), target.constData()) != 0)
            FailWithError(path, errno);
    } catch (...) {
        ::unlink(temporary.Path.constData());
        throw;
    }
    FlushFolder(FolderOf(target));
    return FileNameCodec::ToText(target);
}

} // namespace velmor
