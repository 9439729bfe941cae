// Probe commands of the git layer: run git, read objects, open a clone, history, config.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "Git/CatFileBatch.h"
#include "Git/GitProcess.h"
#include "Git/GitRepository.h"
#include "Git/GlobalGitConfig.h"
#include "Git/RevisionExpression.h"

#include "Foundation/ShutdownHooks.h"
#include "Foundation/VelmorException.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>

namespace velmor::probe {
namespace {

// Runs queries of the git layer from the command line: raw git commands, stored objects, history,
// branches, remotes, revision expressions and the global configuration, which it can also write.
// The handlers that need a clone get its folder, open it through OpenRepository, await one query
// or more and print the records. OpenRepository takes the folder by value, so the string lives in
// the coroutine's own frame while opening is suspended. The version, git-run, revexpr and
// gitconfig handlers work without opening a repository. Values that cannot be used, such as an
// unknown action or an unset key, leave as a VelmorException.
QCoro::Task<std::shared_ptr<GitRepository>> OpenRepository(QString folder)
{
    co_return co_await GitRepository::OpenAsync(std::move(folder), {});
}

const ProbeRegistration gitVersion("git-version", "git-version", [](QStringList) -> QCoro::Task<int> {
    const GitVersion version = co_await GitProcess::EnsureAvailableAsync({});
    PrintLine(version.ToString());
    co_return 0;
});

// Prints the result record, then git's standard output as it is; the exit code is git's
// (0 or 1), its standard error goes to standard error. With --on-shutdown, a shutdown hook
// writes "shutdown" to FILE if a termination signal ends the run.
const ProbeRegistration gitRun("git-run", "git-run -C DIR [--on-shutdown FILE] ARGS...", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString folder = Folder(args);
    // Declared outside the condition so that the registration object lives until the handler ends,
    // across the whole git run.
    ShutdownHooks::Registration hook;
    if (const std::optional<QString> marker = args.Option(QStringLiteral("--on-shutdown"))) {
        // The path is copied into the hook because marker goes out of scope before git starts. If
        // the file cannot be opened, the hook writes nothing and reports nothing.
        hook = ShutdownHooks::Add([path = *marker] {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("shutdown\n");
        });
    }
    // Read after the probe's own options are taken, so the words left are git's: "-C repo status
    // -s" leaves "status" and "-s".
    const QStringList gitArguments = args.Rest();
    const GitResult result = co_await GitProcess::TryRunAsync(folder, gitArguments, std::nullopt, {}, {});
    PrintLine(result.ToString());
    PrintBytes(result.Output);
    // Every failure becomes 1, including git's 128 for a fatal error. The result and output are
    // printed before this, so they show for a failed run too.
    co_return result.ExitCode == 0 ? 0 : 1;
});

const ProbeRegistration cat("cat", "cat -C DIR OBJECT...", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(Folder(args));
    // One reader serves all objects of the run, in the order of the arguments.
    CatFileBatch reader(repository->WorkingTree());
    for (const QString& object : args.Rest()) {
        const std::optional<QByteArray> content = co_await reader.ReadAsync(object, {});
        // A missing object is a result, not an error: it gets its own line, the loop goes on and
        // the exit code stays 0.
        if (!content) {
            PrintLine(object + QStringLiteral(" missing"));
            continue;
        }
        // Size and hash stand in for the content, so binary or large objects can be compared on
        // one line.
        PrintLine(QStringLiteral("%1 %2 %3").arg(object).arg(content->size()).arg(
            QString::fromLatin1(QCryptographicHash::hash(*content, QCryptographicHash::Sha256).toHex())));
    }
    // A destructor cannot await, so the reader is closed explicitly once the last object is read.
    co_await reader.DisposeAsync();
    co_return 0;
});

const ProbeRegistration open("open", "open PATH", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(args.Required(QStringLiteral("PATH")));
    PrintLine(RecordText(QStringLiteral("GitRepository"))
                  .Add("WorkingTree", repository->WorkingTree())
                  .Add("GitDirectory", repository->GitDirectory())
                  .Text());
    co_await repository->DisposeAsync();
    co_return 0;
});

const ProbeRegistration resolve("resolve", "resolve -C DIR REV", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(Folder(args));
    // REV is taken after the clone has opened, so a folder that cannot be opened is reported
    // before a missing revision.
    PrintLine(co_await repository->RequireCommitAsync(args.Required(QStringLiteral("REV")), {}));
    co_return 0;
});

const ProbeRegistration log("log", "log -C DIR [REV] [--max N] [--skip N]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString folder = Folder(args);
    const int count = NumberOption<int>(args, QStringLiteral("--max"), 100);
    const int skip = NumberOption<int>(args, QStringLiteral("--skip"), 0);
    const QStringList rest = args.Rest();
    // Without a revision the starting point is left to GetLogAsync. The explicit optional type is
    // needed because nullopt and a plain QString have no common type.
    const std::optional<QString> revision = rest.isEmpty() ? std::nullopt : std::optional<QString>(rest.first());
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(folder);
    // Skip comes before count, the reverse of the order in which they are read above; both are
    // int, so a swap would still compile.
    for (const CommitInfo& commit : co_await repository->GetLogAsync(revision, skip, count, {}))
        PrintLine(commit.ToString());
    co_return 0;
});

const ProbeRegistration branchStatus("branch-status", "branch-status -C DIR", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(Folder(args));
    // The parentheses make the call apply to the awaited status, since the member access binds
    // tighter than co_await.
    PrintLine((co_await repository->GetBranchStatusAsync({})).ToString());
    co_return 0;
});

const ProbeRegistration remotes("remotes", "remotes -C DIR", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(Folder(args));
    for (const GitRemote& remote : co_await repository->GetRemotesAsync({}))
        PrintLine(remote.ToString());
    co_return 0;
});

const ProbeRegistration revexpr("revexpr", "revexpr TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const ChangeSource source = RevisionExpression::Parse(args.Required(QStringLiteral("TEXT")));
    // Prints the parsed parts without a clone, so whether the revisions exist is not checked.
    PrintLine(RecordText(QStringLiteral("ChangeSource"))
                  .Add("Kind", source.Kind)
                  .Add("From", source.From)
                  .Add("To", source.To)
                  .Add("Symmetric", source.Symmetric)
                  .Text());
    co_return 0;
});

const ProbeRegistration gitconfig("gitconfig", "gitconfig get|set KEY [VALUE] [--file PATH]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    // With --file the commands work on that file, which lets a test leave the user's own
    // configuration alone.
    GlobalGitConfig config(args.Option(QStringLiteral("--file")));
    const QString action = args.Required(QStringLiteral("get|set"));
    const QString key = args.Required(QStringLiteral("KEY"));
    if (action == QLatin1String("get")) {
        const std::optional<QString> value = co_await config.GetAsync(key, {});
        // An unset key is an error instead of an empty line, so it can be told from a key whose
        // value is empty.
        if (!value)
            throw VelmorException(QStringLiteral("The key %1 is not set.").arg(key));
        PrintLine(*value);
        co_return 0;
    }
    // Checked before VALUE is read, so a wrong action is reported as such even when the value is
    // missing too.
    if (action != QLatin1String("set"))
        throw VelmorException(QStringLiteral("The action must be get or set, not %1.").arg(action));
    co_await config.SetAsync(key, args.Required(QStringLiteral("VALUE")), {});
    co_return 0;
});

} // namespace
} // namespace velmor::probe
