#pragma once

#include "Foundation/Json.h"
#include "Foundation/SharedJsonFileBase.h"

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
// Read and Update block the calling thread for the file I/O and, in Update, for up to
// LockTimeout while another process holds the lock file. Nothing is cached.
template <typename T>
class SharedJsonFile : public SharedJsonFileBase
{
public:
    // Bytes of the whole file to a value, or none. May throw JsonException for malformed
    // content, which reads as an unreadable file; other failures reach the caller.
    using ParseFunction = std::function<std::optional<T>(const QByteArray&)>;
    using SerializeFunction = std::function<QByteArray(const T&)>;
    // The current value (none when there is no usable one) to the new value.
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

    // The parsed value, also of a newer file when it still parses; none otherwise. Never
    // takes the lock file and never writes.
    std::optional<T> Read() const
    {
        std::lock_guard lock(Mutex());
        return TryRead().Value;
    }

    // Calls `change` exactly once with the current value and returns what it returned. The
    // result is stored unless the file is newer, unavailable, or an I/O error occurred;
    // `written`, when given, tells which (a dropped write is also logged as a warning).
    // Failures of `change` and of the serialise function reach the caller, with the file
    // untouched and the locks released.
    T Update(const ChangeFunction& change, bool* written = nullptr)
    {
        std::lock_guard lock(Mutex());
        if (written)
            *written = false;
        if (!CreateFolder()) {
            T result = change(TryRead().Value);
            WarnNotWritten(QStringLiteral("Its folder cannot be created."));
            return result;
        }
        const std::optional<LockFile> lockFile = AcquireFileLock();
        const ReleaseNote releaseNote{*this, lockFile};
        Bytes bytes;
        ReadResult current = ReadAndParse(bytes);
        T result = change(std::move(current.Value));
        if (current.State == FileState::Newer) {
            WarnNotWritten(QStringLiteral("The file was written by a newer version."));
            return result;
        }
        if (current.State == FileState::Unavailable) {
            WarnNotWritten(QStringLiteral("The file cannot be read."));
            return result;
        }
        std::optional<QByteArray> unreadable;
        if (current.State == FileState::Unreadable)
            unreadable = bytes.Content;
        if (const std::optional<QString> failure = Replace(m_serialize(result), unreadable)) {
            WarnNotWritten(*failure);
            return result;
        }
        if (written)
            *written = true;
        return result;
    }

    // The value and the state of one read, without taking any lock.
    ReadResult TryRead() const
    {
        Bytes bytes;
        return ReadAndParse(bytes);
    }

private:
    // Tells the base, on every way out of Update, that the lock file is about to go.
    struct ReleaseNote
    {
        const SharedJsonFile& File;
        const std::optional<LockFile>& Lock;
        ~ReleaseNote() { File.NoteRelease(Lock); }
    };

    ReadResult ReadAndParse(Bytes& bytes) const
    {
        bytes = ReadBytes();
        ReadResult result;
        if (bytes.State != FileState::Readable) {
            result.State = bytes.State;
            return result;
        }
        const bool newer = VersionOf(bytes.Content) > SupportedVersion();
        try {
            result.Value = m_parse(bytes.Content);
        } catch (const JsonException&) {
            result.Value.reset();
        }
        result.State = newer ? FileState::Newer : result.Value ? FileState::Readable : FileState::Unreadable;
        return result;
    }

    ParseFunction m_parse;
    SerializeFunction m_serialize;
};

} // namespace velmor
