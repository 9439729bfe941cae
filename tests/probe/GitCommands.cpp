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
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace velmor::probe {
namespace {

QString Folder(ProbeArgs& args)
{
    return args.Option(QStringLiteral("-C")).value_or(QDir::currentPath());
}

QCoro::Task<std::shared_ptr<GitRepository>> OpenRepository(QString folder)
{
    co_return co_await GitRepository::OpenAsync(std::move(folder), {});
}

int IntOption(ProbeArgs& args, const QString& name, int fallback)
{
    const std::optional<QString> text = args.Option(name);
    if (!text)
        return fallback;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < 0)
        throw VelmorException(QStringLiteral("The option %1 needs a number that is not negative.").arg(name));
    return value;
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
    ShutdownHooks::Registration hook;
    if (const std::optional<QString> marker = args.Option(QStringLiteral("--on-shutdown"))) {
        hook = ShutdownHooks::Add([path = *marker] {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("shutdown\n");
        });
    }
    const QStringList gitArguments = args.Rest();
    const GitResult result = co_await GitProcess::TryRunAsync(folder, gitArguments, std::nullopt, {}, {});
    PrintLine(result.ToString());
    PrintBytes(result.Output);
    co_return result.ExitCode == 0 ? 0 : 1;
});

const ProbeRegistration cat("cat", "cat -C DIR OBJECT...", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(Folder(args));
    CatFileBatch reader(repository->WorkingTree());
    for (const QString& object : args.Rest()) {
        const std::optional<QByteArray> content = co_await reader.ReadAsync(object, {});
        if (!content) {
            PrintLine(object + QStringLiteral(" missing"));
            continue;
        }
        PrintLine(QStringLiteral("%1 %2 %3").arg(object).arg(content->size()).arg(
            QString::fromLatin1(QCryptographicHash::hash(*content, QCryptographicHash::Sha256).toHex())));
    }
    co_await reader.DisposeAsync();
    co_return 0;
});

// Reads every object named on standard input (one name a line) through the object reader,
// with up to WINDOW requests in flight (64 unless --window says otherwise; 1 reads one at a
// time), and prints how many were read or missing and how many bytes came back: the
// counterpart of "git cat-file --batch" fed the same names.
const ProbeRegistration catBatch("cat-batch", "cat-batch -C DIR [--window WINDOW] < NAMES", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString folder = Folder(args);
    const int window = std::max(1, IntOption(args, QStringLiteral("--window"), 64));
    CatFileBatch reader(folder);
    qint64 read = 0;
    qint64 missing = 0;
    qint64 bytes = 0;
    std::deque<QCoro::Task<std::optional<QByteArray>>> inFlight;
    const auto takeOldest = [&]() -> QCoro::Task<void> {
        QCoro::Task<std::optional<QByteArray>> oldest = std::move(inFlight.front());
        inFlight.pop_front();
        const std::optional<QByteArray> content = co_await std::move(oldest);
        if (!content) {
            ++missing;
            co_return;
        }
        ++read;
        bytes += content->size();
    };
    for (const QByteArray& name : ReadStandardInput().split('\n')) {
        if (name.isEmpty())
            continue;
        inFlight.push_back(reader.ReadAsync(QString::fromLatin1(name), {}));
        if (static_cast<int>(inFlight.size()) >= window)
            co_await takeOldest();
    }
    while (!inFlight.empty())
        co_await takeOldest();
    co_await reader.DisposeAsync();
    PrintLine(QStringLiteral("%1 read, %2 missing, %3 bytes").arg(read).arg(missing).arg(bytes));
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
    PrintLine(co_await repository->RequireCommitAsync(args.Required(QStringLiteral("REV")), {}));
    co_return 0;
});

const ProbeRegistration log("log", "log -C DIR [REV] [--max N] [--skip N]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString folder = Folder(args);
    const int count = IntOption(args, QStringLiteral("--max"), 100);
    const int skip = IntOption(args, QStringLiteral("--skip"), 0);
    const QStringList rest = args.Rest();
    const std::optional<QString> revision = rest.isEmpty() ? std::nullopt : std::optional<QString>(rest.first());
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(folder);
    for (const CommitInfo& commit : co_await repository->GetLogAsync(revision, skip, count, {}))
        PrintLine(commit.ToString());
    co_return 0;
});

const ProbeRegistration branchStatus("branch-status", "branch-status -C DIR", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::shared_ptr<GitRepository> repository = co_await OpenRepository(Folder(args));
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
    GlobalGitConfig config(args.Option(QStringLiteral("--file")));
    const QString action = args.Required(QStringLiteral("get|set"));
    const QString key = args.Required(QStringLiteral("KEY"));
    if (action == QLatin1String("get")) {
        const std::optional<QString> value = co_await config.GetAsync(key, {});
        if (!value)
            throw VelmorException(QStringLiteral("The key %1 is not set.").arg(key));
        PrintLine(*value);
        co_return 0;
    }
    if (action != QLatin1String("set"))
        throw VelmorException(QStringLiteral("The action must be get or set, not %1.").arg(action));
    co_await config.SetAsync(key, args.Required(QStringLiteral("VALUE")), {});
    co_return 0;
});

} // namespace
} // namespace velmor::probe
