// Probe commands of pull-request targets, location and sessions. The hosting services are
// reached only through providers; "--fake-provider FILE" registers the in-memory fake
// service of tests/common/fakes with the pull requests that FILE describes.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProbeSessions.h"

#include "App/PullRequests/PullRequestTarget.h"
#include "Foundation/RecordText.h"
#include "Foundation/VelmorException.h"
#include "Git/GitRepository.h"

namespace velmor::probe {
namespace {

// Turns a text that does not parse into an exception quoting it, so the commands below can use the
// result without checking for an empty optional.
PullRequestTarget ParseTarget(const QString& text)
{
    const std::optional<PullRequestTarget> target = PullRequestTarget::Parse(text);
    if (!target)
        throw VelmorException(QStringLiteral("'%1' is not a pull request number or address.").arg(text));
    return *target;
}

// Joins the remaining arguments with spaces before parsing, so a target typed as several words is
// read as one text. A target without an address prints an empty Url.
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
    // The locator and folder options are taken out first, so that what Rest() returns afterwards
    // is the target alone.
    const PullRequestLocator locator = TakeLocator(args);
    const QString folder = TakeFolder(args);
    const PullRequestTarget target = ParseTarget(args.Rest().join(QLatin1Char(' ')));
    const auto repository = co_await GitRepository::OpenAsync(folder, {});
    // Every hosted remote is printed before the target is located, so this list appears even when
    // LocateAsync then fails.
    for (const HostedRemote& remote : co_await locator.FindHostedRemotesAsync(repository, {}))
        PrintLine(QStringLiteral("Hosted remote ") + remote.Remote.Name + QStringLiteral(": ") + remote.Repository.ToString());
    PrintLine((co_await locator.LocateAsync(repository, target, {}, {})).ToString());
    co_return 0;
});

// Opens the session of one numbered pull request and prints the pull request, its iterations and
// the comparison of the latest one.
const ProbeRegistration session("session", "session [-C DIR] [--fake-provider FILE] NUMBER", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    PullRequestLocator locator = TakeLocator(args);
    QString folder = TakeFolder(args);
    const PullRequestTarget target = ParseTarget(args.Required(QStringLiteral("NUMBER")));
    // A target can parse without a number, and the number is dereferenced below, so such a target
    // is refused here.
    if (!target.Number)
        throw VelmorException(QStringLiteral("The session command needs a pull request number."));
    // Progress texts are printed as they arrive, ahead of the pull request itself, because the
    // session is awaited before anything else is printed.
    PullRequestSession::Progress progress = [](const QString& text) { PrintLine(QStringLiteral("Progress: ") + text); };
    const PullRequestSession opened = co_await OpenSessionAsync(std::move(locator), std::move(folder), *target.Number, std::move(progress));
    PrintLine(opened.PullRequest().ToString());
    for (const ReviewIteration& iteration : opened.Iterations())
        PrintLine(iteration.ToString());
    PrintLine(opened.Compare(opened.LatestIteration()).ToString());
    co_return 0;
});

} // namespace
} // namespace velmor::probe
