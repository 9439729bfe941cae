/*
 * Checks how a pull request session is opened on a clone and what it then does. Opening loads the
 * iterations from the provider, checks their commit ids, fetches the commits that the clone lacks
 * and drops older iterations whose commits cannot be had. An open session compares iterations and
 * passes posts, votes and queries on to the provider. The tests run real git between a server
 * repository and a clone, while a fake provider supplies the pull request and records each call.
 * Most of them open the session through the fixture, which collects the progress texts.
 */
#include "App/PullRequests/PullRequestLocator.h"
#include "App/PullRequests/PullRequestSession.h"

#include "Foundation/ArgumentException.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"

#include "common/Await.h"
#include "common/TestRepository.h"
#include "fakes/FakePullRequestProvider.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::FakePullRequestProvider;

// An id that no repository holds, like a commit that a force push removed from the service.
const QString GoneCommit = QStringLiteral("1111111111111111111111111111111111111111");

// A hosted repository ("server", reached as https://fake.test/org/repo through git's
// insteadOf) whose pull request has two iterations: the first on main's first commit, the
// second rebased onto a newer main. The clone has fetched main's first commit only.
class PullRequestSessionTest : public ::testing::Test
{
protected:
    // Builds two lines of history. m_base1 is the first commit on main, with m_source1 on top of
    // it; m_base2 is the next commit on main, with m_source2 on top of that. m_source2 does not
    // descend from m_source1, just as after a rebase.
    PullRequestSessionTest()
    {
        m_server.CommitFile(QStringLiteral("t.txt"), "target 1\n", QStringLiteral("main 1"));
        m_base1 = m_server.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
        m_server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        m_source1 = m_server.CommitFile(QStringLiteral("a.txt"), "a 1\n", QStringLiteral("iteration 1"));
        m_server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        m_base2 = m_server.CommitFile(QStringLiteral("t.txt"), "target 2\n", QStringLiteral("main 2"));
        m_server.Git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature2")});
        // Only writes the file; the commit on the next line has to take it in along with b.txt, as
        // later tests expect both files in m_source2.
        m_server.WriteFile(QStringLiteral("a.txt"), "a 2\n");
        m_source2 = m_server.CommitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("iteration 2"));

        // The clone gets m_base1 alone, so m_source1, m_base2 and m_source2 are the commits that a
        // session may have to fetch. The counts in the progress texts rest on this.
        m_clonePath = m_server.CreateHostedClone(QStringLiteral("clone"), QStringLiteral("https://fake.test/org/repo.git"), m_base1);
        m_repository = Await(GitRepository::OpenAsync(m_clonePath, {}));
    }

    // The one merge base fills both commit fields after the source, so it is copied twice and,
    // unlike the source, must not be moved from. An empty string stands for an iteration without a
    // merge base.
    ReviewIteration Iteration(int number, QString source, QString mergeBase) const
    {
        return {number, std::move(source), mergeBase, mergeBase, {}, std::nullopt, IterationReason::Push};
    }

    // Registers pull request 7 with the provider and returns what a locator would have found for
    // it, so opening can be tested without one. The registration has to come first, because
    // opening a session asks the provider for the pull request.
    LocatedPullRequest Located(std::vector<ReviewIteration> iterations)
    {
        m_provider->Add(QStringLiteral("org"), QStringLiteral("repo"), 7, QStringLiteral("feature"), std::move(iterations));
        return {m_provider, {m_provider->Repository(QStringLiteral("org"), QStringLiteral("repo")), 7}, QStringLiteral("origin")};
    }

    // Waits until the session is open, so a failure while opening is thrown from here. The
    // progress texts are added to m_progress, which is not cleared between calls.
    PullRequestSession Open(std::vector<ReviewIteration> iterations)
    {
        return Await(PullRequestSession::OpenAsync(m_repository, Located(std::move(iterations)),
                                                   [this](const QString& text) { m_progress.append(text); }, {}, {}));
    }

    // The "^{commit}" suffix makes git require a commit and not just any object. A missing one
    // shows as a nonzero exit code, which is read here as "no".
    bool CloneHas(const QString& commit) const
    {
        return m_server.TryGitIn(m_clonePath, {QStringLiteral("cat-file"), QStringLiteral("-e"), commit + QStringLiteral("^{commit}")}).ExitCode == 0;
    }

    test::TestRepository m_server;
    QString m_base1, m_base2, m_source1, m_source2, m_clonePath;
    std::shared_ptr<GitRepository> m_repository;
    std::shared_ptr<FakePullRequestProvider> m_provider = std::make_shared<FakePullRequestProvider>();
    QStringList m_progress;
};

TEST_F(PullRequestSessionTest, FetchesTheIterationCommitsOnlyTheRemoteHolds)
{
    const PullRequestSession session = Open({Iteration(1, m_source1, m_base1), Iteration(2, m_source2, m_base2)});
    // The three are m_source1, m_source2 and m_base2; m_base1 is already in the clone and is not
    // counted.
    EXPECT_EQ(m_progress, (QStringList{QStringLiteral("Loading pull request #7\u2026"), QStringLiteral("Fetching 3 commits\u2026")}));
    EXPECT_TRUE(CloneHas(m_source1));
    EXPECT_TRUE(CloneHas(m_source2));
    EXPECT_EQ(session.Iterations().size(), 2u);
    EXPECT_EQ(session.LatestIteration(), 2);
    EXPECT_EQ(session.PullRequest().Ref.Number, 7);
}

TEST_F(PullRequestSessionTest, CountsOneMissingCommitInTheSingular)
{
    Open({Iteration(1, m_source1, m_base1)});
    EXPECT_EQ(m_progress.last(), QStringLiteral("Fetching 1 commit\u2026"));
    EXPECT_TRUE(CloneHas(m_source1));
}

TEST_F(PullRequestSessionTest, OpensWithoutFetchingWhenEveryCommitIsPresent)
{
    // The source is the commit that the clone already has, and there is no merge base, so nothing
    // is missing and the progress ends after loading.
    const PullRequestSession session = Open({Iteration(1, m_base1, QString())});
    EXPECT_EQ(m_progress, QStringList{QStringLiteral("Loading pull request #7\u2026")});
    EXPECT_EQ(session.LatestIteration(), 1);
}

TEST_F(PullRequestSessionTest, DropsAnOldIterationWhoseCommitIsGone)
{
    const PullRequestSession session = Open({Iteration(1, GoneCommit, m_base1), Iteration(2, m_source2, m_base2)});
    // The missing ones are GoneCommit, m_source2 and m_base2. The count is taken before the fetch,
    // so it includes the commit that turns out to be gone.
    EXPECT_EQ(m_progress.last(), QStringLiteral("Fetching 3 commits\u2026"));
    ASSERT_EQ(session.Iterations().size(), 1u);
    // The iteration that is left keeps the number 2 from the service and is not renumbered to 1.
    EXPECT_EQ(session.Iterations().front().Number, 2);
    EXPECT_TRUE(CloneHas(m_source2)) << "the commits the remote still has arrive although one is gone";
}

TEST_F(PullRequestSessionTest, FailsWhenTheLatestIterationCannotBeFetched)
{
    try {
        // Unlike an older iteration, the latest one cannot be dropped, so its missing source
        // commit makes the opening fail.
        Open({Iteration(1, m_source1, m_base1), Iteration(2, GoneCommit, m_base2)});
        FAIL() << "expected a git failure";
    } catch (const GitException& failure) {
        // Three commits were asked for, as the progress text below shows, but the message counts
        // only the one still missing after the fetch.
        EXPECT_EQ(failure.Message(), QStringLiteral("Could not fetch 1 of the pull request's commits from 'origin'."));
        EXPECT_NE(failure.InnerException(), nullptr) << "the fetch's own failure is kept";
    }
    EXPECT_EQ(m_progress.last(), QStringLiteral("Fetching 3 commits\u2026"));
}

TEST_F(PullRequestSessionTest, AFailureOtherThanAMissingCommitEndsTheFetchAtOnce)
{
    // The remote cannot be reached: its upload program only notes that it was asked.
    const QString asked = m_server.Root() + QStringLiteral("/asked.txt");
    const QString uploadPack = m_server.Root() + QStringLiteral("/unreachable-upload-pack");
    // The script appends a line for each call and exits without answering git, so the number of
    // lines in the file is the number of times the remote was asked.
    test::TestRepository::WriteScript(uploadPack, "#!/bin/sh\necho asked >> '" + asked.toUtf8() + "'\nexit 1\n");
    // Git starts the program named by this setting on the remote's side in place of its own
    // git-upload-pack.
    m_server.GitIn(m_clonePath, {QStringLiteral("config"), QStringLiteral("remote.origin.uploadpack"), uploadPack});
    try {
        Open({Iteration(1, m_source1, m_base1), Iteration(2, m_source2, m_base2)});
        FAIL() << "expected a git failure";
    } catch (const GitException& failure) {
        // The message begins with the git command itself, not with "Could not fetch": an
        // unreachable remote is not reported as missing commits.
        EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("git fetch "))) << failure.Message().toStdString()
                                                                                 << ": the fetch's own failure passes through";
    }
    QFile log(asked);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // A second attempt, for instance commit by commit, would have left a second "asked" line.
    EXPECT_EQ(log.readAll(), "asked\n") << "the remote is asked once, not once more per commit";
}

TEST_F(PullRequestSessionTest, OnlyFullCommitIdsFromTheServiceAreTaken)
{
    struct Row
    {
        const char* name;
        QString source;
        QString mergeBase;
        QString message;
    };
    const QString about = QStringLiteral("The service gave iteration 1 of pull request #7 the ");
    // "HEAD", a short id and "main~1" are all revisions that git could resolve, so they have to be
    // refused by their form and not by a lookup. The line feed needs a row of its own because a
    // pattern that ends in "$" would still accept one at the very end.
    const Row rows[] = {
        {"a branch name", QStringLiteral("HEAD"), m_base1, about + QStringLiteral("source commit 'HEAD', which is not a full commit id.")},
        {"a short id", m_source1.left(6), m_base1, about + QStringLiteral("source commit '%1', which is not a full commit id.").arg(m_source1.left(6))},
        {"an id with a blank", m_source1 + QStringLiteral(" "), m_base1,
         about + QStringLiteral("source commit '%1 ', which is not a full commit id.").arg(m_source1)},
        {"an id with a line feed", m_source1 + QStringLiteral("\n"), m_base1,
         about + QStringLiteral("source commit '%1\n', which is not a full commit id.").arg(m_source1)},
        {"a revision as merge base", m_source1, QStringLiteral("main~1"),
         about + QStringLiteral("merge-base commit 'main~1', which is not a full commit id.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new provider for each row keeps the iteration of the previous row from staying
        // registered under the same pull request number.
        m_provider = std::make_shared<FakePullRequestProvider>();
        m_progress.clear();
        try {
            Open({Iteration(1, row.source, row.mergeBase)});
            FAIL() << "expected a provider failure";
        } catch (const PullRequestProviderException& failure) {
            EXPECT_EQ(failure.Kind(), PullRequestProviderErrorKind::Failed);
            EXPECT_EQ(failure.Message(), row.message);
        }
        // The loading text alone shows that the ids are checked after the pull request has arrived
        // and before any commit is fetched.
        EXPECT_EQ(m_progress, QStringList{QStringLiteral("Loading pull request #7\u2026")}) << "nothing is fetched";
    }
}

TEST_F(PullRequestSessionTest, AnIterationWithoutMergeBaseShowsEveryFileOfItsSourceAsAdded)
{
    const PullRequestSession session = Open({Iteration(1, m_source2, QString())});
    const IterationComparison comparison = session.Compare(1);
    // The range has an empty left side, which stands for comparing with nothing.
    EXPECT_EQ(comparison, (IterationComparison{ChangeSource::Range(QString(), m_source2), 1, std::nullopt, false}));

    QStringList listed;
    for (const FileChange& change : Await(m_repository->ListChangesAsync(comparison.Source, {}, {}))) {
        EXPECT_EQ(change.Status, FileChangeStatus::Added);
        listed.append(change.Path());
    }
    // The commit holds three files, t.txt from main and a.txt and b.txt from the iteration. With
    // nothing on the left side, even the file from main counts as added.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("t.txt")}));
}

TEST_F(PullRequestSessionTest, APullRequestWithoutIterationsCannotOpen)
{
    try {
        // The provider does know the pull request, but with an empty list there is no latest
        // iteration to show.
        Open({});
        FAIL() << "expected a provider failure";
    } catch (const PullRequestProviderException& failure) {
        EXPECT_EQ(failure.Kind(), PullRequestProviderErrorKind::Failed);
        EXPECT_EQ(failure.Message(), QStringLiteral("Pull request #7 has no iterations."));
    }
}

TEST_F(PullRequestSessionTest, ComparesIterationsAndFindsThePullRequestsOwnPathsAfterARebase)
{
    // Iteration 2 repeats the commits of iteration 1, which gives a pair with equal merge bases;
    // iteration 3 has the newer m_base2 and stands for the rebase.
    const PullRequestSession session =
        Open({Iteration(1, m_source1, m_base1), Iteration(2, m_source1, m_base1), Iteration(3, m_source2, m_base2)});

    // With one number the range runs from the iteration's own merge base to its source. With two
    // it runs from the older source to the newer one.
    EXPECT_EQ(session.Compare(3), (IterationComparison{ChangeSource::Range(m_base2, m_source2), 3, std::nullopt, false}));
    EXPECT_EQ(session.Compare(2, 1), (IterationComparison{ChangeSource::Range(m_source1, m_source1), 2, 1, false}))
        << "equal merge bases";
    EXPECT_EQ(session.Compare(3, 3), (IterationComparison{ChangeSource::Range(m_source2, m_source2), 3, 3, false}))
        << "an iteration against itself is an empty range";
    const IterationComparison rebased = session.Compare(3, 1);
    // The merge bases m_base1 and m_base2 differ, so the range between the two sources also
    // contains what happened on main, and the last field is true.
    EXPECT_EQ(rebased, (IterationComparison{ChangeSource::Range(m_source1, m_source2), 3, 1, true}));

    const auto paths = Await(session.GetPullRequestPathsAsync(m_repository, rebased, {}));
    ASSERT_TRUE(paths.has_value());
    // The range itself changes a.txt, b.txt and t.txt. Measured from their own merge bases,
    // iteration 1 changes a.txt and iteration 3 changes a.txt and b.txt, so t.txt is left out.
    EXPECT_EQ(*paths, (QSet<QString>{QStringLiteral("a.txt"), QStringLiteral("b.txt")})) << "t.txt changed only on main";
    // nullopt means that no path has to be filtered out, as the range holds no changes from main.
    // It is not the same as an empty set.
    EXPECT_EQ(Await(session.GetPullRequestPathsAsync(m_repository, session.Compare(3), {})), std::nullopt);
    EXPECT_EQ(Await(session.GetPullRequestPathsAsync(m_repository, session.Compare(2, 1), {})), std::nullopt);

    try {
        // Iteration 3 exists and 9 does not, so the failure comes from the base number; an unknown
        // number is an error and not an empty comparison.
        session.Compare(3, 9);
        FAIL() << "expected an argument failure";
    } catch (const ArgumentOutOfRangeException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("number"));
        EXPECT_EQ(failure.Message(), QStringLiteral("No such iteration."));
    }
}

TEST_F(PullRequestSessionTest, PostsTheGivenTextAsAReplyOrANewThreadAndForwardsWithItsReference)
{
    const PullRequestSession session = Open({Iteration(1, m_base1, QString())});
    CommentDraft draft;
    draft.Id = QStringLiteral("d1");
    draft.Content = QStringLiteral("stored text");
    // The thread id decides how the draft is posted: with one it becomes a reply, without one a
    // new thread at the anchor.
    draft.ThreadId = QStringLiteral("t4");
    draft.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0};
    draft.Iteration = 1;
    // Drops what was recorded while the session was opened, so the list compared below starts with
    // the first post.
    m_provider->Calls.clear();

    // The text passed in is posted and not the draft's stored content, so a last edit does not
    // have to be saved in the draft first.
    EXPECT_EQ(Await(session.PostAsync(draft, QStringLiteral("edited text"), {}, {})).Content, QStringLiteral("edited text"));
    draft.ThreadId.reset();
    Await(session.PostAsync(draft, QStringLiteral("new thread"), {}, {}));
    Await(session.GetThreadsAsync(session.Compare(1), {}, {}));
    Await(session.VoteAsync({QStringLiteral("me"), QStringLiteral("Me")}, ReviewVote::Approved, {}, {}));
    // "@1/" is iteration 1 with nothing after the slash, since no base iteration was given. The
    // reply names only its thread, while the new thread carries the file and line of the anchor.
    EXPECT_EQ(m_provider->Calls, (QStringList{QStringLiteral("Reply t4: edited text"), QStringLiteral("CreateThread a.txt:0 @1/: new thread"),
                                              QStringLiteral("GetThreads #7 @1/"), QStringLiteral("Vote me Approved")}));
    // The mention is built from the id "ada" and not from the display name "Ada".
    EXPECT_EQ(session.FormatMention({QStringLiteral("ada"), QStringLiteral("Ada")}), QStringLiteral("@ada"));
}

// Every entry point hands a suppression of sign-in prompts on to each call it makes to the
// service, so a background flow can never open a sign-in window.
TEST_F(PullRequestSessionTest, EveryEntryPointHandsASuppressionOfSignInPromptsOnToEveryCall)
{
    const LocatedPullRequest located = Located({Iteration(1, m_base1, QString())});
    // The first row goes by the current branch, so the clone has to stand on the pull request's
    // source branch, or the provider might not be asked as intended.
    m_server.GitIn(m_clonePath, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
    // Opened without the suppression, since the rows only need a working session. The prompts
    // recorded here are cleared before each row runs.
    const PullRequestSession session = Await(PullRequestSession::OpenAsync(m_repository, located, nullptr, {}, {}));
    const PullRequestLocator locator({m_provider});
    const SignInPrompts suppress = SignInPrompts::Suppress();
    CommentDraft reply;
    reply.Id = QStringLiteral("d1");
    reply.ThreadId = QStringLiteral("t1");
    reply.Iteration = 1;
    // The copy differs in having an anchor and no thread id, so the submission below holds one
    // draft of each sort and takes both ways of posting.
    CommentDraft thread = reply;
    thread.ThreadId.reset();
    thread.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 0, 0};
    const ReviewIdentity me{QStringLiteral("me"), QStringLiteral("Me")};
    const ReviewSubmission submission{{reply, thread}, ReviewVote::Approved, me};

    // Each row wraps one entry point in a function that refers to the locals above; all of them
    // run inside this test, while those locals still exist. A new entry point that calls the
    // service needs a row here to be covered.
    const struct
    {
        const char* Name;
        std::function<void()> Run;
    } rows[] = {
        {"locating the current branch's pull request",
         [&] { Await(locator.LocateAsync(m_repository, PullRequestTarget{}, suppress, {})); }},
        {"opening a session", [&] { Await(PullRequestSession::OpenAsync(m_repository, located, nullptr, suppress, {})); }},
        {"reading threads", [&] { Await(session.GetThreadsAsync(session.Compare(1), suppress, {})); }},
        {"reading the current identity", [&] { Await(session.GetCurrentIdentityAsync(suppress, {})); }},
        {"reading reviewers", [&] { Await(session.GetReviewersAsync(suppress, {})); }},
        {"reading policies", [&] { Await(session.GetPolicyEvaluationsAsync(suppress, {})); }},
        {"voting", [&] { Await(session.VoteAsync(me, ReviewVote::Approved, suppress, {})); }},
        {"setting auto-complete", [&] { Await(session.SetAutoCompleteAsync(me, suppress, {})); }},
        {"deleting a comment", [&] { Await(session.DeleteCommentAsync(QStringLiteral("t1"), QStringLiteral("c1"), suppress, {})); }},
        {"setting a thread's status", [&] { Await(session.SetThreadStatusAsync(QStringLiteral("t1"), ThreadStatus::Resolved, suppress, {})); }},
        {"posting a reply", [&] { Await(session.PostAsync(reply, QStringLiteral("r"), suppress, {})); }},
        {"posting a new thread", [&] { Await(session.PostAsync(thread, QStringLiteral("n"), suppress, {})); }},
        {"submitting a review", [&] { Await(session.SubmitReviewAsync(submission, suppress, {})); }},
        {"posting drafts one by one with the vote",
         [&] { Await(ReviewSubmissionResult::PostOneByOneAsync(m_provider.get(), located.Ref, submission, suppress, {})); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Calls and prompts are cleared together, so that an index into one list can be used for
        // the other in the failure message below.
        m_provider->Calls.clear();
        m_provider->Prompts.clear();
        try {
            row.Run();
        } catch (const PullRequestProviderException&) {
            // The fake's answers do not matter here, only what it was asked.
        }
        // A row that never reached the provider would pass the loop below without checking
        // anything, so an empty list is a failure.
        ASSERT_FALSE(m_provider->Prompts.empty());
        // One entry point may make several calls, and each has to carry the suppression; a single
        // call without it fails the row. value() gives an empty string when no call is recorded at
        // that index.
        for (size_t i = 0; i < m_provider->Prompts.size(); ++i)
            EXPECT_TRUE(m_provider->Prompts[i].Suppressed()) << m_provider->Calls.value(static_cast<qsizetype>(i)).toStdString();
    }
}

} // namespace
} // namespace velmor
