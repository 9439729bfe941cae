/*
 * Inspects file-system entries without following symbolic links and puts a link in place of a
 * non-folder entry at a path. The queries share one status lookup, so a link to a folder counts as
 * a link and not as a folder, and a link with a missing target still exists.
 */
#include "Review/WorktreeLinks.h"

#include "Foundation/IOException.h"

#include "Foundation/FileNameCodec.h"

#include <filesystem>
#include <system_error>

namespace velmor {

namespace {

std::filesystem::path NativePath(const QString& fullPath)
{
    return std::filesystem::path(FileNameCodec::ToBytes(fullPath).toStdString());
}

// A failed lookup gives a status that does not count as existing, so the queries built on it
// report false or no mode instead of throwing.
std::filesystem::file_status StatusOf(const QString& fullPath)
{
    std::error_code error;
    return std::filesystem::symlink_status(NativePath(fullPath), error);
}

[[noreturn]] void Fail(const QString& fullPath, const QString& reason)
{
    throw IOException(QStringLiteral("Could not restore the link %1: %2.").arg(FileNameCodec::ForDisplay(fullPath), reason));
}

} // namespace

bool WorktreeLinks::IsLink(const QString& fullPath)
{
    return std::filesystem::is_symlink(StatusOf(fullPath));
}

bool WorktreeLinks::IsFolder(const QString& fullPath)
{
    return std::filesystem::is_directory(StatusOf(fullPath));
}

bool WorktreeLinks::Exists(const QString& fullPath)
{
    return std::filesystem::exists(StatusOf(fullPath));
}

std::optional<unsigned> WorktreeLinks::ModeOf(const QString& fullPath)
{
    const std::filesystem::file_status status = StatusOf(fullPath);
    if (!std::filesystem::exists(status))
        return std::nullopt;
    // Keeps the nine read, write and execute bits: 04755 becomes 0755.
    return static_cast<unsigned>(status.permissions() & std::filesystem::perms::mask) & 0777;
}

void WorktreeLinks::CreateLink(const QString& fullPath, const QByteArray& target)
{
    const std::filesystem::path native = NativePath(fullPath);
    std::error_code error;
    if (IsFolder(fullPath))
        Fail(fullPath, QStringLiteral("a folder is in its place"));
    // create_symlink fails when the name is taken, so the old entry goes first. A remove that
    // returns false without an error found nothing left to delete, and the work goes on.
    if (Exists(fullPath) && !std::filesystem::remove(native, error) && error)
        Fail(fullPath, QString::fromLocal8Bit(error.message()));
    std::filesystem::create_directories(native.parent_path(), error);
    if (error)
        Fail(fullPath, QString::fromLocal8Bit(error.message()));
    std::filesystem::create_symlink(std::filesystem::path(target.toStdString()), native, error);
    if (error)
        Fail(fullPath, QString::fromLocal8Bit(error.message()));
}

} // namespace velmor
