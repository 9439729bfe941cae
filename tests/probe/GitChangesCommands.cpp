// Probe commands of the git layer's writing half: list changes, read versions, stage,
// commit and push, conflicts, and watch a clone.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "Core/ChangeSource.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/VelmorException.h"
#include "Git/GitProcess.h"
#include "Git/GitRepository.h"
#include "Git/RepositoryWatcher.h"

#include <QCoroTimer>

#include <cstdio>

namespace velmor::probe {
namespace {

// Drives changes to a clone from the command line: listing and reading versions, staging,
// committing, pushing, conflicts and watching. The handlers share one path: OpenAsync takes "-C"
// out of the arguments, with the current folder as default, and opens the repository; the handler
// then reads its remaining options, awaits the repository calls and prints what they return.
// OpenAsync and ParseSource work on the caller's ProbeArgs by reference, so that object must stay
// alive while they run. The watch handler differs in staying alive for a set time while signals
// arrive.
QCoro::Task<std::shared_ptr<GitRepository>> OpenAsync(ProbeArgs& args)
{
    co_return co_await GitRepository::OpenAsync(args.Option(QStringLiteral("-C")).value_or(QStringLiteral(".")), {});
}

// "--staged", "A..B", "A...B", a revision, or nothing for the working tree.
ChangeSource ParseSource(ProbeArgs& args)
{
    if (args.Flag(QStringLiteral("--staged")))
        return ChangeSource::Staged();
    const QStringList rest = args.Rest();
    // The words after "--" stand at the end of the rest and are path filters, so they are cut off
    // here. For "main -- a.txt b.txt" the rest has three words, two of them after the separator,
    // which leaves "main".
    const QStringList positional = rest.mid(0, rest.size() - args.AfterSeparator().size());
    if (positional.isEmpty())
        return ChangeSource::Unstaged();
    const QString revision = positional.first();
    // Three dots must be tested before two, because "main...dev" contains ".." at the same place.
    // Here dots is 4, giving "main" and "dev" with the symmetric flag; the two-dot branch would
    // give ".dev" as the second end.
    if (const qsizetype dots = revision.indexOf(QStringLiteral("...")); dots >= 0)
        return ChangeSource::Range(revision.left(dots), revision.mid(dots + 3), true);
    // A missing end stays an empty string: "main.." passes "main" and "" on to Range.
    if (const qsizetype dots = revision.indexOf(QStringLiteral("..")); dots >= 0)
        return ChangeSource::Range(revision.left(dots), revision.mid(dots + 2));
    return ChangeSource::Commit(revision);
}

const ProbeRegistration changes("changes", "changes -C DIR [--staged|REV|A..B|A...B] [-- PATH...]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    auto repository = co_await OpenAsync(args);
    const QStringList filters = args.AfterSeparator();
    const ChangeSource source = ParseSource(args);
    for (const FileChange& change : co_await repository->ListChangesAsync(source, filters, {}))
        PrintLine(change.ToString());
    // The line counts come from a second query, so they follow the whole change list instead of
    // standing beside each change.
    for (const auto& [path, stats] : co_await repository->GetLineStatsAsync(source, filters, {}))
        PrintLine(path + QStringLiteral(": ") + stats.ToString());
    co_return 0;
});

const ProbeRegistration read("read", "read -C DIR --location stored|index|worktree PATH [REV]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    auto repository = co_await OpenAsync(args);
    const QString location = args.Option(QStringLiteral("--location")).value_or(QStringLiteral("worktree"));
    // A path that starts with "-" may follow "--".
    const QStringList rest = args.Rest();
    if (rest.isEmpty())
        throw VelmorException(QStringLiteral("The argument PATH is missing."));
    const QString path = rest.first();
    // Starts as a regular file in the working tree; each branch below changes just the fields in
    // which its location differs.
    FileVersion version{path, FileKind::Regular, FileContentLocation::Worktree, std::nullopt};
    if (location == QLatin1String("stored")) {
        const QString revision = rest.value(1, QStringLiteral("HEAD"));
        // "REV:PATH" is git's name for the file's object in that revision, such as HEAD:src/a.cpp,
        // with the path counted from the repository root. With --verify, git fails unless the name
        // gives exactly one object.
        const QStringList revParse{QStringLiteral("rev-parse"), QStringLiteral("--verify"), revision + QLatin1Char(':') + path};
        const QByteArray id = co_await GitProcess::RunAsync(repository->WorkingTree(), revParse, {});
        version.Location = FileContentLocation::Stored;
        // Git ends the id with a newline, which must not become part of the object id.
        version.ObjectId = QString::fromUtf8(id).trimmed();
    } else if (location == QLatin1String("index")) {
        version.Location = FileContentLocation::IndexForWorktree;
    } else if (location == QLatin1String("worktree")) {
        version.Kind = repository->GetWorktreeKind(path);
    } else {
        throw VelmorException(QStringLiteral("The location must be stored, index or worktree."));
    }
    PrintBytes(co_await repository->ReadAsync(version, {}));
    co_return 0;
});

// stage, unstage and discard take the same arguments.
ProbeHandler PathCommand(QCoro::Task<void> (GitRepository::*operation)(QStringList, std::stop_token))
{
    // The coroutine reads the captured member pointer after its first suspension, so the handler
    // object must outlive the run.
    return [operation](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        auto repository = co_await OpenAsync(args);
        // A shared_ptr has no ->* operator, so it is dereferenced first; the outer parentheses are
        // needed because the call binds tighter than .* does.
        co_await ((*repository).*operation)(args.Rest(), {});
        co_return 0;
    };
}

const ProbeRegistration stage("stage", "stage -C DIR PATH...", PathCommand(&GitRepository::StageAsync));
const ProbeRegistration unstage("unstage", "unstage -C DIR PATH...", PathCommand(&GitRepository::UnstageAsync));
const ProbeRegistration discard("discard", "discard -C DIR PATH...", PathCommand(&GitRepository::DiscardAsync));

const ProbeRegistration writeIndex("write-index", "write-index -C DIR [--filters] PATH FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    auto repository = co_await OpenAsync(args);
    const bool filters = args.Flag(QStringLiteral("--filters"));
    const QString path = args.Required(QStringLiteral("PATH"));
    // FILE supplies the new index content for PATH. It is used as given, not joined to the "-C"
    // folder, and the working tree's copy of PATH is not read here.
    const QByteArray content = ReadFileBytes(args.Required(QStringLiteral("FILE")));
    co_await repository->WriteIndexAsync(path, content, filters, {});
    co_return 0;
});

const ProbeRegistration commit("commit", "commit -C DIR [--amend] [--signoff] -m MSG", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    auto repository = co_await OpenAsync(args);
    CommitOptions options;
    options.Amend = args.Flag(QStringLiteral("--amend"));
    options.SignOff = args.Flag(QStringLiteral("--signoff"));
    const std::optional<QString> message = args.Option(QStringLiteral("-m"));
    // Refuses a missing option before anything is committed; an empty message that is present goes
    // on to CommitAsync.
    if (!message)
        throw VelmorException(QStringLiteral("The option -m needs a message."));
    PrintLine(co_await repository->CommitAsync(*message, options, {}));
    co_return 0;
});

const ProbeRegistration push("push", "push -C DIR", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    auto repository = co_await OpenAsync(args);
    co_await repository->PushAsync({});
    co_return 0;
});

const ProbeRegistration conflicts("conflicts", "conflicts -C DIR", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    auto repository = co_await OpenAsync(args);
    // The merge sides are printed first, even when no conflicted file follows.
    PrintLine((co_await repository->GetMergeSidesAsync({})).ToString());
    for (const ConflictedFile& file : co_await repository->GetConflictedFilesAsync({}))
        PrintLine(file.ToString());
    co_return 0;
});

// Prints "Watching" or "Polling" once the watcher is set up, then "Changed" for each change.
const ProbeRegistration watch("watch", "watch -C DIR [--seconds N] [--poll]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    auto repository = co_await OpenAsync(args);
    // Text that is not a number converts to 0, which ends the wait at once.
    const int seconds = args.Option(QStringLiteral("--seconds")).value_or(QStringLiteral("10")).toInt();
    RepositoryWatcher watcher(repository, TimeProvider::System(), args.Flag(QStringLiteral("--poll")));
    // Tells a test when the watches are in place.
    PrintLine(watcher.IsPolling() ? QStringLiteral("Polling") : QStringLiteral("Watching"));
    // Standard output is usually buffered in full when it goes to a pipe, so without the flush a
    // waiting reader would see this line only when the run ends.
    std::fflush(stdout);
    // Nothing suspends between the watcher's setup and this connection, so a signal delivered
    // through the event loop cannot come before it.
    QObject::connect(&watcher, &IRepositoryWatcher::Changed, [] {
        PrintLine(QStringLiteral("Changed"));
        std::fflush(stdout);
    });
    // Suspends the coroutine instead of blocking the thread, so the event loop keeps running and
    // can deliver changes during the wait.
    co_await QCoro::sleepFor(std::chrono::seconds(seconds));
    watcher.Dispose();
    co_return 0;
});

} // namespace
} // namespace velmor::probe
