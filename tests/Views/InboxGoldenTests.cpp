// Golden pictures of the inbox page in the Windows and KDE looks, light and dark: two
// accounts, rows of two days with every review status and both badge colours, and a
// failing account.
#include "InboxViewHarness.h"

#include "gui/GoldenImage.h"

namespace velmor {
namespace {

// Fills the inbox with fixed accounts and reviews, grabs the whole view and compares it with a
// stored picture, once for each look and theme case. The look goes to the base fixture's
// constructor, while the theme is set in the test body. Accounts and reviews must be in place
// before Refresh(), which loads the rows that are drawn.
class InboxGoldenTest : public test::InboxViewTest, public testing::WithParamInterface<test::LookGoldenCase>
{
protected:
    InboxGoldenTest()
        : InboxViewTest(GetParam().Look)
    {
    }

    // One name fills both fields of the identity; it is read as Latin-1.
    static PullRequestReviewer Reviewer(const char* name, ReviewVote vote, bool required = false)
    {
        return PullRequestReviewer{ReviewIdentity{QString::fromLatin1(name), QString::fromLatin1(name)}, vote, required};
    }
};

TEST_P(InboxGoldenTest, ThePageMatchesItsGolden)
{
    m_theme.SetPreference(GetParam().Theme);
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("ado"), QStringLiteral("azure-devops")),
                           Account(QStringLiteral("gone"))};
    // This account's listing fails, so it adds no row but has its error in the picture.
    m_fake->FailingOrganizations.insert(QStringLiteral("gone"), test::FakePullRequestProvider::OrganizationFailure::Failed);
    const struct
    {
        // A reference, so that each review is added to the fixture's own service and not to a
        // copy.
        test::FakePullRequestProvider& Service;
        const char* Organization;
        int Number;
        int HoursAgo;
        const char* Title;
        const char* Branch;
        std::vector<PullRequestReviewer> Reviewers;
    } rows[] = {
        {*m_fake, "octo", 12, 1, "Cache parsed grammars between files", "feature/grammar-cache", {Reviewer("Ann", ReviewVote::Approved)}},
        {*m_fake, "octo", 14, 3, "Keep the caret when the result is edited", "fix/caret",
         {Reviewer("Ann", ReviewVote::Approved, true), Reviewer("Bob", ReviewVote::None, true)}},
        {*m_azure, "ado", 301, 50, "Retry uploads once after a dropped connection", "users/cy/retry", {Reviewer("Cy", ReviewVote::Rejected)}},
        {*m_fake, "octo", 9, 80, "Document the settings file", "docs/settings", {}},
    };
    for (const auto& row : rows) {
        // Bound by reference: the title, branch and reviewers are written into the stored entry
        // itself.
        auto& entry = Review(row.Service, QString::fromLatin1(row.Organization), row.Number, std::chrono::hours(row.HoursAgo));
        entry.PullRequest.Title = QString::fromLatin1(row.Title);
        entry.PullRequest.SourceBranch = QString::fromLatin1(row.Branch);
        entry.Reviewers = row.Reviewers;
    }
    Refresh();
    // Four reviews from two working accounts. Stopping here keeps an incomplete page from being
    // compared with the golden.
    ASSERT_EQ(Rows().size(), 4);
    // The focus ring of the first row is no part of the look under test.
    if (QWidget* focused = m_window.focusWidget())
        focused->clearFocus();
    test::Settle();

    const test::GoldenComparison comparison =
        test::GoldenImage::Compare(m_view->grab().toImage(), QStringLiteral("%1-inbox").arg(QString::fromLatin1(GetParam().Name)));
    EXPECT_TRUE(comparison.Matches) << comparison.Message.toStdString();
}

// The generator gives each case a readable test name in place of an index.
INSTANTIATE_TEST_SUITE_P(Looks, InboxGoldenTest, testing::ValuesIn(test::LookGoldenCase::All()),
                         [](const testing::TestParamInfo<test::LookGoldenCase>& info) { return info.param.TestName(); });

} // namespace
} // namespace velmor
