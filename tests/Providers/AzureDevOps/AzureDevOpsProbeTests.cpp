// `velmor-probe azure SCRIPT`: the provider over a script's fakes, its addresses and its
// mapping, through the real probe.
#include "Foundation/Json.h"

#include "common/Printers.h"
#include "common/ProbeScriptFile.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::ProbeScriptFileRun;

// Each test hands one JSON script to the probe's azure command and then reads ExitCode, Error and
// Output. The answers sit in Output under ops, at the same index as the op that produced them, and
// hold a result, a failure or an error. Requests are numbered the same way, in the order they were
// sent. Adding an op or a fake exchange in the middle of a script therefore shifts the indexes the
// expectations below it use.
ProbeScriptFileRun RunScript(const QByteArray& script)
{
    return test::RunProbeScriptFile(QStringLiteral("azure"), script);
}

// Builds the JSON form of a repository record for comparison. The web address is passed in its
// escaped form and the names in plain form, so a project can appear as My%20Project in the first
// argument and as My Project in the third.
Json Repository(const char* webUrl, const char* organisation, const char* project, const char* name)
{
    return Json{{"ProviderId", "azure-devops"}, {"WebUrl", webUrl}, {"Organization", organisation}, {"Project", project}, {"Name", name}};
}

// This script lists neither hosts nor tokens, so every op in it has to be answered by calculation
// alone. Two of the fourteen ops are meant to go wrong.
TEST(AzureDevOpsProbeTest, RecognisesAddressesAndMapsRecords)
{
    const ProbeScriptFileRun run = RunScript(R"({
      "ops": [
        ["hosts"],
        ["describe", "abc"],
        ["match-remote", "git@ssh.dev.azure.com:v3/org/My%20Project/Repo"],
        ["parse-pr", "https://org.visualstudio.com/DefaultCollection/P/_git/R/pullrequest/7"],
        ["match-account", "https://dev.azure.com/org/_settings"],
        ["organization-url", "evil.test/.visualstudio.com", "org"],
        ["to-anchor", {"FILEPATH": "//a.cpp", "rightFileStart": {"line": 10, "offset": 1}, "rightFileEnd": {"line": 13, "offset": 5}}],
        ["to-anchor", null],
        ["to-thread-context", {"Path": "a.cpp", "Side": "Left", "StartLine": 9, "EndLine": 11}],
        ["to-reason", "push, forcePush"],
        ["to-status", "Fixed"],
        ["to-status-name", "WontFix"],
        ["to-status-name", "Sideways"],
        ["to-anchor", {"filePath": "/a", "rightFileStart": {"line": "10"}}]
      ]})");
    // The exit code stays 0 although ops 12 and 13 report errors, because a failing op is recorded
    // in its own entry and the script carries on. The check stops the test here because everything
    // below indexes into the output.
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would otherwise split the macro's arguments.
    EXPECT_EQ(ops[0]["result"], (Json{{"cloud", "dev.azure.com"}, {"legacySuffix", ".visualstudio.com"}, {"ssh", "ssh.dev.azure.com"},
                                      {"legacySsh", "vs-ssh.visualstudio.com"}, {"profile", "app.vssps.visualstudio.com"}}));
    EXPECT_EQ(ops[1]["result"]["Id"], "azure-devops");
    EXPECT_EQ(ops[1]["result"]["DisplayName"], "Azure DevOps");
    EXPECT_EQ(ops[1]["result"]["Mention"], "@<abc>");
    EXPECT_EQ(ops[1]["result"]["Capabilities"]["Mentions"], false);
    EXPECT_EQ(ops[1]["result"]["Capabilities"]["VoteChoices"].size(), 5u);
    // The SSH address has a different layout from the web one: v3, then organisation, project and
    // repository. The provider turns it into the https address, keeps %20 there and unescapes it
    // for the Project field.
    EXPECT_EQ(ops[2]["result"], Repository("https://dev.azure.com/org/My%20Project/_git/Repo", "org", "My Project", "Repo"));
    // DefaultCollection is dropped from a legacy address, so the same repository gets one web
    // address whether or not the pasted link contained that segment. The organisation comes from
    // the host name here, not from the path.
    EXPECT_EQ(ops[3]["result"]["Repository"], Repository("https://org.visualstudio.com/P/_git/R", "org", "P", "R"));
    EXPECT_EQ(ops[3]["result"]["Number"], 7);
    // The segment _settings is not taken for a project, which is why Projects is empty and the
    // account covers the organisation as a whole.
    EXPECT_EQ(ops[4]["result"], (Json{{"ProviderId", "azure-devops"}, {"Host", "dev.azure.com"}, {"Organization", "org"}, {"Projects", Json::array()}}));
    // The host given here ends in the legacy suffix but has a slash in front of it. Matching the
    // suffix alone is not enough to select a legacy address, and the answer is the organisation's
    // address on the cloud host.
    EXPECT_EQ(ops[5]["result"], "https://dev.azure.com/org/");
    EXPECT_EQ(ops[6]["result"], (Json{{"Path", "a.cpp"}, {"Side", "Right"}, {"StartLine", 9}, {"EndLine", 12}}));
    EXPECT_EQ(ops[7]["result"], nullptr);
    EXPECT_EQ(ops[8]["result"], (Json{{"filePath", "/a.cpp"}, {"leftFileStart", {{"line", 10}, {"offset", 1}}},
                                      {"leftFileEnd", {{"line", 13}, {"offset", 1}}}}));
    // The reason can arrive as a comma-separated list. With push and forcePush both present, the
    // force push is the one reported.
    EXPECT_EQ(ops[9]["result"], "ForcePush");
    // Status names are read without regard to case, since the other tests here get the same
    // Resolved from the lower-case fixed.
    EXPECT_EQ(ops[10]["result"], "Resolved");
    EXPECT_EQ(ops[11]["result"], "wontFix");
    // The whole entry is compared, not a field of it, which proves that a failed op carries no
    // result next to its error.
    EXPECT_EQ(ops[12], (Json{{"error", "Sideways is not a thread status."}}));
    // The line number is the string "10" instead of a number, and that is an error rather than a
    // conversion. The wording of the message is left open on purpose: the check asks for the key
    // and nothing more.
    EXPECT_TRUE(ops[13].contains("error"));
}

// Covers reads that go through fake exchanges, including a refused token, a missing pull request
// and a record type that does not exist.
TEST(AzureDevOpsProbeTest, ReadsThroughTheScriptsFakes)
{
    // The first two exchanges have the same target and are used up in order: 401 for the first
    // token, then the list for the second. The sent requests are thus 0 and 1 for the list, 2 for
    // the threads, 3 for the POST and 4 for the pull request that is not found.
    const ProbeScriptFileRun run = RunScript(R"({
      "tokens": ["t1", "t2"],
      "hosts": {"dev.azure.com": [
        {"method": "GET", "target": "/org/P/_apis/git/repositories/R/pullrequests?searchCriteria.status=active&$top=200&api-version=7.1",
         "status": 401},
        {"method": "GET", "target": "/org/P/_apis/git/repositories/R/pullrequests?searchCriteria.status=active&$top=200&api-version=7.1",
         "bodyJson": {"count": 1, "value": [{"pullRequestId": 4, "title": "Fix", "status": "active", "creationDate": "2029-11-30T10:00:00+01:00",
                                             "sourceRefName": "refs/heads/fix", "targetRefName": "refs/heads/main",
                                             "createdBy": {"id": "u", "displayName": "Dev"}}]}},
        {"method": "GET", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads?$iteration=2&$baseIteration=0&api-version=7.1",
         "bodyJson": {"value": [{"id": 9, "status": "fixed", "comments": [{"id": 1, "content": "Why?", "publishedDate": "2029-12-01T00:00:00Z"}]}]}},
        {"method": "POST", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads?api-version=7.1",
         "bodyJson": {"id": 10, "comments": [{"id": 1, "content": "New"}], "_links": {}}},
        {"method": "GET", "target": "/org/P/_apis/git/repositories/R/pullrequests/5?api-version=7.1", "status": 404}
      ]},
      "ops": [
        ["list-active", "https://dev.azure.com/org/P/_git/R"],
        ["get-threads", "https://dev.azure.com/org/P/_git/R/pullrequest/4", 2, null],
        ["send", "POST", "https://dev.azure.com/org/", "P/_apis/git/repositories/R/pullrequests/4/threads?api-version=7.1",
         {"comments": [{"content": "New"}]}, "AdoThread"],
        ["get", "https://dev.azure.com/org/P/_git/R/pullrequest/5"],
        ["send", "GET", "https://dev.azure.com/org/", "x", null, "AdoNothing"]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    ASSERT_EQ(ops[0]["result"].size(), 1u);
    EXPECT_EQ(ops[0]["result"][0]["Title"], "Fix");
    // The service sends full ref names; the refs/heads/ prefix is removed for display as a branch.
    EXPECT_EQ(ops[0]["result"][0]["SourceBranch"], "fix");
    // The scripted answer contains no web address, so this one is built from the repository and
    // the number.
    EXPECT_EQ(ops[0]["result"][0]["WebUrl"], "https://dev.azure.com/org/P/_git/R/pullrequest/4");
    // Shows what absent fields turn into: no thread context gives a null anchor, and a comment
    // without an author gets an empty id and the name Unknown. Numeric ids become strings, fixed
    // becomes Resolved, and the Z of the date is written out as +00:00. The null base iteration in
    // the op went out as $baseIteration=0.
    EXPECT_EQ(ops[1]["result"], (Json::array({{{"Id", "9"}, {"Anchor", nullptr}, {"Status", "Resolved"},
                                               {"Comments", Json::array({{{"Id", "1"}, {"Author", {{"Id", ""}, {"DisplayName", "Unknown"}}},
                                                                          {"Content", "Why?"}, {"PublishedAt", "2029-12-01T00:00:00+00:00"},
                                                                          {"IsSystem", false}}})}}})));
    // The send op returns the service's own record instead of the mapped one, so ids stay numbers.
    // The unknown _links field is gone, a missing date is written as the smallest time, and a
    // missing isDeleted as false. The absent status is left out entirely.
    EXPECT_EQ(ops[2]["result"], (Json{{"id", 10}, {"isDeleted", false},
                                      {"comments", Json::array({{{"id", 1}, {"content", "New"}, {"publishedDate", "0001-01-01T00:00:00+00:00"},
                                                                 {"isDeleted", false}}})}}));
    // A provider failure is reported under failure with a kind and a message, while a mistake in
    // the script itself, as in the next op, is reported under error.
    EXPECT_EQ(ops[3], (Json{{"failure", {{"kind", 2}, {"message", "Azure DevOps could not find the pull request or repository, or it is "
                                                                  "not visible to the signed-in user."}}}}));
    // The script has no exchange for the target x, so this op depends on the type name being the
    // thing that is reported.
    EXPECT_EQ(ops[4], (Json{{"error", "The Azure DevOps records have no type AdoNothing."}}));
    const Json credential{{"remote", "https://dev.azure.com/org/"}, {"allowInteractive", true},
                          {"resource", "499b84ac-1321-427f-aa17-267ca6975798"}};
    // Five ops lead to two credential requests: one at the start and one after the 401. The later
    // ops go on with the token already held. The remote in the request is the organisation's
    // address, not that of the repository.
    EXPECT_EQ(run.Output["credentials"].size(), 2u);
    EXPECT_EQ(run.Output["credentials"][0], credential);
    // The body is compared as text, so spacing and field order count here, unlike in the
    // comparisons of parsed JSON.
    EXPECT_EQ(run.Output["requests"][3]["body"], R"({"comments":[{"content":"New"}]})");
}

// Walks through the writing operations on one pull request. A single token has to last for all ten
// requests, as the script offers no second one.
TEST(AzureDevOpsProbeTest, ChangesThreadsVotesAndSubmitsThroughTheScriptsFakes)
{
    // Two targets occur twice and are answered in order: the threads address gives thread 10 to
    // create-thread and thread 11 to submit, and the comments address answers the reply first and
    // later fails with 500 for the second draft. Changing the order of the ops would hand the
    // answers to the wrong ones.
    const ProbeScriptFileRun run = RunScript(R"({
      "tokens": ["t1"],
      "hosts": {"dev.azure.com": [
        {"method": "POST", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads?api-version=7.1",
         "bodyJson": {"id": 10, "comments": [{"id": 1, "content": "New"}]}},
        {"method": "POST", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads/10/comments?api-version=7.1",
         "bodyJson": {"id": 2, "content": "Re"}},
        {"method": "PATCH", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads/10/comments/2?api-version=7.1",
         "bodyJson": {"id": 2, "content": "Re!"}},
        {"method": "DELETE", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads/10/comments/2?api-version=7.1", "status": 204},
        {"method": "PATCH", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads/10?api-version=7.1", "status": 204},
        {"method": "GET", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/reviewers?api-version=7.1",
         "bodyJson": {"value": [{"id": "me", "displayName": "Me", "vote": -5, "isRequired": true}]}},
        {"method": "PUT", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/reviewers/me?api-version=7.1", "status": 200},
        {"method": "PATCH", "target": "/org/P/_apis/git/repositories/R/pullrequests/4?api-version=7.1", "status": 200},
        {"method": "POST", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads?api-version=7.1",
         "bodyJson": {"id": 11, "comments": [{"id": 1, "content": "Draft"}]}},
        {"method": "POST", "target": "/org/P/_apis/git/repositories/R/pullrequests/4/threads/10/comments?api-version=7.1", "status": 500}
      ]},
      "ops": [
        ["create-thread", "https://dev.azure.com/org/P/_git/R/pullrequest/4",
         {"Path": "a.cpp", "Side": "Right", "StartLine": 0, "EndLine": 0}, 2, null, "New"],
        ["reply", "https://dev.azure.com/org/P/_git/R/pullrequest/4", "10", "Re"],
        ["edit", "https://dev.azure.com/org/P/_git/R/pullrequest/4", "10", "2", "Re?"],
        ["delete", "https://dev.azure.com/org/P/_git/R/pullrequest/4", "10", "2"],
        ["set-status", "https://dev.azure.com/org/P/_git/R/pullrequest/4", "10", "Resolved"],
        ["reviewers", "https://dev.azure.com/org/P/_git/R/pullrequest/4"],
        ["vote", "https://dev.azure.com/org/P/_git/R/pullrequest/4", {"Id": "me", "DisplayName": "Me"}, "None"],
        ["auto-complete", "https://dev.azure.com/org/P/_git/R/pullrequest/4", null],
        ["submit", "https://dev.azure.com/org/P/_git/R/pullrequest/4",
         {"Drafts": [{"Id": "d1", "Content": "Draft", "Iteration": 2}, {"Id": "d2", "Content": "Again", "ThreadId": "10", "Iteration": 2}],
          "Vote": "Approved", "Reviewer": {"Id": "me", "DisplayName": "Me"}}],
        ["delete", "https://dev.azure.com/org/P/_git/R/pullrequest/4", "..", "1"],
        ["vote-of", -7],
        ["vote-value", "WaitingForAuthor"]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString() << run.Output.dump();
    const Json& ops = run.Output["ops"];
    EXPECT_EQ(ops[0]["result"]["Id"], "10");
    EXPECT_EQ(ops[1]["result"]["Content"], "Re");
    // The op sent "Re?" and the scripted answer says "Re!". The result is therefore the comment as
    // the service returned it, not an echo of the text that was passed in.
    EXPECT_EQ(ops[2]["result"]["Content"], "Re!");
    // An operation without a return value still yields an entry with a null result, which tells
    // success apart from a failure.
    EXPECT_EQ(ops[3], (Json{{"result", nullptr}}));
    EXPECT_EQ(ops[4], (Json{{"result", nullptr}}));
    EXPECT_EQ(ops[5]["result"], (Json::array({{{"Identity", {{"Id", "me"}, {"DisplayName", "Me"}}}, {"Vote", "WaitingForAuthor"}, {"IsRequired", true}}})));
    EXPECT_EQ(ops[6], (Json{{"result", nullptr}}));
    EXPECT_EQ(ops[7], (Json{{"result", nullptr}}));
    // Draft d1 has no ThreadId and opens a new thread, while d2 names thread 10 and is sent as a
    // reply, which gets the 500. What had already been posted stays in the outcome, keyed by the
    // draft's id, so a caller can tell which drafts remain.
    EXPECT_EQ(ops[8]["result"]["Posted"].size(), 1u);
    EXPECT_EQ(ops[8]["result"]["Posted"]["d1"]["Content"], "Draft");
    // The vote comes after the drafts, so the failed reply means that it is not sent, and the
    // outcome carries Failure beside the partial result instead of the whole op failing.
    EXPECT_EQ(ops[8]["result"]["Voted"], false);
    EXPECT_EQ(ops[8]["result"]["Failure"], (Json{{"kind", 4}, {"message", "Azure DevOps returned 500 Internal Server Error."}}));
    // An id of two dots would change the path if it were put into the address. It is turned down
    // with a message that names the value, and the script has no exchange that such a delete could
    // use.
    EXPECT_EQ(ops[9], (Json{{"failure", {{"kind", 4}, {"message", "'..' is not an Azure DevOps thread."}}}}));
    // The number -7 is not one that vote-value writes for this vote, which is -5 as the next line
    // shows. Reading a vote is therefore more tolerant than writing one.
    EXPECT_EQ(ops[10]["result"], "WaitingForAuthor");
    EXPECT_EQ(ops[11]["result"], -5);
    const Json& requests = run.Output["requests"];
    // Index 4 is the fifth exchange in the script, the PATCH of the thread itself. Resolved goes
    // out under the service's name fixed, the reverse of the mapping used when reading.
    EXPECT_EQ(requests[4]["body"], R"({"status":"fixed"})");
    EXPECT_EQ(requests[6]["body"], R"({"vote":0})");
    // A null identity does not lead to a null or missing field; the body still names an object
    // with an id.
    EXPECT_EQ(requests[7]["body"], R"({"autoCompleteSetBy":{"id":"00000000-0000-0000-0000-000000000000"}})");
}

// Combines the parts that need more than one request or host, and checks that the probe uses the
// provider as registered.
TEST(AzureDevOpsProbeTest, ListsPoliciesTheInboxAndAccountsOfTheRegisteredProvider)
{
    // The policies op takes two requests: the pull request supplies the project id g, which then
    // becomes part of the escaped artifact id together with the number 4. The inbox first asks who
    // is signed in, then searches once as reviewer and once as creator. Discovery uses the profile
    // host, where the member id m1 from the first answer goes into the second address.
    const ProbeScriptFileRun run = RunScript(R"({
      "tokens": ["t1", "t2"],
      "hosts": {
        "dev.azure.com": [
          {"method": "GET", "target": "/org/P/_apis/git/repositories/R/pullrequests/4?api-version=7.1",
           "bodyJson": {"pullRequestId": 4, "repository": {"project": {"id": "g"}}}},
          {"method": "GET", "target": "/org/P/_apis/policy/evaluations?artifactId=vstfs%3A%2F%2F%2FCodeReview%2FCodeReviewId%2Fg%2F4&api-version=7.1-preview.1",
           "bodyJson": {"value": [{"status": "queued", "configuration": {"isEnabled": true, "isBlocking": true, "type": {"displayName": "Build"}}}]}},
          {"method": "GET", "target": "/org/_apis/connectionData", "bodyJson": {"authenticatedUser": {"id": "me", "providerDisplayName": "Me"}}},
          {"method": "GET", "target": "/org/_apis/connectionData", "bodyJson": {"authenticatedUser": {"id": "me"}}},
          {"method": "GET", "target": "/org/P/_apis/git/pullrequests?searchCriteria.reviewerId=me&searchCriteria.status=active&$top=200&api-version=7.1",
           "bodyJson": {"value": [{"pullRequestId": 4, "title": "Fix", "repository": {"name": "R", "project": {"name": "P"}},
                                   "reviewers": [{"id": "ME", "vote": 10}]}]}},
          {"method": "GET", "target": "/org/P/_apis/git/pullrequests?searchCriteria.creatorId=me&searchCriteria.status=active&$top=200&api-version=7.1",
           "bodyJson": {"count": 0}}
        ],
        "app.vssps.visualstudio.com": [
          {"method": "GET", "target": "/_apis/profile/profiles/me?api-version=7.1", "bodyJson": {"id": "m1", "displayName": "Me"}},
          {"method": "GET", "target": "/_apis/accounts?memberId=m1&api-version=7.1", "bodyJson": {"value": [{"accountName": "org"}]}}
        ]},
      "ops": [
        ["describe", "abc"],
        ["policies", "https://dev.azure.com/org/P/_git/R/pullrequest/4"],
        ["current-identity", "https://dev.azure.com/org/P/_git/R"],
        ["list-mine", {"Host": "dev.azure.com", "Organization": "org", "Projects": ["P"]}],
        ["discover"]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString() << run.Output.dump();
    const Json& ops = run.Output["ops"];
    EXPECT_EQ(ops[0]["result"]["registered"], (Json{{"providers", {"azure-devops"}}, {"directories", {"azure-devops"}}}));
    // Pins the client's settings as one line of text, so a change to any of them shows up here.
    // With 60000 ms for an attempt and 150000 ms in total, two attempts can run to their limit and
    // a third has 30000 ms left.
    EXPECT_EQ(ops[0]["result"]["client"], "azure-devops timeout=infinite attempt=60000ms total=150000ms retries=3 baseDelay=2000ms jitter=on "
                                          "unsafeRetries=off failureRatio=0.1 minThroughput=100 sampling=120000ms break=5000ms permits=1000 queue=0");
    EXPECT_EQ(ops[1]["result"], (Json::array({{{"Name", "Build"}, {"Status", "Queued"}, {"IsBlocking", true}, {"NeedsAttention", true}}})));
    EXPECT_EQ(ops[2]["result"], (Json{{"Id", "me"}, {"DisplayName", "Me"}}));
    ASSERT_EQ(ops[3]["result"].size(), 1u);
    EXPECT_EQ(ops[3]["result"][0]["PullRequest"]["Title"], "Fix");
    // The reviewer is listed as ME and the signed-in user is me. Ids have to be compared without
    // regard to case, or the vote of 10 would not be found. The creator search answers with a
    // count and no value, which counts as an empty list.
    EXPECT_EQ(ops[3]["result"][0]["MyVote"], "Approved");
    EXPECT_EQ(ops[3]["result"][0]["IsReviewer"], true);
    // The name comes from the profile and the organisation from accountName. No projects are
    // looked up, so the list is empty.
    EXPECT_EQ(ops[4]["result"], (Json{{"SignedInAs", "Me"},
                                      {"Accounts", Json::array({{{"ProviderId", "azure-devops"}, {"Host", "dev.azure.com"}, {"Organization", "org"},
                                                                 {"Projects", Json::array()}}})}}));
}

// With prompts suppressed and no token to offer, the provider has to give up while it is still
// asking for a credential.
TEST(AzureDevOpsProbeTest, SuppressedPromptsFailBeforeAnythingIsSent)
{
    const ProbeScriptFileRun run = RunScript(R"({"suppressPrompts": true, "tokens": [],
      "ops": [["get-iterations", "https://dev.azure.com/org/P/_git/R/pullrequest/4"]]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    EXPECT_EQ(run.Output["ops"][0], (Json{{"failure", {{"kind", 1}, {"message", "Sign in to Azure DevOps to continue."}}}}));
    // The credential request is made and recorded all the same; the suppression reaches it as this
    // flag.
    EXPECT_EQ(run.Output["credentials"][0]["allowInteractive"], false);
    // Proves that the failure did not come from an answer: no request left the provider.
    EXPECT_TRUE(run.Output["requests"].empty());
}

} // namespace
} // namespace velmor
