/*
 * Builds the scripted answers and the expected request bodies that the provider's tests compare
 * against. Body is the shared last step: GraphQlRequest and GraphQlAnswer both dump their Json
 * through it, so a request can be checked byte for byte. OneIterationTimeline is a GraphQlAnswer
 * with fixed data around the given head.
 */
#include "GitHubFakes.h"

#include "GitHubTestBench.h"

#include "Providers/GitHub/GitHubUrls.h"

#include "common/Fixtures.h"

namespace velmor::test {

PullRequestRef OctoPullRequest(int number)
{
    return PullRequestRef{GitHubUrls::Repository(QStringLiteral("github.com"), QStringLiteral("octo"), QStringLiteral("r")), number};
}

GitHubTestBench& WithToken(GitHubTestBench& bench)
{
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    return bench;
}

std::vector<QByteArray> Targets(FakeHttpServer& server)
{
    std::vector<QByteArray> targets;
    for (const FakeRequest& request : server.Requests())
        targets.push_back(request.Target);
    return targets;
}

QByteArray GoldenDocument(const char* name)
{
    return ReadFixture(QStringLiteral("github/graphql/") + QString::fromLatin1(name) + QStringLiteral(".graphql"));
}

QByteArray GraphQlRequest(const char* name, const Json& variables)
{
    return Body(Json{{"query", GoldenDocument(name).toStdString()}, {"variables", variables}});
}

FakeExchange GraphQlAnswer(const char* name, const Json& data)
{
    // The space before the name and the parenthesis after it pin the whole operation name: "
    // InboxSearch(" does not match a longer name that merely contains it.
    FakeExchange exchange = Answer("POST", "/graphql", 200, Body(Json{{"data", data}}));
    // Every document names its operation after "query " or "mutation ".
    exchange.BodyContains = {QByteArray(" ") + name + "("};
    return exchange;
}

FakeExchange OneIterationTimeline(const char* head)
{
    // An empty node list and no next page let a single request finish the timeline.
    const Json pullRequest = {{"createdAt", "2026-01-01T00:00:00Z"},
                              {"headRefOid", head},
                              {"author", {{"login", "author"}}},
                              {"timelineItems", {{"pageInfo", {{"hasNextPage", false}}}, {"nodes", Json::array()}}}};
    return GraphQlAnswer("PullRequestTimeline", Json{{"repository", {{"pullRequest", pullRequest}}}});
}

QByteArray Body(const Json& json)
{
    return QByteArray::fromStdString(json.dump());
}

} // namespace velmor::test
