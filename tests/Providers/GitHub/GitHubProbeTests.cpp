// `velmor-probe github SCRIPT`: the provider and its account directory over a script's
// fakes, through the real probe.
#include "Foundation/Json.h"

#include "common/Printers.h"
#include "common/ProbeScriptFile.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeScriptFileRun;

// The exit code speaks of the script rather than of its ops: the tests expect 0 when it ran, even
// if ops report failures, 2 when a request found no matching fake, and 1 when the script could not
// be read.
ProbeScriptFileRun RunScript(const QByteArray& script)
{
    return test::RunProbeScriptFile(QStringLiteral("github"), script);
}

// Project is null because GitHub has no level between the owner and the repository.
Json RepositoryJson(const char* webUrl, const char* owner, const char* name)
{
    return Json{{"ProviderId", "github"}, {"WebUrl", webUrl}, {"Organization", owner}, {"Project", nullptr}, {"Name", name}};
}

TEST(GitHubProbeTest, RecognisesAddressesAndReadsThroughTheScriptsFakes)
{
    // Results come back in the order of the ops, so ops[5] answers the sixth entry, get. The
    // enterprise host serves REST under /api/v3 and GraphQL under /api/graphql, whereas github.com
    // is reached through api.github.com. For get-iterations the timeline has to come first, since
    // it names the heads; each head then needs its own comparison, M...A and M...B, to learn its
    // merge base.
    const ProbeScriptFileRun run = RunScript(R"({
      "now": "2030-01-01T00:00:00Z",
      "tokens": ["t1", "t2"],
      "enterpriseHosts": ["ghe.example.com"],
      "hosts": {
        "ghe.example.com": [
          {"method": "GET", "target": "/api/v3/repos/team/tool/pulls/4", "bodyJson":
            {"number": 4, "title": "Fix", "body": "Why", "state": "closed", "merged_at": "2029-12-01T00:00:00Z", "draft": false,
             "user": {"login": "dev", "name": "A Dev"}, "created_at": "2029-11-30T10:00:00+01:00",
             "head": {"ref": "fix"}, "base": {"ref": "main"}, "html_url": "https://ghe.example.com/team/tool/pull/4"}},
          {"method": "POST", "target": "/api/graphql", "graphql": "PullRequestTimeline",
           "variables": {"owner": "team", "name": "tool", "number": 4, "after": null},
           "bodyJson": {"data": {"repository": {"pullRequest": {"createdAt": "2029-11-30T09:00:00Z", "headRefOid": "B",
             "baseRefOid": "M", "author": {"login": "dev"}, "timelineItems": {"nodes": [
               {"__typename": "PullRequestCommit", "commit": {"oid": "A", "committedDate": "2029-11-30T08:00:00Z"}},
               {"__typename": "PullRequestCommit", "commit": {"oid": "B", "committedDate": "2029-11-30T11:00:00Z"}}]}}}}}},
          {"method": "GET", "target": "/api/v3/repos/team/tool/compare/M...A", "bodyJson": {"merge_base_commit": {"sha": "M0"}}},
          {"method": "GET", "target": "/api/v3/repos/team/tool/compare/M...B", "bodyJson": {"merge_base_commit": {"sha": "M0"}}}
        ],
        "api.github.com": [
          {"method": "GET", "target": "/user", "bodyJson": {"login": "dev"}},
          {"method": "GET", "target": "/user/orgs?per_page=100", "bodyJson": [{"login": "beta"}, {"login": "Alpha"}]}
        ]
      },
      "ops": [
        ["match-remote", "git@GHE.example.com:team/tool.git"],
        ["match-remote", "git@gitlab.com:team/tool.git"],
        ["parse-pr", "https://github.com/o/r/pull/12/files"],
        ["match-account", "https://github.com/acme/tool.git"],
        ["urls", "github.com"],
        ["get", "https://ghe.example.com/team/tool/pull/4"],
        ["get-iterations", "https://ghe.example.com/team/tool/pull/4"],
        ["discover"],
        ["list-active", "https://example.com/x/y"]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    const Json tool = RepositoryJson("https://ghe.example.com/team/tool", "team", "tool");
    // The host in capitals comes out in small letters, and .git is cut off.
    EXPECT_EQ(ops[0], (Json{{"result", tool}}));
    // An address of another service gives a null result, not an error.
    EXPECT_EQ(ops[1], (Json{{"result", nullptr}}));
    EXPECT_EQ(ops[2], (Json{{"result", {{"Repository", RepositoryJson("https://github.com/o/r", "o", "r")}, {"Number", 12}}}}));
    EXPECT_EQ(ops[3], (Json{{"result", {{"ProviderId", "github"}, {"Host", "github.com"}, {"Organization", "acme"}, {"Projects", {"tool"}}}}}));
    EXPECT_EQ(ops[4], (Json{{"result", {{"ApiRoot", "https://api.github.com/"}, {"GraphQl", "https://api.github.com/graphql"},
                                        {"CredentialRemote", "https://github.com/"}}}}));
    // The REST user has a name, while the GraphQL author has a login alone, which is why the first
    // iteration below shows dev as the display name too.
    const Json dev = Json{{"Id", "dev"}, {"DisplayName", "A Dev"}};
    // Closed with a merge time becomes Completed, and the creation time keeps the +01:00 offset it
    // arrived with.
    EXPECT_EQ(ops[5]["result"], (Json{{"Ref", {{"Repository", tool}, {"Number", 4}}},
                                      {"Title", "Fix"},
                                      {"Description", "Why"},
                                      {"Author", dev},
                                      {"Status", "Completed"},
                                      {"IsDraft", false},
                                      {"SourceBranch", "fix"},
                                      {"TargetBranch", "main"},
                                      {"CreatedAt", "2029-11-30T10:00:00+01:00"},
                                      {"WebUrl", "https://ghe.example.com/team/tool/pull/4"}}));
    // Commit A, made at 08:00, precedes the opening at 09:00, so it is the first head and takes
    // the opening's time. B, made at 11:00, follows with its own commit time and a null author,
    // since a commit does not tell who pushed it.
    EXPECT_EQ(ops[6]["result"], (Json::array({
                                    {{"Number", 1}, {"SourceCommit", "A"}, {"TargetCommit", "M"}, {"MergeBaseCommit", "M0"},
                                     {"CreatedAt", "2029-11-30T09:00:00+00:00"}, {"Author", {{"Id", "dev"}, {"DisplayName", "dev"}}},
                                     {"Reason", "Create"}},
                                    {{"Number", 2}, {"SourceCommit", "B"}, {"TargetCommit", "M"}, {"MergeBaseCommit", "M0"},
                                     {"CreatedAt", "2029-11-30T11:00:00+00:00"}, {"Author", nullptr}, {"Reason", "Push"}},
                                })));
    EXPECT_EQ(ops[7]["result"]["SignedInAs"], "dev");
    EXPECT_EQ(ops[7]["result"]["Accounts"].size(), 3u);
    EXPECT_EQ(ops[7]["result"]["Accounts"][1]["Organization"], "Alpha");
    // An error entry is for an argument the op cannot use; a failure entry, with a kind and a
    // message, carries what went wrong in the provider or its credentials.
    EXPECT_EQ(ops[8], (Json{{"error", "'https://example.com/x/y' is not a repository address of GitHub."}}));
    // Two lookups serve the whole run: get and get-iterations share the one for the enterprise
    // host, and discover needs the one for github.com. Ops that merely take an address apart make
    // none.
    EXPECT_EQ(run.Output["credentials"],
              (Json::array({{{"remote", "https://ghe.example.com/"}, {"allowInteractive", true}, {"resource", nullptr}},
                            {{"remote", "https://github.com/"}, {"allowInteractive", true}, {"resource", nullptr}}})));
}

TEST(GitHubProbeTest, ARequestUnlikeTheGoldenDocumentOrItsVariablesIsUnmatched)
{
    // The raw op has the right operation name and variables but a different document text, so the
    // fake does not match it. Pull request 5 sends the right document with the wrong number. Pull
    // request 4 matches on number and after, the variables the script lists, and the fake may
    // answer repeatedly because of its times value.
    const ProbeScriptFileRun run = RunScript(R"({
      "tokens": ["t1"],
      "hosts": {"api.github.com": [
        {"method": "POST", "target": "/graphql", "graphql": "PullRequestTimeline", "variables": {"number": 4, "after": null},
         "times": "always", "bodyJson": {"data": {"repository": null}}}
      ]},
      "ops": [
        ["raw", "github", "POST", "https://api.github.com/graphql",
         {"body": "{\"query\":\"query PullRequestTimeline { other }\",\"variables\":{\"number\":4,\"after\":null}}"}],
        ["get-iterations", "https://github.com/o/r/pull/5"],
        ["get-iterations", "https://github.com/o/r/pull/4"]
      ]})");
    EXPECT_EQ(run.ExitCode, 2) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    EXPECT_EQ(ops[0]["status"], 599);
    // The 599 handed back for an unmatched request passes through the provider like a status sent
    // by GitHub.
    EXPECT_EQ(ops[1], (Json{{"failure", {{"kind", 4}, {"message", "GitHub returned 599."}}}}));
    // A null repository in an otherwise successful answer is reported as a pull request that was
    // not found.
    EXPECT_EQ(ops[2], (Json{{"failure", {{"kind", 2}, {"message", "GitHub could not find pull request #4."}}}}));
    EXPECT_EQ(run.Output["unmatched"].size(), 2u);
}

TEST(GitHubProbeTest, CredentialsFailuresAndSuppressedPromptsReachTheOps)
{
    struct Case
    {
        const char* Name;
        const char* Script;
        Json Failure;
        // The allowInteractive value expected on the lookup: suppressPrompts turns it off, and it
        // is on when the script leaves that key out.
        bool Interactive;
    };
    // An empty token list leads to the provider's own request to sign in, while a failing source
    // has its message passed on unchanged.
    const Case cases[] = {
        {"prompts suppressed, no token", R"({"suppressPrompts": true, "tokens": [], "ops": [["discover"]]})",
         Json{{"kind", 1}, {"message", "Sign in to GitHub to continue."}}, false},
        {"a source that fails", R"({"tokens": [{"fail": "The keyring is locked."}], "ops": [["discover"]]})",
         Json{{"kind", 0}, {"message", "The keyring is locked."}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ProbeScriptFileRun run = RunScript(c.Script);
        ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
        EXPECT_EQ(run.Output["ops"][0], (Json{{"failure", c.Failure}}));
        EXPECT_EQ(run.Output["credentials"],
                  (Json::array({{{"remote", "https://github.com/"}, {"allowInteractive", c.Interactive}, {"resource", nullptr}}})));
        // Without a token the op ends before a request is sent, so these scripts need no hosts.
        EXPECT_TRUE(run.Output["requests"].empty());
    }
}

TEST(GitHubProbeTest, ChangesThreadsAndCommentsThroughTheOps)
{
    // The thread id decides the route. With issue:70 the edit goes to the conversation comments
    // under /issues. PRRT_1:12 joins two ids: the first part is sent as threadId to resolve the
    // thread, and 12 is the comment replied to. In the delete op the thread id leads to /pulls,
    // and 71 names the comment. The five fakes serve the first five ops; the last two are refused
    // before a request is sent, so the exit code stays 0.
    const ProbeScriptFileRun run = RunScript(R"({
      "tokens": ["t1"],
      "hosts": {"api.github.com": [
        {"method": "POST", "target": "/repos/o/r/issues/5/comments", "bodyJson": {"id": 70, "body": "top", "created_at": "2030-01-01T00:00:00Z"}},
        {"method": "POST", "target": "/repos/o/r/pulls/5/comments/12/replies",
         "bodyJson": {"id": 71, "body": "re", "user": {"login": "dev"}, "created_at": "2030-01-01T00:00:00Z"}},
        {"method": "PATCH", "target": "/repos/o/r/issues/comments/70", "bodyJson": {"id": 70, "body": "new", "created_at": "2030-01-01T00:00:00Z"}},
        {"method": "DELETE", "target": "/repos/o/r/pulls/comments/71", "status": 204},
        {"method": "POST", "target": "/graphql", "graphql": "ResolveThread", "variables": {"threadId": "PRRT_1"},
         "bodyJson": {"data": {"result": {"thread": {"id": "PRRT_1", "isResolved": true}}}}}
      ]},
      "ops": [
        ["create-thread", "https://github.com/o/r/pull/5", null, 1, null, "top"],
        ["reply", "https://github.com/o/r/pull/5", "PRRT_1:12", "re"],
        ["edit", "https://github.com/o/r/pull/5", "issue:70", "70", "new"],
        ["delete", "https://github.com/o/r/pull/5", "PRRT_1:12", "71"],
        ["set-status", "https://github.com/o/r/pull/5", "PRRT_1:12", "WontFix"],
        ["set-status", "https://github.com/o/r/pull/5", "issue:70", "Resolved"],
        ["set-status", "https://github.com/o/r/pull/5", "PRRT_1:12", "Done"]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    const Json unknown = {{"Id", ""}, {"DisplayName", "Unknown"}};
    // A thread without an anchor is a conversation comment, so its id is made from the comment's,
    // 70. The answer names no user, which gives the Unknown author.
    EXPECT_EQ(ops[0], (Json{{"result", {{"Id", "issue:70"}, {"Anchor", nullptr}, {"Status", "Comment"},
                                        {"Comments", Json::array({{{"Id", "70"}, {"Author", unknown}, {"Content", "top"},
                                                                   {"PublishedAt", "2030-01-01T00:00:00+00:00"}, {"IsSystem", false}}})}}}}));
    EXPECT_EQ(ops[1]["result"]["Author"], (Json{{"Id", "dev"}, {"DisplayName", "dev"}}));
    EXPECT_EQ(ops[2]["result"]["Content"], "new");
    EXPECT_EQ(ops[3], (Json{{"result", nullptr}}));
    // WontFix goes out as the same ResolveThread mutation that marks a thread resolved.
    EXPECT_EQ(ops[4], (Json{{"result", nullptr}}));
    // Resolved is a valid status that the provider refuses for this thread; Done is no status at
    // all, hence an error instead of a failure.
    EXPECT_EQ(ops[5], (Json{{"failure", {{"kind", 4}, {"message", "GitHub conversation comments cannot be resolved."}}}}));
    EXPECT_EQ(ops[6], (Json{{"error", "'Done' is not a thread status."}}));
}

TEST(GitHubProbeTest, SubmitsVotesAndReadsReviewersChecksAndTheInbox)
{
    // Some ops need several answers in order. The submission reads the timeline and posts its
    // draft before the vote is dealt with. Turning auto-complete off first needs the pull
    // request's id, PR_5, from the merge settings, because DisableAutoMerge takes that id and not
    // the number.
    const ProbeScriptFileRun run = RunScript(R"({
      "tokens": ["t1"],
      "hosts": {"api.github.com": [
        {"method": "POST", "target": "/graphql", "graphql": "PullRequestTimeline",
         "bodyJson": {"data": {"repository": {"pullRequest": {"createdAt": "2030-01-01T00:00:00Z", "headRefOid": "H",
           "timelineItems": {"nodes": []}}}}}},
        {"method": "POST", "target": "/repos/o/r/issues/5/comments", "bodyJson": {"id": 70, "body": "c", "created_at": "2030-01-01T00:00:00Z"}},
        {"method": "POST", "target": "/repos/o/r/pulls/5/reviews", "bodyJson": {"id": 1}},
        {"method": "GET", "target": "/repos/o/r/pulls/5/reviews?per_page=100", "bodyJson": []},
        {"method": "GET", "target": "/repos/o/r/pulls/5/requested_reviewers", "bodyJson": {"teams": [{"slug": "core", "name": "Core"}]}},
        {"method": "POST", "target": "/graphql", "graphql": "PullRequestChecks", "variables": {"number": 5},
         "bodyJson": {"data": {"repository": {"pullRequest": {"reviewDecision": "APPROVED"}}}}},
        {"method": "POST", "target": "/graphql", "graphql": "PullRequestMergeSettings",
         "bodyJson": {"data": {"repository": {"pullRequest": {"id": "PR_5"}}}}},
        {"method": "POST", "target": "/graphql", "graphql": "DisableAutoMerge", "variables": {"pullRequestId": "PR_5"},
         "bodyJson": {"data": {"result": {}}}},
        {"method": "POST", "target": "/graphql", "graphql": "InboxSearch", "times": 4,
         "bodyJson": {"data": {"viewer": {"login": "me"}, "search": {"nodes": [
           {"number": 5, "title": "T", "createdAt": "2030-01-01T00:00:00Z", "repository": {"name": "r", "owner": {"login": "o"}}}]}}}}
      ]},
      "ops": [
        ["submit", "https://github.com/o/r/pull/5", {"Drafts": [{"Id": "d1", "Content": "c", "Iteration": 1}], "Vote": "None"}],
        ["vote", "https://github.com/o/r/pull/5", {"Id": "me", "DisplayName": "Me"}, "Approved"],
        ["reviewers", "https://github.com/o/r/pull/5"],
        ["policies", "https://github.com/o/r/pull/5"],
        ["auto-complete", "https://github.com/o/r/pull/5", null],
        ["list-mine", {"Host": "github.com", "Organization": "o", "Projects": ["r"]}],
        ["vote", "https://github.com/o/r/pull/5", {"Id": "me"}, "Maybe"]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    EXPECT_EQ(ops[0]["result"]["Posted"]["d1"]["Id"], "70");
    EXPECT_EQ(ops[0]["result"]["Voted"], false);
    // The refused vote is reported inside the result, next to the comment already posted, so a
    // partly finished submission still tells which drafts went out.
    EXPECT_EQ(ops[0]["result"]["Failure"],
              (Json{{"kind", 4}, {"message", "GitHub reviews cannot be taken back; a maintainer can dismiss one."}}));
    EXPECT_EQ(ops[1], (Json{{"result", nullptr}}));
    // A requested team has no login; its slug with the prefix team: serves as the id.
    EXPECT_EQ(ops[2], (Json{{"result", Json::array({{{"Identity", {{"Id", "team:core"}, {"DisplayName", "Core"}}}, {"Vote", "None"},
                                                     {"IsRequired", false}}})}}));
    // The answer holds no checks, so this single entry comes from reviewDecision.
    EXPECT_EQ(ops[3], (Json{{"result", Json::array({{{"Name", "Required reviews"}, {"Status", "Approved"}, {"IsBlocking", true},
                                                     {"NeedsAttention", false}}})}}));
    EXPECT_EQ(ops[4], (Json{{"result", nullptr}}));
    // The fake can answer four searches with the same pull request, and these are folded into one
    // entry that carries both flags checked below.
    ASSERT_EQ(ops[5]["result"].size(), 1u);
    // The search node has no address, so this one is built from the owner, the name and the
    // number.
    EXPECT_EQ(ops[5]["result"][0]["PullRequest"]["WebUrl"], "https://github.com/o/r/pull/5");
    EXPECT_EQ(ops[5]["result"][0]["IsReviewer"], true);
    EXPECT_EQ(ops[5]["result"][0]["MentionsMe"], true);
    EXPECT_EQ(ops[6], (Json{{"error", "'Maybe' is not a vote."}}));
    // Requests 0 and 1 are the submission's timeline and comment, so the approval is at index 2.
    // That position also shows that the refused vote of None sent no request.
    EXPECT_EQ(run.Output["requests"][2]["body"], R"({"event":"APPROVE"})");
}

TEST(GitHubProbeTest, RefusesScriptsItCannotRead)
{
    // With no ops to run, the refusal comes from reading the script itself. The graphql key must
    // name a known document, which neither an invented name nor a path does, and suppressPrompts
    // must be a boolean, not text.
    const char* scripts[] = {
        R"({"hosts": {"api.github.com": [{"method": "POST", "target": "/graphql", "graphql": "NoSuchDocument"}]}, "ops": []})",
        R"({"hosts": {"api.github.com": [{"method": "POST", "target": "/graphql", "graphql": "../secret"}]}, "ops": []})",
        R"({"suppressPrompts": "yes", "ops": []})",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const ProbeScriptFileRun run = RunScript(script);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_FALSE(run.Error.isEmpty());
    }
}

} // namespace
} // namespace velmor
