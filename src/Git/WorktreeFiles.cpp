#include "Git/WorktreeFiles.h"

#include "Foundation/AtomicFileWriter.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/UniqueFd.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

// What a pool task hands back: its value or its failure, rethrown on the awaiting thread
// (QFuture carries only QException failures across threads).
template <typename T>
struct Outcome
{
    T Value{};
    std::exception_ptr Error;
};

template <typename T, typename Work>
QCoro::Task<T> RunOnPoolAsync(Work work, std::stop_token token)
{
    OperationCanceledException::ThrowIfCancellationRequested(token);
    auto guarded = [work = std::move(work)]() -> Outcome<T> {
        try {
            return {work(), nullptr};
        } catch (...) {
            return {T{}, std::current_exception()};
        }
    };
    QFuture<Outcome<T>> future = QtConcurrent::run(std::move(guarded));
    Outcome<T> outcome = co_await future;
    if (outcome.Error)
        std::rethrow_exception(outcome.Error);
    OperationCanceledException::ThrowIfCancellationRequested(token);
    co_return std::move(outcome.Value);
}

[[noreturn]] void ThrowFileError(const char* verb, const QString& path, int error)
{
    throw IOException(QStringLiteral("Could not %1 '%2': %3.")
                          .arg(QLatin1String(verb), FileNameCodec::ForDisplay(path), QString::fromLocal8Bit(std::strerror(error))));
}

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
    if (S_ISDIR(info.st_mode))
        ThrowFileError("read", fullPath, EISDIR);
    QByteArray bytes;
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
    QByteArray target(info.st_size > 0 ? info.st_size + 1 : 4096, '\0');
    const ssize_t length = ::readlink(name.constData(), target.data(), target.size());
    if (length < 0)
        return {}; // no longer a link
    target.truncate(length);
    return target;
}

bool DeleteFile(const QString& fullPath)
{
    if (::unlink(FileNameCodec::ToBytes(fullPath).constData()) != 0 && !IsGone(errno))
        ThrowFileError("delete", fullPath, errno);
    return true;
}

} // namespace

// The work items are named locals: a lambda temporary inside a co_await expression is
// destroyed twice by GCC 12.
QCoro::Task<QByteArray> WorktreeFiles::ReadAsync(QString fullPath, std::stop_token token)
{
    auto work = [fullPath] { return ReadWholeFile(fullPath); };
    co_return co_await RunOnPoolAsync<QByteArray>(std::move(work), token);
}

QCoro::Task<QByteArray> WorktreeFiles::ReadLinkTargetAsync(QString fullPath, std::stop_token token)
{
    auto work = [fullPath] { return ReadLinkTarget(fullPath); };
    co_return co_await RunOnPoolAsync<QByteArray>(std::move(work), token);
}

QCoro::Task<void> WorktreeFiles::WriteAsync(QString fullPath, QByteArray bytes, std::optional<unsigned> mode, std::stop_token token)
{
    auto work = [fullPath, bytes, mode] {
        FileWriteOptions options;
        options.Mode = mode;
        // A link in a working tree is content git tracks, not where the user keeps the file.
        options.ReplaceFinalLink = true;
        options.CreateFolders = true;
        AtomicFileWriter::Write(fullPath, bytes, options);
        return true;
    };
    co_await RunOnPoolAsync<bool>(std::move(work), token);
}

QCoro::Task<void> WorktreeFiles::DeleteAsync(QString fullPath, std::stop_token token)
{
    auto work = [fullPath] { return DeleteFile(fullPath); };
    co_await RunOnPoolAsync<bool>(std::move(work), token);
}

} // namespace velmor
