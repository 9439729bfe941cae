#include "App/Agents/InstanceRegistry.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"
#include "Foundation/AtomicFileWriter.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/IOException.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

const QString FileSuffix = QStringLiteral(".json");

// The process id that a file name stands for: decimal digits only (no sign, blank or
// separator) within the 32-bit range. Id 0 is not a process: kill() would take it as the
// caller's process group.
std::optional<qint32> ProcessIdOf(const QString& fileName)
{
    if (!fileName.endsWith(FileSuffix))
        return std::nullopt;
    const QStringView digits = QStringView(fileName).chopped(FileSuffix.size());
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value <= 0 || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

// Nanoseconds since the epoch; none when the file has gone.
std::optional<qint64> LastWriteOf(const QString& file)
{
    struct stat info {};
    if (::stat(FileNameCodec::ToBytes(file).constData(), &info) != 0)
        return std::nullopt;
    return static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// A process that has ended but has not been reaped yet is listed as "Z" (or, while it is
// being reaped, "X") in the field after its command name; the name is in parentheses and
// may itself hold ") ".
bool HasEnded(qint32 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(4096);
    const qsizetype nameEnd = text.lastIndexOf(')');
    const QByteArray state = nameEnd < 0 ? QByteArray() : text.mid(nameEnd + 1).trimmed().left(1);
    return state == "Z" || state == "X";
}

} // namespace

InstanceRegistry::InstanceRegistry(QString folder)
    : m_folder(std::move(folder))
{
}

QString InstanceRegistry::FolderIn(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("instances"));
}

void InstanceRegistry::Write(const QString& pipeName, const std::optional<QString>& reviewKey) const
{
    Write(static_cast<qint32>(::getpid()), InstanceEntry{pipeName, reviewKey});
}

void InstanceRegistry::Write(qint32 processId, const InstanceEntry& entry) const
{
    FileWriteOptions options;
    options.CreateFolders = true;
    options.TemporarySuffix = QStringLiteral(".tmp");
    try {
        AtomicFileWriter::Write(PathOf(processId), AgentJsonContext::Shared().SerializeToUtf8(entry), options);
    } catch (const IOException&) {
        // The old file, or none, stays: a window that cannot announce itself is only
        // not found by `suggest`, which then saves the suggestions instead.
    }
}

void InstanceRegistry::Remove() const
{
    TryDelete(PathOf(static_cast<qint32>(::getpid())));
}

QStringList InstanceRegistry::PipesShowing(const QString& reviewKey) const
{
    struct Noted
    {
        QString PipeName;
        qint64 LastWrite;
    };
    std::vector<Noted> noted;
    const QDir folder(m_folder);
    // Regular files only: a FIFO or a socket named like an instance file would block or
    // fail the read.
    const QStringList names = folder.entryList({QStringLiteral("*") + FileSuffix}, QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    for (const QString& name : names) {
        const std::optional<qint32> processId = ProcessIdOf(name);
        if (!processId)
            continue;
        const QString file = folder.filePath(name);
        if (!IsRunning(*processId)) {
            TryDelete(file);
            continue;
        }
        const std::optional<InstanceEntry> entry = Read(file);
        if (!entry || !entry->ReviewKey || *entry->ReviewKey != reviewKey)
            continue;
        if (const std::optional<qint64> lastWrite = LastWriteOf(file))
            noted.push_back({entry->PipeName, *lastWrite});
    }
    std::stable_sort(noted.begin(), noted.end(), [](const Noted& a, const Noted& b) { return a.LastWrite > b.LastWrite; });
    QStringList pipes;
    pipes.reserve(static_cast<qsizetype>(noted.size()));
    for (const Noted& entry : noted)
        pipes.append(entry.PipeName);
    return pipes;
}

QString InstanceRegistry::PathOf(qint32 processId) const
{
    return QDir(m_folder).filePath(QString::number(processId) + FileSuffix);
}

std::optional<InstanceEntry> InstanceRegistry::Read(const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return std::nullopt;
    try {
        return AgentJsonContext::Shared().ParseUtf8<InstanceEntry>(bytes);
    } catch (const AgentJsonException&) {
        return std::nullopt;
    }
}

bool InstanceRegistry::IsRunning(qint32 processId)
{
    if (processId <= 0)
        return false;
    // EPERM means the id now belongs to a process of another user: not our window.
    if (::kill(static_cast<pid_t>(processId), 0) != 0)
        return false;
    return !HasEnded(processId);
}

void InstanceRegistry::TryDelete(const QString& file)
{
    ::unlink(FileNameCodec::ToBytes(file).constData());
}

} // namespace velmor
