// Probe commands of pull-request targets, location and sessions. The hosting services are
// reached only through providers; "--fake-provider FILE" registers the in-memory fake
// service of tests/common/fakes with the pull requests that FILE describes.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/PullRequests/PullRequestTarget.h"
#include "Foundation/RecordText.h"
#include "Foundation/VelmorException.h"
#include "Git/GitRepository.h"

#include "fakes/FakePullRequestProvider.h"

#include <QDir>

namespace velmor::probe {
namespace {

PullRequestTarget ParseTarget(const QString& text)
{
    const std::optional<PullRequestTarget> target = PullRequestTarget::Parse(text);
    if (!target)
        throw VelmorException(QStringLiteral("'%1' is not a pull request number or address.").arg(text));
    return *target;
}

// The registered providers: none yet but the fake service, when "--fake-provider FILE" asks for it.
PullRequestLocator Locator(ProbeArgs& args)
{
    std::vector<std::shared_ptr<IPullRequestProvider>> providers;
    if (const std::optional<QString> file = args.Option(QStringLiteral("--fake-provider")))
        providers.push_back(test::FakePullRequestProvider::FromJsonFile(*file));
    return PullRequestLocator(std::move(providers));
}

QString Folder(ProbeArgs& args)
{
    return QDir(args.Option(QStringLiteral("-C")).value_or(QDir::currentPath())).absolutePath();
}

const ProbeRegistration prTarget("pr-target", "pr-target TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const PullRequestTarget target = ParseTarget(args.Rest().join(QLatin1Char(' ')));
    PrintLine(RecordText(QStringLiteral("PullRequestTarget"))
                  .Add("Url", target.Url ? target.Url->toString() : QString())
                  .Add("Number", target.Number)
                  .Add("Text", target.ToString())
                  .Text());
    co_return 0;
});

const ProbeRegistration locate("locate", "locate [-C DIR] [--fake-provider FILE] [TARGET]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const PullRequestLocator locator = Locator(args);
    const QString folder = Folder(args);
    const PullRequestTarget target = ParseTarget(args.Rest().join(QLatin1Char(' ')));
    const auto repository = co_await GitRepository::OpenAsync(folder, {});
    for (const HostedRemote& remote : co_await locator.FindHostedRemotesAsync(repository, {}))
        PrintLine(QStringLiteral("Hosted remote ") + remote.Remote.Name + QStringLiteral(": ") + remote.Repository.ToString());
    PrintLine((co_await locator.LocateAsync(repository, target, {}, {})).ToString());
    co_return 0;
});

const ProbeRegistration session("session", "session [-C DIR] [--fake-provider FILE] NUMBER", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const PullRequestLocator locator = Locator(args);
    const QString folder = Folder(args);
    const PullRequestTarget target = ParseTarget(args.Required(QStringLiteral("NUMBER")));
    if (!target.Number)
        throw VelmorException(QStringLiteral("The session command needs a pull request number."));
    const auto repository = co_await GitRepository::OpenAsync(folder, {});
    const LocatedPullRequest located = co_await locator.LocateAsync(repository, target, {}, {});
    const PullRequestSession opened = co_await PullRequestSession::OpenAsync(
        repository, located, [](const QString& text) { PrintLine(QStringLiteral("Progress: ") + text); }, {}, {});
    PrintLine(opened.PullRequest().ToString());
    for (const ReviewIteration& iteration : opened.Iterations())
        PrintLine(iteration.ToString());
    PrintLine(opened.Compare(opened.LatestIteration()).ToString());
    co_return 0;
});

} // namespace
} // namespace velmor::probe
