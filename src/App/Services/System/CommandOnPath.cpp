/*
 * Makes the program callable by name in a terminal and tells whether it already is.
 * ForThisComputer gathers the paths the other methods read. Add then follows one of two ways,
 * chosen by IsWindows: it appends the program's folder to the stored user PATH, or it places a
 * symbolic link in a folder under the home folder. Both ways leave things alone when the entry or
 * link is already right, so adding twice does no harm.
 */
#include "App/Services/System/CommandOnPath.h"

#include "Foundation/HomeFolder.h"
#include "Foundation/IOException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/ThreadPoolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {

namespace {

const QString CommandName = QStringLiteral("velmor");

// Replaces each %NAME% whose variable is set; other text, unknown names included, stays.
QString ExpandVariables(const QString& text)
{
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString result;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(text)) {
        result += text.mid(from, match.capturedStart() - from);
        const QByteArray name = match.captured(1).toLocal8Bit();
        // An unset name puts the whole match back with its percent signs, so the entry is later
        // compared as it was written.
        result += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : match.captured(0);
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

QString Normalize(QString text)
{
    if (!text.isEmpty() && (text.startsWith(QLatin1Char('"')) || text.endsWith(QLatin1Char('"')))) {
        while (text.startsWith(QLatin1Char('"')))
            text.remove(0, 1);
        while (text.endsWith(QLatin1Char('"')))
            text.chop(1);
    }
    // Runs after the quotes are gone, since in a quoted entry the separator stands before the
    // closing quote: "C:\Tools\" in quotes becomes C:\Tools.
    while (text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QStringList SplitEntries(const QString& value, QChar separator)
{
    QStringList entries;
    for (const QString& entry : value.split(separator)) {
        // Empty entries, as between two separators in a row, are not folders and are left out.
        if (const QString trimmed = entry.trimmed(); !trimmed.isEmpty())
            entries.append(trimmed);
    }
    return entries;
}

// The folder part of a path, or none when it has none ("velmor" alone).
std::optional<QString> FolderOf(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (separator < 0)
        return std::nullopt;
    // A separator at position 0 is the root itself, so "/velmor" gives "/" and not an empty text.
    return separator == 0 ? path.left(1) : path.left(separator);
}

[[noreturn]] void FailIO(const QString& what, int error)
{
    throw IOException(QStringLiteral("%1 (%2).").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

CommandOnPath CommandOnPath::ForThisComputer(std::optional<QString> executablePath)
{
    CommandOnPath command;
    command.ExecutablePath = std::move(executablePath);
    if (qEnvironmentVariableIsSet("PATH"))
        command.PathVariable = qEnvironmentVariable("PATH");
    command.HomeFolder = velmor::HomeFolder::Path();
#ifdef Q_OS_WIN
    // The registry store is the Windows build's own; this build has none.
    command.IsWindows = true;
#endif
    return command;
}

bool CommandOnPath::IsOnPath() const
{
    const QString fileName = IsWindows ? CommandName + QStringLiteral(".exe") : CommandName;
    for (const QString& folder : Directories(PathVariable)) {
        // isFile follows links, so a link whose target is gone does not count as the command.
        if (QFileInfo(QDir(folder).filePath(fileName)).isFile())
            return true;
    }
    if (!ExecutablePath)
        return false;
    const std::optional<QString> folder = FolderOf(*ExecutablePath);
    if (!folder || !UserPathStore)
        return false;
    const std::optional<QString> stored = UserPathStore->Read();
    // The PATH of this process does not show a folder stored after it started, so the store is
    // asked too. WithFolder returns nothing when the folder is already listed, hence the negation.
    return stored && !WithFolder(stored, *folder);
}

bool CommandOnPath::CanAdd() const
{
    // Mirrors what Add needs: a known program path, and on Windows also a store to write to.
    return ExecutablePath && (!IsWindows || UserPathStore);
}

QString CommandOnPath::Description() const
{
    if (IsWindows)
        return QStringLiteral("Adds Velmor's folder to your PATH, for terminals opened from now on.");
    return QStringLiteral("Links velmor into %1, which most shells search.").arg(LinkDirectory());
}

QString CommandOnPath::LinkDirectory() const
{
    return QDir(HomeFolder).filePath(QStringLiteral(".local/bin"));
}

QCoro::Task<void> CommandOnPath::AddAsync(std::stop_token token) const
{
    // The lambda takes a copy of this object, so the work on the pool does not depend on the
    // original staying alive.
    auto work = [command = *this] { command.Add(); };
    co_await RunOnThreadPoolAsync(std::move(work), std::move(token));
}

void CommandOnPath::Add() const
{
    if (!ExecutablePath)
        throw InvalidOperationException(QStringLiteral("This program's path is unknown."));
    if (!IsWindows) {
        LinkInto(*ExecutablePath);
        return;
    }
    const std::optional<QString> folder = FolderOf(*ExecutablePath);
    if (!folder)
        throw InvalidOperationException(*ExecutablePath + QStringLiteral(" has no folder."));
    AddToUserPath(*folder);
}

// Returns the new PATH value, or nothing when the folder is already in it and no write is needed.
std::optional<QString> CommandOnPath::WithFolder(const std::optional<QString>& pathValue, const QString& folder)
{
    const QString value = pathValue.value_or(QString());
    const QString wanted = Normalize(folder);
    for (const QString& entry : SplitEntries(value, QLatin1Char(';'))) {
        if (Normalize(ExpandVariables(entry)).compare(wanted, Qt::CaseInsensitive) == 0)
            return std::nullopt;
    }
    if (value.isEmpty())
        return folder;
    QString result = value;
    // Cuts trailing semicolons so that a single one joins the parts: "A;;" and folder "B" give
    // "A;B".
    while (result.endsWith(QLatin1Char(';')))
        result.chop(1);
    return result + QLatin1Char(';') + folder;
}

void CommandOnPath::AddToUserPath(const QString& folder) const
{
    if (!UserPathStore)
        throw InvalidOperationException(QStringLiteral("The user's PATH is unknown here."));
    // Writes only when the folder was not listed yet.
    if (const std::optional<QString> updated = WithFolder(UserPathStore->Read(), folder))
        UserPathStore->Write(*updated);
}

void CommandOnPath::LinkInto(const QString& target) const
{
    const QString folder = LinkDirectory();
    if (!QDir().mkpath(folder))
        throw IOException(QStringLiteral("The folder %1 could not be created.").arg(folder));
    const QString linkPath = QDir(folder).filePath(CommandName);
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat entry {};
    // lstat examines the link itself, so a link with a missing target is found as well; stat would
    // report it as absent, and symlink would then fail on the taken name.
    if (::lstat(link.constData(), &entry) == 0) {
        // Only a link may be replaced; a file or folder of that name is kept and reported.
        if (!S_ISLNK(entry.st_mode)) {
            throw IOException(linkPath + QStringLiteral(" already exists and is not a link to Velmor, so it was left as it is."));
        }
        // The link's own target as it was written (not what it resolves to), compared ordinally.
        QByteArray current(static_cast<qsizetype>(entry.st_size) + 1, '\0');
        // readlink adds no terminating zero, so only the returned length is used. If it fails, the
        // link counts as a different one and is replaced.
        const ssize_t length = ::readlink(link.constData(), current.data(), static_cast<size_t>(current.size()));
        if (length >= 0 && QFile::decodeName(current.left(length)) == target)
            return;
        // ENOENT means that the link vanished in the meantime, which is the state wanted here.
        if (::unlink(link.constData()) != 0 && errno != ENOENT)
            FailIO(QStringLiteral("The old link %1 could not be removed").arg(linkPath), errno);
    } else if (errno != ENOENT) {
        // Only ENOENT shows that the name is free; after another error, such as denied access,
        // nothing is created.
        FailIO(QStringLiteral("%1 could not be examined").arg(linkPath), errno);
    }
    if (::symlink(QFile::encodeName(target).constData(), link.constData()) != 0)
        FailIO(QStringLiteral("The link %1 could not be made").arg(linkPath), errno);
}

QStringList CommandOnPath::Directories(const std::optional<QString>& value) const
{
    return SplitEntries(value.value_or(QString()), IsWindows ? QLatin1Char(';') : QLatin1Char(':'));
}

} // namespace velmor
