// Probe commands of pull-request targets, location and sessions. The hosting services are
// reached only through providers; "--fake-provider FILE" registers the in-memory fake
// service of tests/common/fakes with the pull requests that FILE describes.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/PullRequests/PullRequestTarget.h"
#include "Foundation/RecordText.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {
namespace {

const ProbeRegistration prTarget("pr-target", "pr-target TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString text = args.Rest().join(QLatin1Char(' '));
    const std::optional<PullRequestTarget> target = PullRequestTarget::Parse(text);
    if (!target)
        throw VelmorException(QStringLiteral("'%1' is not a pull request number or address.").arg(text));
    PrintLine(RecordText(QStringLiteral("PullRequestTarget"))
                  .Add("Url", target->Url ? target->Url->toString() : QString())
                  .Add("Number", target->Number)
                  .Add("Text", target->ToString())
                  .Text());
    co_return 0;
});

} // namespace
} // namespace velmor::probe
