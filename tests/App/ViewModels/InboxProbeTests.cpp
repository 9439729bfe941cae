// `velmor-probe vm --inbox`: the inbox over stored settings and fake services, through the
// real executable.
#include "common/Fixtures.h"
#include "common/Printers.h"
#include "common/ProbeRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Three accounts of two fake services: "octo" lists three pull requests, "acme" (under
// the id "azure-devops") one, and "umbrella" has no token.
class InboxProbe : public testing::Test
{
protected:
    // Writes the files that Run hands to the probe. They exist before the test body starts, so a
    // test can overwrite one and then call Run.
    InboxProbe()
    {
        test::WriteTemporaryFile(m_data, QStringLiteral("settings.json"), QByteArrayLiteral(R"({"accounts": [
            {"providerId": "fake", "host": "fake.test", "organization": "octo"},
            {"providerId": "azure-devops", "host": "fake.test", "organization": "acme"},
            {"providerId": "fake", "host": "fake.test", "organization": "umbrella"}]})"));
        // Each request is made for one section: number 3 waits for the vote of "me", number 4 is
        // the user's own draft, and number 5 has a vote of WaitingForAuthor and also a mention.
        // Their dates fall into three different day groups.
        test::WriteTemporaryFile(m_data, QStringLiteral("fake.json"), QByteArrayLiteral(R"({"failingOrganizations": {"umbrella": "NoToken"},
            "pullRequests": [
              {"organization": "octo", "name": "web", "number": 3, "title": "Faster pages", "createdAt": "2026-03-10T09:00:00Z",
               "reviewers": [{"id": "me", "vote": "None", "isRequired": true}, {"id": "ann", "vote": "Approved", "isRequired": true}]},
              {"organization": "octo", "name": "web", "number": 4, "title": "Drafted", "isDraft": true, "createdAt": "2026-03-08T09:00:00Z",
               "mine": {"isAuthor": true, "isReviewer": false}},
              {"organization": "octo", "name": "api", "number": 5, "title": "Old change", "createdAt": "2026-02-01T09:00:00Z",
               "mine": {"myVote": "WaitingForAuthor", "mentionsMe": true}}]})"));
        // The failing organization "other" belongs to no account in the settings, so acme answers
        // normally here.
        test::WriteTemporaryFile(m_data, QStringLiteral("azure.json"), QByteArrayLiteral(R"({"failingOrganizations": {"other": "Failed"},
            "pullRequests": [{"organization": "acme", "name": "tools", "number": 9, "title": "Tidy", "createdAt": "2026-03-10T11:00:00Z",
              "reviewers": [{"id": "bob", "vote": "Rejected"}]}]})"));
    }

    // The time is fixed, so the day groups don't depend on when the test runs. The prefix
    // "azure-devops=" ties the second file to that provider id, while the first, without a prefix,
    // serves the id "fake".
    test::ProbeResult Run(const QByteArray& script)
    {
        return test::RunProbe({QStringLiteral("vm"), QStringLiteral("--now"), QStringLiteral("2026-03-10T12:00:00Z"), QStringLiteral("--inbox"),
                               QStringLiteral("--data"), m_data.path(), QStringLiteral("--fake-provider"), m_data.filePath(QStringLiteral("fake.json")),
                               QStringLiteral("--fake-provider"), QStringLiteral("azure-devops=") + m_data.filePath(QStringLiteral("azure.json"))},
                              script);
    }

    // Each test gets its own directory, which is removed with the fixture, after the probe has
    // ended.
    QTemporaryDir m_data;
};

TEST_F(InboxProbe, ATimedRefreshListsEveryAccountAndARowAsksToBeOpened)
{
    // The list is empty at first, and moving the clock by five minutes sets off the refresh.
    // ShowSectionCommand changes what Groups holds, so the same path Groups[0] reads other rows
    // after each switch.
    const test::ProbeResult result =
        Run("get IsEmpty\nadvance 5m\n"
            "get NeedsMyReviewCount\nget WaitingOnAuthorCount\nget CreatedByMeCount\nget MentionsCount\nget SignInMessage\nget ErrorMessage\n"
            "get Groups\nget Groups[0].Label\nget Groups[0].Items[0].Repository\nget Groups[0].Items[0].Status\n"
            "get Groups[0].Items[0].ProviderBadge\nget Groups[0].Items[1].Repository\nget Groups[0].Items[1].Status\n"
            "open Groups[0].Items[1]\n"
            "run ShowSectionCommand \"CreatedByMe\"\nget Groups[0].Label\nget Groups[0].Items[0].Status\n"
            "run ShowSectionCommand \"WaitingOnAuthor\"\nget Groups[0].Label\nget Groups[0].Items[0].Chip\n"
            "set AccountIndex 2\nget ShownOfTotal\nget HiddenDetail\n");
    // Checked before the output, so that a probe that failed shows its own message first.
    EXPECT_EQ(result.Error, QString());
    // The newest request comes first: acme's from 11:00 stands above octo's from 09:00. Ann has
    // approved and "me" has not, which gives 1 of 2 required reviewers. After the switch to
    // account 2, none of the one request waiting on its author is shown, and the detail names octo
    // as the place to find it.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("IsEmpty = true\n"
                             "NeedsMyReviewCount = 2\nWaitingOnAuthorCount = 1\nCreatedByMeCount = 1\nMentionsCount = 1\n"
                             "SignInMessage = \"Sign in to list the pull requests of umbrella.\"\nErrorMessage = null\n"
                             "Groups = [1]\nGroups[0].Label = \"Today\"\n"
                             "Groups[0].Items[0].Repository = \"acme/tools !9\"\nGroups[0].Items[0].Status = \"Rejected\"\n"
                             "Groups[0].Items[0].ProviderBadge = \"AZ\"\n"
                             "Groups[0].Items[1].Repository = \"octo/web #3\"\nGroups[0].Items[1].Status = \"1 of 2 required reviewers\"\n"
                             "OpenRequested https://fake.test/octo/web/pull/3 https://fake.test/octo/web\n"
                             "Groups[0].Label = \"Earlier this week\"\nGroups[0].Items[0].Status = \"Draft\"\n"
                             "Groups[0].Label = \"Older\"\nGroups[0].Items[0].Chip = \"You asked for changes\"\n"
                             "ShownOfTotal = \"0 of 1\"\nHiddenDetail = \"waiting on their authors is in octo\"\n"));
    EXPECT_EQ(result.ExitCode, 0);
}

// A refresh by hand puts the missing token of umbrella into ErrorMessage, next to acme's failure,
// and leaves SignInMessage null. The timed refresh above does the reverse.
TEST_F(InboxProbe, ARefreshByHandReportsEachFailingAccount)
{
    // Replaces the whole file, so acme's request is gone along with the working answer.
    test::WriteTemporaryFile(m_data, QStringLiteral("azure.json"), QByteArrayLiteral(R"({"failingOrganizations": {"acme": "Failed"}})"));
    const test::ProbeResult result = Run("run RefreshNowCommand\nget ErrorMessage\nget SignInMessage\nget NeedsMyReviewCount\n");
    EXPECT_EQ(result.Error, QString());
    // The two accounts are joined by a line break, which the probe prints in escaped form. The
    // count falls from 2 to 1 because only octo's number 3 is left.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("ErrorMessage = \"acme: The fake service failed to answer.\\r\\numbrella: No Fake credentials were found.\"\n"
                             "SignInMessage = null\nNeedsMyReviewCount = 1\n"));
}

} // namespace
} // namespace velmor
