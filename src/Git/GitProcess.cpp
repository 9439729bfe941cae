/*
 * Starts git as a child process and turns the outcome into a GitResult or an exception.
 * TryRunAsync first waits for the shared version check and then calls RunCoreAsync, which builds
 * the start information, lays the caller's variables over it and waits for the process. RunAsync
 * adds the rule that a non-zero exit code throws. The version check has to use RunCoreAsync, since
 * TryRunAsync would make it wait for itself.
 */
#include "Git/GitProcess.h"

#include "Foundation/FileNameCodec.h"
#include "Foundation/ProcessRunner.h"
#include "Foundation/ProcessStartException.h"
#include "Git/GitException.h"
#include "Git/GitUnavailableException.h"
#include "Git/GitVersionCheck.h"

#include <QDir>
#include <QRegularExpression>

#include <sys/stat.h>

namespace velmor {

namespace {

GitVersionCheck& SharedVersionCheck()
{
    // A function-local static is built once, on first use, even when several threads arrive
    // together, so all callers share one check.
    static GitVersionCheck check(GitProcess::MinimumVersion);
    return check;
}

std::optional<int> ParseVersionPiece(const QString& piece)
{
    // toInt clears ok for an empty piece, for letters and for a number too large for int, so each
    // of these gives none instead of 0.
    bool ok = false;
    const int value = piece.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

const QStringList& GitProcess::RepositorySelectingVariables()
{
    static const QStringList names{
        QStringLiteral("GIT_DIR"), QStringLiteral("GIT_WORK_TREE"), QStringLiteral("GIT_INDEX_FILE"),
        QStringLiteral("GIT_OBJECT_DIRECTORY"), QStringLiteral("GIT_ALTERNATE_OBJECT_DIRECTORIES"),
        QStringLiteral("GIT_COMMON_DIR"), QStringLiteral("GIT_NAMESPACE"),
    };
    return names;
}

const QStringList& GitProcess::LeadingOptions()
{
    static const QStringList options{
        QStringLiteral("--no-pager"),
        QStringLiteral("-c"), QStringLiteral("core.quotepath=off"),
        QStringLiteral("-c"), QStringLiteral("color.ui=false"),
        // A user's log.showSignature would put gpg output inside formatted log entries.
        QStringLiteral("-c"), QStringLiteral("log.showSignature=false"),
        // Messages are read and written as UTF-8: a user's i18n settings would re-encode
        // what the log prints, and an amend would store the garbled text.
        QStringLiteral("-c"), QStringLiteral("i18n.logOutputEncoding=UTF-8"),
        QStringLiteral("-c"), QStringLiteral("i18n.commitEncoding=UTF-8"),
    };
    return options;
}

ProcessStartInfo GitProcess::CreateStartInfo(const QString& workingDirectory, const QStringList& arguments)
{
    ProcessStartInfo info;
    info.Program = QStringLiteral("git");
    // The leading options must come before the caller's arguments, because git accepts "-c" and
    // "--no-pager" only ahead of the subcommand name.
    info.Arguments = LeadingOptions() + arguments;
    info.WorkingDirectory = workingDirectory;
    info.Environment = QProcessEnvironment::systemEnvironment();
    // Only the inherited values are dropped here. RunCoreAsync applies the caller's environment
    // later, so a run can still set one of these variables on purpose.
    for (const QString& name : RepositorySelectingVariables())
        info.Environment.remove(name);
    info.Environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    info.Environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // Untranslated output keeps git's messages in one fixed wording, whatever the user's language.
    info.Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return info;
}

QCoro::Task<GitVersion> GitProcess::EnsureAvailableAsync(std::stop_token token)
{
    co_return co_await SharedVersionCheck().EnsureAvailableAsync(std::move(token));
}

QCoro::Task<GitResult> GitProcess::TryRunAsync(QString workingDirectory, QStringList arguments,
                                               std::optional<QByteArray> standardInput, GitEnvironment environment,
                                               std::stop_token token)
{
    // A failed check throws here, before the requested command starts. The token is copied because
    // the run below needs it too.
    co_await EnsureAvailableAsync(token);
    co_return co_await RunCoreAsync(std::move(workingDirectory), std::move(arguments), std::move(standardInput),
                                    std::move(environment), std::move(token));
}

QCoro::Task<QByteArray> GitProcess::RunAsync(QString workingDirectory, QStringList arguments, std::stop_token token)
{
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment;
    // The arguments are copied, not moved, because the failure message below still needs them.
    const GitResult result = co_await TryRunAsync(std::move(workingDirectory), arguments, noInput, environment, std::move(token));
    if (result.ExitCode != 0)
        throw GitException(FailureMessage(arguments, result));
    co_return result.Output;
}

QString GitProcess::FailureMessage(const QStringList& arguments, const GitResult& result)
{
    // One arg call with all three values fills the places in a single pass, so a "%2" inside an
    // argument stays as it is.
    return QStringLiteral("git %1 failed (%2): %3")
        .arg(arguments.join(QLatin1Char(' ')), QString::number(result.ExitCode), result.Error.trimmed());
}

QCoro::Task<GitResult> GitProcess::RunCoreAsync(QString workingDirectory, QStringList arguments,
                                                std::optional<QByteArray> standardInput, GitEnvironment environment,
                                                std::stop_token token)
{
    ProcessStartInfo info = CreateStartInfo(workingDirectory, arguments);
    // insert replaces an existing value, so the caller's variables win over the fixed ones.
    for (const auto& [name, value] : environment)
        info.Environment.insert(name, value);

    ProcessResult result;
    try {
        result = co_await ProcessRunner::RunAsync(std::move(info), std::move(standardInput), std::move(token));
    } catch (const ProcessStartException& failure) {
        if (failure.ProgramNotFound())
            throw GitUnavailableException(QStringLiteral("git was not found on PATH."), std::current_exception());
        // A working tree that was moved or deleted is a failure of the git layer like any
        // other, so callers that handle GitException (a watcher's poll) handle it too.
        struct stat folder {};
        // stat follows symbolic links, so a link to an existing folder counts as a folder.
        if (::stat(FileNameCodec::ToBytes(workingDirectory).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
            throw GitException(QStringLiteral("git cannot run in %1 because that folder does not exist.")
                                   .arg(FileNameCodec::ForDisplay(QDir::toNativeSeparators(workingDirectory))),
                               std::current_exception());
        }
        // The folder exists and git was found, so the original ProcessStartException goes on
        // unchanged.
        throw;
    }
    // Output stays as raw bytes, since it can hold file content or paths that are not UTF-8. Only
    // the error text, meant for messages, is decoded.
    co_return GitResult{result.ExitCode, std::move(result.Output), QString::fromUtf8(result.Error)};
}

std::optional<GitVersion> GitProcess::ParseVersion(const QString& text)
{
    static const QLatin1String prefix("git version ");
    const QString trimmed = text.trimmed();
    if (trimmed.size() < prefix.size() || !trimmed.startsWith(prefix, Qt::CaseSensitive))
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[. ]"));
    // For "git version 2.45.1 (vendor note)" the pieces are "2", "45", "1", "(vendor" and "note)",
    // and the first two give 2.45. A bare "git version 2" has one piece and gives none.
    const QStringList pieces = trimmed.mid(prefix.size()).split(separators);
    if (pieces.size() < 2)
        return std::nullopt;
    const std::optional<int> major = ParseVersionPiece(pieces[0]);
    const std::optional<int> minor = ParseVersionPiece(pieces[1]);
    if (!major || !minor)
        return std::nullopt;
    return GitVersion{*major, *minor};
}

} // namespace velmor
