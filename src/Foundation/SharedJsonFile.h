#pragma once

#include "Foundation/Json.h"
#include "Foundation/SharedJsonFileBase.h"
#include "Foundation/ThreadPoolRun.h"

#include <QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>

namespace velmor {

// A JSON file that threads of this process and other processes of the same user read and
// rewrite at once (the review state, the settings). `Read` gives the current value;
// `Update` is a read-modify-write under an in-process lock and a lock file, writing a
// temporary file that is renamed over the target (AtomicFileWriter), so that readers see
// either the old or the new content, never a partial one. A link at the path is followed
// and its target written, the file's mode is kept, and a read-only file is not replaced.
// A file written by a newer version is never replaced, and a file that does not parse is
// kept as "<name>.unreadable" before it is.
//
// Read blocks the calling thread for the file I/O and the parse. Update is awaitable: the
// calling thread takes the locks, waiting without blocking for the in-process lock and
// for up to LockTimeout while another process holds the lock file; reading, parsing,
// changing, serialising and writing run on the thread pool. Nothing is cached.
template <typename T>
class SharedJsonFile : public SharedJsonFileBase
{
public:
    // Bytes of the whole file to a value, or none. May throw JsonException for malformed
    // content, which reads as an unreadable file; other failures reach the caller. Runs on
    // the thread pool in an update.
    using ParseFunction = std::function<std::optional<T>(const QByteArray&)>;
    // Runs on the thread pool in an update.
    using SerializeFunction = std::function<QByteArray(const T&)>;
    // The current value (none when there is no usable one) to the new value. Runs on the
    // thread pool while the caller awaits; it may Read the file but not update it.
    using ChangeFunction = std::function<T(std::optional<T>)>;

    struct ReadResult
    {
        std::optional<T> Value;
        FileState State = FileState::Missing;
    };

    SharedJsonFile(QString path, ParseFunction parse, SerializeFunction serialize, int supportedVersion)
        : SharedJsonFileBase(std::move(path), supportedVersion)
        , m_parse(std::move(parse))
        , m_serialize(std::move(serialize))
    {
    }

    // The parsed value, also of a newer file when it still parses; none otherwise. Takes
    // no lock and never writes: an update replaces the file by a rename, so a read sees the
    // old or the new content, whole.
    std::optional<T> Read() const { return TryRead().Value; }

    // Calls `change` exactly once with the current value and returns what it returned. The
    // result is stored unless the file is newer, unavailable, or an I/O error occurred;
    // `written`, when given, tells which (a dropped write is also logged as a warning); it
    // must live until the update ends. Failures of `change` and of the serialise function
    // reach the caller, with the file untouched and the locks released.
    QCoro::Task<T> Update(ChangeFunction change, bool* written = nullptr)
    {
        const ThreadSafeAsyncMutex::Lock lock = co_await Mutex().LockAsync();
        if (written)
            *written = false;
        if (!CreateFolder()) {
            Changed changed = co_await ChangeOnThreadPoolAsync(change, false);
            WarnNotWritten(QStringLiteral("Its folder cannot be created."));
            co_return std::move(changed.Result);
        }
        const std::optional<LockFile> lockFile = co_await AcquireFileLockAsync();
        const ReleaseNote releaseNote{*this, lockFile};
        Changed changed = co_await ChangeOnThreadPoolAsync(change, true);
        if (changed.NotWritten) {
            WarnNotWritten(*changed.NotWritten);
            co_return std::move(changed.Result);
        }
        if (written)
            *written = true;
        co_return std::move(changed.Result);
    }

    // The value and the state of one read, without taking any lock.
    ReadResult TryRead() const
    {
        return Parse(ReadBytes());
    }

private:
    // Tells the base, on every way out of Update, that the lock file is about to go.
    struct ReleaseNote
    {
        const SharedJsonFile& File;
        const std::optional<LockFile>& Lock;
        ~ReleaseNote() { File.NoteRelease(Lock); }
    };

    // What the work on the thread pool hands back: the change's result and, when it was
    // not stored, why not.
    struct Changed
    {
        T Result{};
        std::optional<QString> NotWritten;
    };

    // On the thread pool: reads the file, applies `change` to its value and, when `write`
    // and the file's state allow it, writes the result. `change` is the awaiting update's
    // and outlives the work.
    QCoro::Task<Changed> ChangeOnThreadPoolAsync(const ChangeFunction& change, bool write) const
    {
        auto work = [this, &change, write] {
            const Bytes bytes = ReadBytes();
            ReadResult current = Parse(bytes);
            Changed changed;
            changed.Result = change(std::move(current.Value));
            if (!write)
                return changed;
            if (current.State == FileState::Newer) {
                changed.NotWritten = QStringLiteral("The file was written by a newer version.");
                return changed;
            }
            if (current.State == FileState::Unavailable) {
                changed.NotWritten = QStringLiteral("The file cannot be read.");
                return changed;
            }
            std::optional<QByteArray> unreadable;
            if (current.State == FileState::Unreadable)
                unreadable = bytes.Content;
            changed.NotWritten = Replace(m_serialize(changed.Result), unreadable);
            return changed;
        };
        co_return co_await RunOnThreadPoolAsync(std::move(work), {});
    }

    ReadResult Parse(const Bytes& bytes) const
    {
        ReadResult result;
        if (bytes.State != FileState::Readable) {
            result.State = bytes.State;
            return result;
        }
        // The version pass reads the whole text as well; it runs beside the parse.
        QFuture<int> version = QtConcurrent::run([content = bytes.Content] { return VersionOf(content); });
        try {
            result.Value = m_parse(bytes.Content);
        } catch (const JsonException&) {
            result.Value.reset();
        }
        const bool newer = version.result() > SupportedVersion();
        result.State = newer ? FileState::Newer : result.Value ? FileState::Readable : FileState::Unreadable;
        return result;
    }

    ParseFunction m_parse;
    SerializeFunction m_serialize;
};

} // namespace velmor
