// A pull request named on the command line that cannot be opened: the real window keeps
// the clone's tab, says why in the diff area and still shows the clone as it is.
#include "MainWindowHarness.h"

#include "App/PullRequests/PullRequestTarget.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "common/settle/Settle.h"

#include <QLabel>

namespace velmor {
namespace {

// Opens the window as `velmor -C CLONE pr TARGET` would, with no hosting service to find
// the pull request; answers the clone.
QString OpenPullRequest(test::MainWindowHarness& m, const QString& target)
{
    const QString clone = m.NewClone(QStringLiteral("clone"), 3);
    LaunchOptions launch;
    launch.RepositoryPath = clone;
    launch.RepositoryRequested = true;
    launch.PullRequest = PullRequestTarget::Parse(target);
    EXPECT_TRUE(launch.PullRequest);
    m.Open(launch);
    return clone;
}

TEST(MainWindowPullRequestError, TheClonesTabShowsItsChangesUnderTheError)
{
    test::MainWindowHarness m;
    const QString clone = OpenPullRequest(m, QStringLiteral("7"));

    DocumentViewModel* document = m.Model->ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->PullRequest(), nullptr);
    ASSERT_TRUE(document->ErrorMessage());
    ASSERT_NE(document->Local(), nullptr);
    EXPECT_EQ(document->TabDetail(), m.Repository.GitIn(clone, {QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed());
    EXPECT_EQ(document->Local()->Unstaged()->rowCount(), 1);
}

// The sentence wraps in its label, which is narrower than the diff area around it.
TEST(MainWindowPullRequestError, TheErrorIsTallEnoughForEveryLineItWrapsTo)
{
    test::MainWindowHarness m;
    OpenPullRequest(m, QStringLiteral("https://github.com/an-organisation/a-repository-with-a-rather-long-name/pull/12345"));

    auto* text = m.Named<QLabel>(QStringLiteral("ErrorText"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), m.Model->ActiveDocument()->ErrorMessage().value_or(QString()));
    const int needed = text->heightForWidth(text->width());
    ASSERT_GT(needed, text->fontMetrics().lineSpacing() * 3 / 2) << "the sentence does not wrap at " << text->width() << " px";
    EXPECT_GE(text->height(), needed);
}

} // namespace
} // namespace velmor
