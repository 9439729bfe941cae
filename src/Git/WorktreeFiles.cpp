/*
 * Runs the blocking file calls of a working tree on pool threads and hands their results back to
 * the awaiting coroutine. Each public method packs one synchronous helper, or the atomic writer,
 * into a lambda that owns copies of its arguments, awaits it and then looks at the token. Errors
 * travel as IOException built from errno, while for reads and deletions a missing path is an
 * ordinary result.
 */
#include "Git/WorktreeFiles.h"

#include "Foundation/AtomicFileWriter.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ThreadPoolRun.h"
#include "Foundation/UniqueFd.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

[[noreturn]] void ThrowFileError(const char* verb, const QString& path, int error)
{
    throw IOException(QStringLiteral("Could not %1 '%2': %3.")
                          .arg(QLatin1String(verb), FileNameCodec::ForDisplay(path), QString::fromLocal8Bit(std::strerror(error))));
}

// ENOTDIR counts too: it means that a parent in the path is now a file, so nothing can exist below
// it.
bool IsGone(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

QByteArray ReadWholeFile(const QString& fullPath)
{
    const QByteArray name = FileNameCodec::ToBytes(fullPath);
    const UniqueFd file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        if (IsGone(errno))
            return {};
        ThrowFileError("read", fullPath, errno);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        ThrowFileError("read", fullPath, errno);
    // Opening a folder read-only succeeds, so it has to be caught here; fstat leaves no errno for
    // this case, hence the explicit EISDIR.
    if (S_ISDIR(info.st_mode))
        ThrowFileError("read", fullPath, EISDIR);
    QByteArray bytes;
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // grows or reports size 0 is still read to its end.
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ThrowFileError("read", fullPath, errno);
        }
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
    }
}

QByteArray ReadLinkTarget(const QString& fullPath)
{
    const QByteArray name = FileNameCodec::ToBytes(fullPath);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {};
    // Some file systems, /proc among them, report size 0 for a link, so a fixed buffer is used
    // then. readlink adds no terminator; its return value alone gives the length.
    QByteArray target(info.st_size > 0 ? info.st_size + 1 : 4096, '\0');
    const ssize_t length = ::readlink(name.constData(), target.data(), target.size());
    if (length < 0)
        return {}; // no longer a link
    target.truncate(length);
    return target;
}

void DeleteFile(const QString& fullPath)
{
    if (::unlink(FileNameCodec::ToBytes(fullPath).constData()) != 0 && !IsGone(errno))
        ThrowFileError("delete", fullPath, errno);
}

} // namespace

// The work items are named locals: a lambda temporary inside a co_await expression is
// destroyed twice by GCC 12. Each call checks the token again once its work is done, so a
// stop requested while the work ran ends the call as cancelled.
QCoro::Task<QByteArray> WorktreeFiles::ReadAsync(QString fullPath, std::stop_token token)
{
    auto work = [fullPath] { return ReadWholeFile(fullPath); };
    QByteArray bytes = co_await RunOnThreadPoolAsync(std::move(work), token);
    OperationCanceledException::ThrowIfCancellationRequested(token);
    co_return bytes;
}

QCoro::Task<QByteArray> WorktreeFiles::ReadLinkTargetAsync(QString fullPath, std::stop_token token)
{
    auto work = [fullPath] { return ReadLinkTarget(fullPath); };
    QByteArray target = co_await RunOnThreadPoolAsync(std::move(work), token);
    OperationCanceledException::ThrowIfCancellationRequested(token);
    co_return target;
}

// Stopping does not undo a write: when the token is seen after the work, the file has already been
// replaced.
QCoro::Task<void> WorktreeFiles::WriteAsync(QString fullPath, QByteArray bytes, std::optional<unsigned> mode, std::stop_token token)
{
    auto work = [fullPath, bytes, mode] {
        FileWriteOptions options;
        options.Mode = mode;
        // A link in a working tree is content git tracks, not where the user keeps the file.
        options.ReplaceFinalLink = true;
        options.CreateFolders = true;
        AtomicFileWriter::Write(fullPath, bytes, options);
    };
    co_await RunOnThreadPoolAsync(std::move(work), token);
    OperationCanceledException::ThrowIfCancellationRequested(token);
}

QCoro::Task<void> WorktreeFiles::DeleteAsync(QString fullPath, std::stop_token token)
{
    auto work = [fullPath] { DeleteFile(fullPath); };
    co_await RunOnThreadPoolAsync(std::move(work), token);
    OperationCanceledException::ThrowIfCancellationRequested(token);
}

} // namespace velmor
