#pragma once

#include "Foundation/Json.h"
#include "Review/PullRequestRef.h"

#include "fakehttp/FakeHttpServer.h"

#include <QByteArray>

#include <vector>

namespace velmor::test {

class GitHubTestBench;

// Scripted GitHub answers and what the provider's requests must look like, shared by the
// tests of the provider's operations.

// Pull request `number` of octo/r on the public host.
PullRequestRef OctoPullRequest(int number);
// The pull request most operation tests act on, and the time their scripted comments carry.
inline const PullRequestRef PullRequest9 = OctoPullRequest(9);
inline const char* const WrittenAt = "2026-02-01T10:00:00Z";
// Gives the bench's credential source a token and returns the bench.
GitHubTestBench& WithToken(GitHubTestBench& bench);

// The targets of the server's requests, in arrival order.
std::vector<QByteArray> Targets(FakeHttpServer& server);

// The golden copy of the GraphQL document NAME (tests/fixtures/github/graphql).
QByteArray GoldenDocument(const char* name);
// The exact body of a request for the document NAME: its golden copy and the variables
// in their order.
QByteArray GraphQlRequest(const char* name, const Json& variables);
// An answer with `data` to a request for the document NAME, whatever its variables.
FakeExchange GraphQlAnswer(const char* name, const Json& data);
// The timeline of a pull request opened on `head` and still there, without a target
// commit: one iteration, and no merge base to ask for.
FakeExchange OneIterationTimeline(const char* head);
// A compact JSON body.
QByteArray Body(const Json& json);

} // namespace velmor::test
