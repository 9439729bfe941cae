/*
 * Runs GitRepository against real repositories for the log, branch status, default branch,
 * parents, remotes, configuration values and missing commits, and also for amending and fetching
 * by id. A test shapes a repository with plain git commands, opens it and compares the answers
 * with ids that git itself reported. Two kinds of outcome are kept apart throughout: something
 * that is merely not there comes back as an empty list or no value, while a request git cannot
 * fulfil throws. ClonedFixture supplies the pair of repositories for tests that need an origin.
 */
#include "Foundation/ArgumentException.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"

#include "OpenRepository.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::Open;
using test::TestRepository;

// Keeps the order of the log, so comparing the ids also checks the sorting.
QStringList Ids(const std::vector<CommitInfo>& commits)
{
    QStringList ids;
    for (const CommitInfo& commit : commits)
        ids.append(commit.Id);
    return ids;
}

// A clone of a repository that serves as its origin; both with a first commit.
struct ClonedFixture
{
    TestRepository server;
    QString clone;
    QString first;

    ClonedFixture()
    {
        // The commit has to exist before the clone is made, so that both sides start from the same
        // history.
        first = server.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        clone = server.Root() + QStringLiteral("/clone");
        server.GitIn(server.Root(), {QStringLiteral("clone"), QStringLiteral("--quiet"), QStringLiteral("file://") + server.Path(), clone});
    }

    // Creates a commit the server does not have, without touching a file, and returns its id.
    QString CommitInClone(const QString& message) const
    {
        server.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), message});
        return server.GitIn(clone, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    }
};

TEST(GitRepositoryHistoryTests, TheLogListsCommitsNewestFirstWithTheirFields)
{
    TestRepository fixture;
    const QString first = fixture.CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    const QString second = fixture.CommitFile(QStringLiteral("a.txt"), "b\n", QStringLiteral("second: with a subject"));
    // A commit without a message, to show that an empty subject neither drops the entry nor shifts
    // the fields of its neighbours.
    fixture.Git({QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("--allow-empty"),
                 QStringLiteral("--allow-empty-message"), QStringLiteral("-m"), QString()});
    const QString third = fixture.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    const auto repository = Open(fixture.Path());

    // The arguments are the revision, the number of commits to skip and the largest number to
    // return.
    const std::vector<CommitInfo> log = Await(repository->GetLogAsync(std::nullopt, 0, 100, {}));
    // An assertion and not an expectation, because the lines below index into the list.
    ASSERT_EQ(Ids(log), (QStringList{third, second, first}));
    EXPECT_EQ(log[0].Subject, QString());
    EXPECT_EQ(log[1], (CommitInfo{second, {first}, QStringLiteral("Ada Tester"),
                                  *TimePoint::TryParse(QStringLiteral("2026-01-01T10:02:00+01:00")), QStringLiteral("second: with a subject")}));
    // The author's own offset must survive: +01:00 is 60 minutes, whatever the time zone of the
    // machine running the test.
    EXPECT_EQ(log[1].AuthorDate.OffsetMinutes(), 60);
    EXPECT_TRUE(log[2].ParentIds.isEmpty());

    // Of third, second and first, skipping one and taking one leaves second.
    EXPECT_EQ(Ids(Await(repository->GetLogAsync(std::nullopt, 1, 1, {}))), QStringList{second});
    // The range "first.." excludes first itself and runs up to HEAD.
    EXPECT_EQ(Ids(Await(repository->GetLogAsync(first + QStringLiteral(".."), 0, 100, {}))), (QStringList{third, second}));
}

TEST(GitRepositoryHistoryTests, TheLogOfARepositoryWithoutCommitsIsEmptyUnlessARevisionWasGiven)
{
    TestRepository fixture;
    const auto repository = Open(fixture.Path());
    // git log fails on a branch without commits. For the default revision that means an empty
    // history, but for a revision the caller named it remains an error, as the next call shows.
    EXPECT_TRUE(Await(repository->GetLogAsync(std::nullopt, 0, 100, {})).empty());
    try {
        Await(repository->GetLogAsync(QStringLiteral("main"), 0, 100, {}));
        FAIL() << "expected GitException";
    } catch (const GitException& failure) {
        // Only the start is compared, since the rest is git's own wording.
        EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("git log failed: fatal: ")));
    }
}

TEST(GitRepositoryHistoryTests, AHostileGlobalConfigurationDoesNotChangeWhatIsReadOrWritten)
{
    TestRepository fixture;
    // A signed commit, so that a user's log.showSignature has something to print.
    const QString key = fixture.Root() + QStringLiteral("/signing-key");
    QProcess keygen;
    // The empty text after -N sets an empty passphrase, so that neither ssh-keygen nor the signing
    // commit stops to ask for one.
    keygen.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                                                QString(), QStringLiteral("-C"), QStringLiteral("test"), QStringLiteral("-f"), key});
    ASSERT_TRUE(keygen.waitForFinished(60000) && keygen.exitCode() == 0) << "ssh-keygen is needed to sign a commit";
    fixture.WriteFile(QStringLiteral("\u00e4 b.txt"), "a\n");
    fixture.Git({QStringLiteral("add"), QStringLiteral("-A")});
    const QString message = QStringLiteral("first caf\u00e9"); // Latin-1 can hold it, so git re-encodes it
    // The signing settings are given with -c and so apply to this one commit only; the amend
    // further down runs without them.
    fixture.Git({QStringLiteral("-c"), QStringLiteral("gpg.format=ssh"), QStringLiteral("-c"), QStringLiteral("user.signingkey=") + key + QStringLiteral(".pub"),
                 QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-S"), QStringLiteral("-m"), message});
    const QString first = fixture.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    // The settings are added only after the first commit, which is therefore stored under the
    // usual encoding; from here on they affect every git run that reads this file.
    QFile config(fixture.GlobalConfigPath());
    ASSERT_TRUE(config.open(QIODevice::Append));
    // Left in force, these settings would break the reading: showSignature adds lines to the log,
    // pretty changes its layout, and the output encoding turns the accented letter into a single
    // byte that is not valid UTF-8. Options given with -c on the command line take precedence over
    // a configuration file, which is how a run can shield itself.
    config.write("[log]\n\tshowSignature = true\n\tdecorate = full\n"
                 "[color]\n\tui = always\n"
                 "[core]\n\tquotepath = true\n"
                 "[diff]\n\talgorithm = patience\n"
                 "[format]\n\tpretty = fuller\n"
                 "[i18n]\n\tlogOutputEncoding = ISO-8859-1\n\tcommitEncoding = ISO-8859-1\n");
    config.close();
    const auto repository = Open(fixture.Path());

    const std::vector<CommitInfo> log = Await(repository->GetLogAsync(std::nullopt, 0, 10, {}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Id, first);
    // Equal only if the accented letter went through git and back as UTF-8.
    EXPECT_EQ(log[0].Subject, message);
    EXPECT_EQ(Await(repository->GetCommitMessageAsync(QStringLiteral("HEAD"), {})), message);
    const BranchStatus status = Await(repository->GetBranchStatusAsync({}));
    EXPECT_EQ(status.Branch, QStringLiteral("main"));
    EXPECT_EQ(status.HeadCommit, first);

    // An amend stores the message as UTF-8, whatever the user's commit encoding says.
    const QString amended = QStringLiteral("amended caf\u00e9");
    Await(repository->CommitAsync(amended, CommitOptions{.Amend = true}, {}));
    const QByteArray object = fixture.GitIn(fixture.Path(), {QStringLiteral("cat-file"), QStringLiteral("commit"), QStringLiteral("HEAD")}).toUtf8();
    // git writes an "encoding" header into a commit whose encoding is not UTF-8, so a missing
    // header shows that the user's ISO-8859-1 was overridden.
    EXPECT_FALSE(object.contains("\nencoding ")) << object.constData();
    EXPECT_TRUE(object.endsWith(amended.toUtf8())) << object.constData();
    EXPECT_EQ(Await(repository->GetCommitMessageAsync(QStringLiteral("HEAD"), {})), amended);
}

TEST(GitRepositoryHistoryTests, BranchStatusOfANewRepositoryHasOnlyTheBranch)
{
    TestRepository fixture;
    const auto repository = Open(fixture.Path());
    // The fields not listed keep their defaults. HEAD already names main although no commit
    // exists, so the branch is known while the head commit is not.
    EXPECT_EQ(Await(repository->GetBranchStatusAsync({})), (BranchStatus{QStringLiteral("main")}));
    EXPECT_EQ(Await(repository->GetCurrentBranchAsync({})), QStringLiteral("main"));
}

TEST(GitRepositoryHistoryTests, ADetachedHeadHasNoBranch)
{
    TestRepository fixture;
    const QString first = fixture.Commit(QStringLiteral("first"));
    fixture.Commit(QStringLiteral("second"));
    fixture.Git({QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("--detach"), first});
    const auto repository = Open(fixture.Path());
    const BranchStatus status = Await(repository->GetBranchStatusAsync({}));
    // No value, and not the text "HEAD", stands for a detached head; the commit is still reported.
    EXPECT_EQ(status.Branch, std::nullopt);
    EXPECT_EQ(status.HeadCommit, first);
    EXPECT_EQ(Await(repository->GetCurrentBranchAsync({})), std::nullopt);
}

TEST(GitRepositoryHistoryTests, BranchStatusCountsAheadAndBehindTheUpstream)
{
    ClonedFixture fixture;
    fixture.CommitInClone(QStringLiteral("local one"));
    const QString head = fixture.CommitInClone(QStringLiteral("local two"));
    for (int i = 0; i < 3; ++i)
        fixture.server.Commit(QStringLiteral("remote %1").arg(i));
    // Fetching moves origin/main to the three new server commits but leaves the local main where
    // it is, so the two have diverged.
    fixture.server.GitIn(fixture.clone, {QStringLiteral("fetch"), QStringLiteral("--quiet")});
    // The time is set after the fetch because the fetch writes FETCH_HEAD itself and would replace
    // it. A fixed time in the past cannot be confused with the moment of the test run.
    const QDateTime fetched(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::UTC);
    QFile fetchHead(fixture.clone + QStringLiteral("/.git/FETCH_HEAD"));
    // setFileTime needs an open file, and ReadWrite opens this one without emptying it.
    ASSERT_TRUE(fetchHead.open(QIODevice::ReadWrite));
    ASSERT_TRUE(fetchHead.setFileTime(fetched, QFileDevice::FileModificationTime));
    fetchHead.close();

    const auto repository = Open(fixture.clone);
    const BranchStatus status = Await(repository->GetBranchStatusAsync({}));
    // Ahead is 2 for the two commits made in the clone, behind is 3 for those made on the server;
    // the commit both share counts for neither.
    EXPECT_EQ(status, (BranchStatus{QStringLiteral("main"), head, QStringLiteral("origin/main"), 2, 3, TimePoint::FromDateTime(fetched)}));
    EXPECT_EQ(status.LastFetched->OffsetMinutes(), QDateTime::currentDateTime().offsetFromUtc() / 60);

    // A branch without an upstream.
    fixture.server.GitIn(fixture.clone, {QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("alone")});
    const BranchStatus alone = Await(repository->GetBranchStatusAsync({}));
    EXPECT_EQ(alone.Upstream, std::nullopt);
    // Without an upstream there is nothing to count against, and the counts are plain zeros; only
    // the missing Upstream tells this from a branch that is level with its upstream.
    EXPECT_EQ(alone.Ahead, 0);
    EXPECT_EQ(alone.Behind, 0);
}

TEST(GitRepositoryHistoryTests, ALinkedWorktreeTakesTheLastFetchOfTheMainGitFolder)
{
    TestRepository fixture;
    fixture.Commit(QStringLiteral("first"));
    const QString linked = fixture.Root() + QStringLiteral("/linked");
    // In a linked worktree .git is a file that points into the main repository's git folder, so
    // looking for FETCH_HEAD below the worktree's own path would find nothing.
    fixture.Git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), linked, QStringLiteral("-b"), QStringLiteral("side")});
    const auto repository = Open(linked);
    // Nothing has been fetched yet, so there is no time to report.
    EXPECT_EQ(Await(repository->GetBranchStatusAsync({})).LastFetched, std::nullopt);

    const QDateTime fetched(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QFile fetchHead(fixture.Path() + QStringLiteral("/.git/FETCH_HEAD"));
    // Opening for writing creates an empty file; the last fetch is taken from its modification
    // time, so no content is needed.
    ASSERT_TRUE(fetchHead.open(QIODevice::WriteOnly));
    ASSERT_TRUE(fetchHead.setFileTime(fetched, QFileDevice::FileModificationTime));
    fetchHead.close();
    // The same repository object now reports the time, so the earlier missing value was not kept.
    const BranchStatus status = Await(repository->GetBranchStatusAsync({}));
    EXPECT_EQ(status.Branch, QStringLiteral("side"));
    EXPECT_EQ(status.LastFetched, TimePoint::FromDateTime(fetched));
}

TEST(GitRepositoryHistoryTests, TheDefaultBranchFollowsOriginHeadThenKnownNames)
{
    ClonedFixture fixture;
    const auto clone = Open(fixture.clone);
    // Cloning records the server's branch as origin/HEAD, and the answer keeps the remote's name
    // in front: "origin/main", not "main".
    EXPECT_EQ(Await(clone->GetDefaultBranchAsync({})), QStringLiteral("origin/main"));

    TestRepository local;
    const auto repository = Open(local.Path());
    // HEAD names a branch here, but without a commit that branch does not exist yet, so there is
    // no default either.
    EXPECT_EQ(Await(repository->GetDefaultBranchAsync({})), std::nullopt);
    local.Commit(QStringLiteral("first"));
    local.Git({QStringLiteral("branch"), QStringLiteral("-m"), QStringLiteral("master")});
    // There is no origin to follow, so the local branch is found by its name. The object opened
    // before the commit sees it, which shows that the earlier answer was not kept.
    EXPECT_EQ(Await(repository->GetDefaultBranchAsync({})), QStringLiteral("master"));
}

TEST(GitRepositoryHistoryTests, TheFirstParentOfARootCommitIsNone)
{
    TestRepository fixture;
    const QString first = fixture.Commit(QStringLiteral("first"));
    const QString second = fixture.Commit(QStringLiteral("second"));
    fixture.Git({QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("side"), first});
    const QString side = fixture.Commit(QStringLiteral("side"));
    fixture.Git({QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("main")});
    // The merge runs on main, so its parents are second and then side, in that order; --no-ff asks
    // for a merge commit in any case.
    fixture.Git({QStringLiteral("merge"), QStringLiteral("--quiet"), QStringLiteral("--no-ff"), QStringLiteral("-m"), QStringLiteral("merge"), QStringLiteral("side")});
    const QString merge = fixture.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    const auto repository = Open(fixture.Path());
    EXPECT_EQ(Await(repository->GetFirstParentAsync(first, {})), std::nullopt);
    EXPECT_EQ(Await(repository->GetFirstParentAsync(second, {})), first);
    // The first parent is the commit main was on before the merge, not the tip of the branch
    // merged in.
    EXPECT_EQ(Await(repository->GetFirstParentAsync(merge, {})), second);
    // A commit text that looks like an option is a revision, never an option.
    EXPECT_THROW(Await(repository->GetFirstParentAsync(QStringLiteral("--output=") + fixture.Root() + QStringLiteral("/written"), {})), GitException);
    // --output is a real option of git's diff commands that writes a file, so the absence of the
    // file shows that the text was not obeyed as an option.
    EXPECT_FALSE(QFile::exists(fixture.Root() + QStringLiteral("/written")));
}

TEST(GitRepositoryHistoryTests, RemotesComeWithOriginFirstAndKeepDotsInNames)
{
    TestRepository fixture;
    // The remotes are added with origin in second place, so its first place in the result cannot
    // come from the order of the configuration; the other two keep theirs.
    for (const auto& [name, url] : {std::pair{"upstream", "https://example.com/up.git"}, std::pair{"origin", "git@example.com:me/repo.git"},
                                    std::pair{"my.fork", "https://example.com/fork.git"}})
        fixture.Git({QStringLiteral("remote"), QStringLiteral("add"), QLatin1String(name), QLatin1String(url)});
    const auto repository = Open(fixture.Path());
    // The configuration key of the third remote is remote.my.fork.url. Its name is everything
    // between the first and the last dot, so splitting at every dot would cut it short.
    EXPECT_EQ(Await(repository->GetRemotesAsync({})),
              (std::vector<GitRemote>{{QStringLiteral("origin"), QStringLiteral("git@example.com:me/repo.git")},
                                      {QStringLiteral("upstream"), QStringLiteral("https://example.com/up.git")},
                                      {QStringLiteral("my.fork"), QStringLiteral("https://example.com/fork.git")}}));
    TestRepository none;
    EXPECT_TRUE(Await(Open(none.Path())->GetRemotesAsync({})).empty());
}

TEST(GitRepositoryHistoryTests, ConfigValuesKeepTheirSpacesAndUnsetKeysAreNone)
{
    TestRepository fixture;
    // The blanks at both ends belong to the value, so only the ending that git adds to its output
    // may be removed, not all surrounding white space.
    fixture.Git({QStringLiteral("config"), QStringLiteral("velmor.spaced"), QStringLiteral("  value with spaces  ")});
    fixture.Git({QStringLiteral("config"), QStringLiteral("velmor.empty"), QString()});
    const auto repository = Open(fixture.Path());
    EXPECT_EQ(Await(repository->GetConfigValueAsync(QStringLiteral("velmor.spaced"), {})), QStringLiteral("  value with spaces  "));
    // A key set to nothing gives an empty text, while an unset key gives no value; callers can
    // tell the two apart.
    EXPECT_EQ(Await(repository->GetConfigValueAsync(QStringLiteral("velmor.empty"), {})), QString());
    EXPECT_EQ(Await(repository->GetConfigValueAsync(QStringLiteral("user.name"), {})), QStringLiteral("Ada Tester"));
    EXPECT_EQ(Await(repository->GetConfigValueAsync(QStringLiteral("velmor.unset"), {})), std::nullopt);
}

TEST(GitRepositoryHistoryTests, MissingCommitsAreFoundAndFetchedByIdFromAFileRemote)
{
    ClonedFixture fixture;
    // A commit the clone has never seen, reachable on the server only from a
    // pull-request ref that a normal fetch does not take.
    fixture.server.Git({QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("topic")});
    const QString topic = fixture.server.Commit(QStringLiteral("topic"));
    fixture.server.Git({QStringLiteral("checkout"), QStringLiteral("--quiet"), QStringLiteral("main")});
    // The ref has to be created before the branch is deleted, so that the commit stays reachable
    // on the server.
    fixture.server.Git({QStringLiteral("update-ref"), QStringLiteral("refs/pull/1/head"), topic});
    // Git refuses to delete the branch that is checked out, hence the switch to main before this;
    // -D is needed because topic was never merged.
    fixture.server.Git({QStringLiteral("branch"), QStringLiteral("--quiet"), QStringLiteral("-D"), QStringLiteral("topic")});
    // The clone has this object, but it is a tree and not a commit, so it has to be reported as
    // missing.
    const QString tree = fixture.server.GitIn(fixture.clone, {QStringLiteral("rev-parse"), QStringLiteral("HEAD^{tree}")});
    const QString absent = QStringLiteral("0123456789012345678901234567890123456789");

    const auto repository = Open(fixture.clone);
    EXPECT_TRUE(Await(repository->FindMissingCommitsAsync({}, {})).isEmpty());
    // Only first is a commit the clone holds. The other three come back in the order in which they
    // were asked for.
    EXPECT_EQ(Await(repository->FindMissingCommitsAsync({fixture.first, topic, tree, absent}, {})), (QStringList{topic, tree, absent}));

    // A snapshot of all refs of the clone: fetching by id should bring in objects and move no
    // branch or tag.
    const QString headBefore = fixture.server.GitIn(fixture.clone, {QStringLiteral("show-ref")});
    Await(repository->FetchCommitsAsync(QStringLiteral("origin"), {topic}, {}));
    EXPECT_TRUE(Await(repository->FindMissingCommitsAsync({topic}, {})).isEmpty());
    EXPECT_EQ(fixture.server.GitIn(fixture.clone, {QStringLiteral("show-ref")}), headBefore);
    // The time of FETCH_HEAD is what BranchStatus reports as the last fetch, so writing it here
    // would make fetching a single commit look like a full fetch.
    EXPECT_FALSE(QFile::exists(fixture.clone + QStringLiteral("/.git/FETCH_HEAD")));

    // The server does not have this commit either, so git itself fails; the next case is rejected
    // earlier and throws a different type.
    EXPECT_THROW(Await(repository->FetchCommitsAsync(QStringLiteral("origin"), {absent}, {})), GitException);
    // An "id" that is a refspec would move a branch; it is refused before git runs.
    EXPECT_THROW(Await(repository->FetchCommitsAsync(QStringLiteral("origin"), {QStringLiteral("+") + topic + QStringLiteral(":refs/heads/main")}, {})),
                 ArgumentException);
    // Neither of the two failed calls left a trace in the refs.
    EXPECT_EQ(fixture.server.GitIn(fixture.clone, {QStringLiteral("show-ref")}), headBefore);
}

TEST(GitRepositoryHistoryTests, ParseCountAcceptsOnlyPlainDigits)
{
    struct Row
    {
        const char* name;
        std::optional<QString> text;
        std::optional<int> expected;
    };
    // Signs and leading blanks are listed because common number parsers, QString::toInt among
    // them, accept both. Git prints a hyphen instead of line counts for a binary file, which must
    // not turn into 0. The value 2147483648 is one more than the largest 32-bit signed integer, so
    // it gives no value instead of wrapping round.
    const Row rows[] = {
        {"digits", QStringLiteral("12"), 12},
        {"zero", QStringLiteral("0"), 0},
        {"a binary file's hyphen", QStringLiteral("-"), std::nullopt},
        {"a leading space", QStringLiteral(" 12"), std::nullopt},
        {"a sign", QStringLiteral("+12"), std::nullopt},
        {"more than a 32-bit integer", QStringLiteral("2147483648"), std::nullopt},
        {"no text", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GitRepository::ParseCount(row.text), row.expected);
    }
}

} // namespace
} // namespace velmor
