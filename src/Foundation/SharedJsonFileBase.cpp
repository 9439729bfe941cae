#include "Foundation/SharedJsonFileBase.h"

#include "Foundation/AtomicFileWriter.h"
#include "Foundation/Delay.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"
#include "Foundation/Json.h"
#include "Foundation/JsonTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cerrno>
#include <limits>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

Q_LOGGING_CATEGORY(sharedJsonLog, "velmor.sharedjson")

// Finds the top-level "version" while the whole text is checked for well-formed JSON,
// without building a document: every read and update asks for the version of the whole
// file before it is parsed for real. RapidJSON's reader does this several times faster
// than Json's, with the same strictness (ParseJson's rules; see JsonTree).
class VersionFinder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, VersionFinder>
{
public:
    int Version() const { return m_version; }

    // Every value not handled below: null, booleans, numbers outside the 32-bit range,
    // fractions, strings.
    bool Default() { return Value(std::nullopt); }
    bool Int(int value) { return Value(value); }
    bool Uint(unsigned value)
    {
        return Value(value <= static_cast<unsigned>(std::numeric_limits<int>::max()) ? std::optional<int>(static_cast<int>(value)) : std::nullopt);
    }
    bool StartObject() { return Open(); }
    bool Key(const char* name, rapidjson::SizeType length, bool)
    {
        m_versionNext = m_depth == 1 && std::string_view(name, length) == "version";
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    bool Value(std::optional<int> number)
    {
        if (m_versionNext)
            m_version = number.value_or(0);
        m_versionNext = false;
        return true;
    }
    bool Open()
    {
        Value(std::nullopt);
        ++m_depth;
        return true;
    }
    bool Close()
    {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    bool m_versionNext = false;
    int m_version = 0;
};

} // namespace

SharedJsonFileBase::SharedJsonFileBase(QString path, int supportedVersion)
    : m_path(std::move(path))
    , m_supportedVersion(supportedVersion)
{
}

QString SharedJsonFileBase::TemporarySuffix()
{
    return QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".tmp");
}

QString SharedJsonFileBase::TemporaryPath() const
{
    return m_path + TemporarySuffix();
}

int SharedJsonFileBase::VersionOf(const QByteArray& bytes)
{
    const std::string_view text = JsonTree::ParsableText(bytes);
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    VersionFinder finder;
    rapidjson::Reader reader;
    return reader.Parse<JsonTree::ParseFlags>(stream, finder).IsError() ? 0 : finder.Version();
}

SharedJsonFileBase::Bytes SharedJsonFileBase::ReadBytes() const
{
    // A link at the path is followed: where the file really lives is the user's choice.
    const QByteArray nativePath = FileNameCodec::ToBytes(m_path);
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR: a folder on the way is a file, so the folder does not exist either.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? FileState::Missing : FileState::Unavailable, {}};
    }
    QByteArray content;
    // Room for the whole file up front: a review state of megabytes would otherwise be
    // copied again each time the buffer grows.
    if (struct stat info{}; ::fstat(descriptor, &info) == 0 && info.st_size > 0)
        content.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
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

QCoro::Task<std::optional<LockFile>> SharedJsonFileBase::AcquireFileLockAsync() const
{
    const auto pause = std::chrono::ceil<std::chrono::milliseconds>(m_letWaitersGoFirstUntil - std::chrono::steady_clock::now());
    if (pause.count() > 0)
        co_await DelayAsync(&TimeProvider::System(), pause, {});
    const QString lockPath = LockPath();
    std::optional<LockFile> lock = co_await LockFile::AcquireAsync(lockPath, LockTimeout);
    if (!lock)
        qCWarning(sharedJsonLog, "Updating %s without its lock file, which could not be taken.", qUtf8Printable(m_path));
    co_return std::move(lock);
}

void SharedJsonFileBase::NoteRelease(const std::optional<LockFile>& lock) const
{
    // Two retry pauses: every waiter polls at least once before this process tries again.
    if (lock && lock->OthersWaited())
        m_letWaitersGoFirstUntil = std::chrono::steady_clock::now() + 2 * LockFile::RetryPause;
}

std::optional<QString> SharedJsonFileBase::Replace(const QByteArray& content, const std::optional<QByteArray>& unreadableContent) const
{
    try {
        if (unreadableContent) {
            // The copy replaces whatever is at its path, a link included, and is no more
            // readable to others than the file it keeps.
            FileWriteOptions copy;
            copy.ReplaceFinalLink = true;
            struct stat info {};
            if (::stat(FileNameCodec::ToBytes(m_path).constData(), &info) == 0)
                copy.Mode = info.st_mode & 0777;
            AtomicFileWriter::Write(UnreadableCopyPath(), *unreadableContent, copy);
            qCWarning(sharedJsonLog, "%s could not be read; its content was kept as %s before it was replaced.",
                      qUtf8Printable(m_path), qUtf8Printable(UnreadableCopyPath()));
        }
        FileWriteOptions options;
        options.TemporarySuffix = TemporarySuffix();
        AtomicFileWriter::Write(m_path, content, options);
        return std::nullopt;
    } catch (const IOException& failure) {
        return failure.Message();
    }
}

void SharedJsonFileBase::WarnNotWritten(const QString& reason) const
{
    qCWarning(sharedJsonLog, "A change to %s was not stored: %s", qUtf8Printable(m_path), qUtf8Printable(reason));
}

} // namespace velmor
