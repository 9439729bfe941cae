#pragma once

#include "Foundation/ProcessStartInfo.h"
#include "Git/GitResult.h"
#include "Git/GitVersion.h"

#include <QCoroTask>

#include <map>
#include <optional>
#include <stop_token>

namespace velmor {

// Extra environment variables of one git run, applied over the fixed ones.
using GitEnvironment = std::map<QString, QString>;

// The one place that runs git. Every run gets the fixed leading options (no pager,
// unquoted paths, no colour, no signature lines in logs) and the fixed environment (no
// optional locks, no terminal prompts, the C locale, and none of the variables that
// would aim git at another repository); the caller's arguments follow, one each,
// without a shell. The first run of the process checks that git is at least
// MinimumVersion.
class GitProcess
{
public:
    // 2.36 is the first git with "cat-file --batch-command", the newest feature used.
    static constexpr GitVersion MinimumVersion{2, 36};

    // The installed version, checked once per process (see GitVersionCheck).
    static QCoro::Task<GitVersion> EnsureAvailableAsync(std::stop_token token);

    // Runs git in `workingDirectory` (a full path) with `standardInput` written to it and
    // `environment` set over the fixed variables. Never fails because of the exit code.
    static QCoro::Task<GitResult> TryRunAsync(QString workingDirectory, QStringList arguments,
                                              std::optional<QByteArray> standardInput, GitEnvironment environment,
                                              std::stop_token token);

    // The standard output of a run; a non-zero exit code fails with GitException
    // "git ARGS failed (CODE): STDERR".
    static QCoro::Task<QByteArray> RunAsync(QString workingDirectory, QStringList arguments, std::stop_token token);

    // "git ARGS failed (CODE): STDERR", the message of a run that failed.
    static QString FailureMessage(const QStringList& arguments, const GitResult& result);

    // How to start git with the leading options and the fixed environment.
    static ProcessStartInfo CreateStartInfo(const QString& workingDirectory, const QStringList& arguments);

    // The run itself, without the version check (the check runs through it).
    static QCoro::Task<GitResult> RunCoreAsync(QString workingDirectory, QStringList arguments,
                                               std::optional<QByteArray> standardInput, GitEnvironment environment,
                                               std::stop_token token);

    // Reads "git version 2.45.1 (vendor note)" as 2.45; none for anything else.
    static std::optional<GitVersion> ParseVersion(const QString& text);

    static const QStringList& LeadingOptions();

    // Variables that select a repository, index or object store. Inherited from a git hook
    // or alias, they would aim a run at another repository than the one meant; every run
    // drops them.
    static const QStringList& RepositorySelectingVariables();
};

} // namespace velmor
