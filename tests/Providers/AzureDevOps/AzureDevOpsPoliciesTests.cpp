// Branch-policy evaluations: the two requests against the loopback fakes and the mapping.
#include "AzureDevOpsTestBench.h"

#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

// Runs GetPolicyEvaluationsAsync against a fake server with prepared answers, then checks
// ToPolicyEvaluation alone on hand-built records. The call takes two requests: the pull request
// comes first, because the project id in its answer is part of the artifact that the second
// request asks evaluations for. Without that id the second request is not made. Answers must be
// added to the bench before the call that needs them, and its record of requests then shows what
// was sent and in which order.
const RepositoryRef PoliciesSpaced = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("My Project"), QStringLiteral("Repo"), false);
const QByteArray PoliciesPullRequest = "/org/My%20Project/_apis/git/repositories/Repo/pullrequests/7?api-version=7.1";
const QByteArray EvaluationsTarget = "/org/My%20Project/_apis/policy/evaluations?artifactId="
                                     "vstfs%3A%2F%2F%2FCodeReview%2FCodeReviewId%2Fg-1%2F7&api-version=7.1-preview.1";

TEST(AzureDevOpsPoliciesTest, EvaluationsAreReadForTheProjectsArtifact)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // The id "g-1" appears only in this answer. The caller's reference knows the project just by
    // its name.
    bench.Cloud().Add(Answer("GET", PoliciesPullRequest, 200,
                             R"({"pullRequestId": 7, "repository": {"name": "Repo", "project": {"id": "g-1", "name": "My Project"}}})"));
    // Only two of the four come out: the second is disabled and the third has no configuration.
    bench.Cloud().Add(Answer("GET", EvaluationsTarget, 200, R"({"count": 4, "value": [
        {"status": "approved", "configuration": {"isEnabled": true, "isBlocking": true, "settings": {"displayName": "Two reviewers"},
                                                 "type": {"displayName": "Minimum number of reviewers"}}},
        {"status": "running", "configuration": {"isEnabled": false, "isBlocking": true}},
        {"status": "queued"},
        {"status": "rejected", "configuration": {"isEnabled": true, "type": {"displayName": "Build"}}}]})"));
    const std::vector<PolicyEvaluation> evaluations = Await(bench.Provider().GetPolicyEvaluationsAsync(PullRequestRef{PoliciesSpaced, 7}, {}, {}));
    // The first takes the name from its settings, ahead of its type's name. The second has no
    // settings, so the type's name is used, and its missing isBlocking reads as false.
    EXPECT_EQ(evaluations, (std::vector<PolicyEvaluation>{{QStringLiteral("Two reviewers"), PolicyStatus::Approved, true},
                                                          {QStringLiteral("Build"), PolicyStatus::Rejected, false}}));
    EXPECT_EQ(Targets(bench.Cloud()), (std::vector<QByteArray>{"GET " + PoliciesPullRequest, "GET " + EvaluationsTarget}));
    EXPECT_TRUE(bench.Cloud().Unmatched().empty());
}

TEST(AzureDevOpsPoliciesTest, APullRequestWithoutAProjectIdHasNoPolicies)
{
    // The id can be missing at each level: no repository, no project, no id in the project, or an
    // empty id.
    for (const char* answer : {R"({"pullRequestId": 7})", R"({"repository": {"name": "Repo"}})",
                               R"({"repository": {"project": {"name": "My Project"}}})", R"({"repository": {"project": {"id": ""}}})"}) {
        SCOPED_TRACE(answer);
        // A new bench for each answer keeps the request count below to a single call.
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        bench.Cloud().Add(Answer("GET", PoliciesPullRequest, 200, answer));
        EXPECT_TRUE(Await(bench.Provider().GetPolicyEvaluationsAsync(PullRequestRef{PoliciesSpaced, 7}, {}, {})).empty());
        // One request means that the evaluations were not asked for at all.
        EXPECT_EQ(bench.Cloud().RequestCount(), 1);
    }
}

TEST(AzureDevOpsPoliciesTest, ARepositoryWithoutAProjectUsesItsNameAndAMissingPullRequestStopsTheCall)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // The project is left unset, so the repository's name takes its place in the path, giving
    // /org/Repo/ for both requests.
    const RepositoryRef noProject{QStringLiteral("azure-devops"), QUrl(QStringLiteral("https://dev.azure.com/org/_git/Repo")),
                                  QStringLiteral("org"), std::nullopt, QStringLiteral("Repo")};
    bench.Cloud().Add(Answer("GET", "/org/Repo/_apis/git/repositories/Repo/pullrequests/3?api-version=7.1", 200,
                             R"({"repository": {"project": {"id": "g"}}})"));
    // An answer without a value list counts as no evaluations, not as a failure.
    bench.Cloud().Add(Answer("GET", "/org/Repo/_apis/policy/evaluations?artifactId=vstfs%3A%2F%2F%2FCodeReview%2FCodeReviewId%2Fg%2F3"
                                    "&api-version=7.1-preview.1",
                             200, R"({"count": 0})"));
    EXPECT_TRUE(Await(bench.Provider().GetPolicyEvaluationsAsync(PullRequestRef{noProject, 3}, {}, {})).empty());

    // The same bench is used again, so the earlier requests stay in its count.
    bench.Cloud().Add(Answer("GET", "/org/Repo/_apis/git/repositories/Repo/pullrequests/4?api-version=7.1", 404, "{}"));
    const auto failure =
        FailureOf<PullRequestProviderException>([&] { Await(bench.Provider().GetPolicyEvaluationsAsync(PullRequestRef{noProject, 4}, {}, {})); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::NotFound);
    // Two requests for pull request 3 and one for 4: after the 404 no evaluations are requested.
    EXPECT_EQ(bench.Cloud().RequestCount(), 3);
    EXPECT_TRUE(bench.Cloud().Unmatched().empty());
}

TEST(AzureDevOpsPoliciesTest, NamesAndStatusesOfEvaluations)
{
    struct Case
    {
        const char* Name;
        AdoPolicyEvaluation Evaluation;
        // No value means that the evaluation is left out of the results.
        std::optional<PolicyEvaluation> Expected;
    };
    // Makes an enabled configuration. A name that is not given leaves out the whole settings or
    // type record, while an empty name still makes one that holds it.
    const auto configuration = [](std::optional<QString> settingsName, std::optional<QString> typeName, bool blocking) {
        AdoPolicyConfiguration made{true, blocking, std::nullopt, std::nullopt};
        if (settingsName)
            made.Settings = AdoPolicySettings{*settingsName};
        if (typeName)
            made.Type = AdoPolicyType{*typeName};
        return made;
    };
    const QString settings = QStringLiteral("Settings name");
    const QString type = QStringLiteral("Type name");
    // The name comes from the settings, then the type, then the fixed word "Policy", and an empty
    // settings name stops the search. States match in any case, and an unfamiliar or missing state
    // becomes Broken, so the evaluation stays visible and does not pass for approved. A disabled
    // or absent configuration gives no evaluation, even when the state is approved.
    const std::vector<Case> cases = {
        {"the settings' name first", {QStringLiteral("approved"), configuration(settings, type, true)}, PolicyEvaluation{settings, PolicyStatus::Approved, true}},
        {"then the type's", {QStringLiteral("Approved"), configuration(std::nullopt, type, false)}, PolicyEvaluation{type, PolicyStatus::Approved, false}},
        {"an empty name stays", {QStringLiteral("APPROVED"), configuration(QStringLiteral(""), type, false)}, PolicyEvaluation{QStringLiteral(""), PolicyStatus::Approved, false}},
        {"no name at all", {QStringLiteral("rejected"), configuration(std::nullopt, std::nullopt, false)}, PolicyEvaluation{QStringLiteral("Policy"), PolicyStatus::Rejected, false}},
        {"running", {QStringLiteral("running"), configuration(settings, std::nullopt, false)}, PolicyEvaluation{settings, PolicyStatus::Running, false}},
        {"queued", {QStringLiteral("Queued"), configuration(settings, std::nullopt, false)}, PolicyEvaluation{settings, PolicyStatus::Queued, false}},
        {"not applicable", {QStringLiteral("notApplicable"), configuration(settings, std::nullopt, false)}, PolicyEvaluation{settings, PolicyStatus::NotApplicable, false}},
        {"broken", {QStringLiteral("broken"), configuration(settings, std::nullopt, false)}, PolicyEvaluation{settings, PolicyStatus::Broken, false}},
        {"a state the service adds later", {QStringLiteral("paused"), configuration(settings, std::nullopt, false)}, PolicyEvaluation{settings, PolicyStatus::Broken, false}},
        {"no state", {QString(), configuration(settings, std::nullopt, false)}, PolicyEvaluation{settings, PolicyStatus::Broken, false}},
        {"a disabled configuration", {QStringLiteral("approved"), AdoPolicyConfiguration{false, true, std::nullopt, std::nullopt}}, std::nullopt},
        {"no configuration", {QStringLiteral("approved"), std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AzureDevOpsMapper::ToPolicyEvaluation(c.Evaluation), c.Expected) << c.Name;
}

} // namespace
} // namespace velmor
