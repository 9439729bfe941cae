/*
 * Takes the pull request options from a command's arguments and opens a session from them: the
 * repository is opened first, the locator finds the pull request in it, and the session is built
 * from both.
 */
#include "ProbeSessions.h"

#include "Git/GitRepository.h"

#include "fakes/FakePullRequestProvider.h"

#include <QDir>

namespace velmor::probe {

PullRequestLocator TakeLocator(ProbeArgs& args)
{
    // Without the option the list stays empty, so the locator has no provider to ask.
    std::vector<std::shared_ptr<IPullRequestProvider>> providers;
    if (const std::optional<QString> file = args.Option(QStringLiteral("--fake-provider")))
        providers.push_back(test::FakePullRequestProvider::FromJsonFile(*file));
    return PullRequestLocator(std::move(providers));
}

QString TakeFolder(ProbeArgs& args)
{
    // A relative folder is resolved against the current one.
    return QDir(args.Option(QStringLiteral("-C")).value_or(QDir::currentPath())).absolutePath();
}

QCoro::Task<PullRequestSession> OpenSessionAsync(PullRequestLocator locator, QString folder, int number,
                                                 PullRequestSession::Progress progress)
{
    // Every argument is a named local: g++ 12 may destroy temporaries of a co_await twice.
    const std::stop_token stop;
    // Default prompts and a default stop token are passed on; such a token can never request a
    // stop.
    const SignInPrompts prompts;
    const PullRequestTarget target{std::nullopt, number};
    const std::shared_ptr<GitRepository> repository = co_await GitRepository::OpenAsync(folder, stop);
    const LocatedPullRequest located = co_await locator.LocateAsync(repository, target, prompts, stop);
    PullRequestSession session = co_await PullRequestSession::OpenAsync(repository, located, std::move(progress), prompts, stop);
    co_return session;
}

} // namespace velmor::probe
