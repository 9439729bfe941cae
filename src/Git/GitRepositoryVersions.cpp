// Reading file versions: the bytes of one side of a change, wherever they live.
#include "Git/GitRepository.h"

#include "Foundation/ArgumentException.h"
#include "Git/CatFileBatch.h"
#include "Git/CheckoutConversion.h"
#include "Git/GitException.h"
#include "Git/GitOutput.h"
#include "Git/GitProcess.h"
#include "Git/WorktreeFiles.h"

#include <QFileInfo>

namespace velmor {

QCoro::Task<QByteArray> GitRepository::ReadAsync(FileVersion version, std::stop_token token)
{
    // Git compares a submodule by the commit it points at, written as this short text.
    if (version.Kind == FileKind::Submodule) {
        std::optional<QString> commit = version.ObjectId;
        if (version.Location == FileContentLocation::Worktree)
            commit = co_await ReadSubmoduleHeadAsync(version.Path, token);
        co_return commit ? (QStringLiteral("Subproject commit ") + *commit + QLatin1Char('\n')).toUtf8() : QByteArray();
    }
    switch (version.Location) {
    case FileContentLocation::Stored: {
        if (!version.ObjectId)
            throw ArgumentException(QStringLiteral("An object version needs an object id."), QStringLiteral("version"));
        std::optional<QByteArray> content = co_await m_objectReader->ReadAsync(*version.ObjectId, token);
        if (!content)
            throw GitException(QStringLiteral("Object %1 (%2) does not exist.").arg(*version.ObjectId, version.Path));
        co_return *std::move(content); // a symbolic link's blob is its target text
    }
    case FileContentLocation::IndexForWorktree: {
        // The blob as checkout would write it: filters and line-ending conversion applied.
        RequireArgumentPath(version.Path);
        const QString object = version.ObjectId.value_or(QLatin1Char(':') + version.Path);
        const QStringList arguments{QStringLiteral("cat-file"), QStringLiteral("--filters"), QStringLiteral("--path=") + version.Path, object};
        co_return co_await GitProcess::RunAsync(WorkingTree(), arguments, token);
    }
    case FileContentLocation::Worktree: {
        const QString fullPath = ResolveWorktreePath(version.Path);
        if (version.Kind == FileKind::Symlink)
            co_return co_await WorktreeFiles::ReadLinkTargetAsync(fullPath, token);
        co_return co_await WorktreeFiles::ReadAsync(fullPath, token);
    }
    }
    throw ArgumentOutOfRangeException(QStringLiteral("version"), QStringLiteral("Unknown content location."));
}

QCoro::Task<QSet<QString>> GitRepository::GetPlainCheckoutPathsAsync(QStringList paths, std::stop_token token)
{
    if (paths.isEmpty())
        co_return QSet<QString>();
    // A failed run leaves every path to the filtered read, which reports git's own error.
    const GitResult config = co_await TryRunAsync(CheckoutConversion::ConfigArguments(), token);
    if (config.ExitCode != 0 && config.ExitCode != 1) // 1: neither key is set
        co_return QSet<QString>();
    const CheckoutConversion conversion = CheckoutConversion::FromConfig(config.Output);
    if (!conversion.AllowsPlainPaths())
        co_return QSet<QString>();
    const std::optional<QByteArray> input = GitOutput::JoinWithNul(paths);
    const GitResult attributes = co_await TryRunAsync(CheckoutConversion::AttributeArguments(), token, input);
    if (attributes.ExitCode != 0)
        co_return QSet<QString>();
    co_return conversion.PlainPaths(paths, attributes.Output);
}

QCoro::Task<std::optional<QString>> GitRepository::ReadSubmoduleHeadAsync(QString path, std::stop_token token)
{
    RequireArgumentPath(path); // the folder becomes git's working directory
    const QString folder = ResolveWorktreePath(path);
    // Only a checked-out submodule has a ".git" of its own; git run in an empty submodule
    // folder would answer for the superproject instead.
    if (!QFileInfo(folder).isDir() || !QFileInfo::exists(folder + QStringLiteral("/.git")))
        co_return std::nullopt;
    const QStringList arguments{QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"), QStringLiteral("HEAD")};
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    const GitResult result = co_await GitProcess::TryRunAsync(folder, arguments, noInput, environment, token);
    if (result.ExitCode != 0)
        co_return std::nullopt;
    co_return QString::fromUtf8(result.Output).trimmed();
}

} // namespace velmor
