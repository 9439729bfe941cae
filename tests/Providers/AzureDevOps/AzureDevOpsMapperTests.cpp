// Azure DevOps' records as review records: pull requests, identities, threads, statuses,
// anchors both ways, iterations and their reasons.
#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <random>

namespace velmor {
namespace {

// Hands hand-built wire records to AzureDevOpsMapper and compares the review records that come
// back, with no JSON or network involved. Whole records are checked first, and their parts, such
// as identities, branches, statuses, anchors and reasons, are checked on their own with tables of
// cases. Statuses and anchors are also mapped back to the wire form, and those with an exact
// counterpart must survive the round trip. Repo is the repository a caller would pass in, and
// Identity and Comment build the small wire records. Tests that change a record work on their own
// copy, so Repo stays the same for all.
const RepositoryRef Repo = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("P"), QStringLiteral("R"), false);

// A nullptr gives a null text and "" an empty one. The mapper treats the two differently: a null
// display name falls back to another name, an empty one is kept.
AdoIdentity Identity(const char* id, const char* displayName, const char* uniqueName)
{
    const auto text = [](const char* value) { return value ? QString::fromUtf8(value) : QString(); };
    return {text(id), text(displayName), text(uniqueName)};
}

TEST(AzureDevOpsMapperTest, PullRequestsTakeTheCallersRepository)
{
    const TimePoint created = *TimePoint::TryParse(QStringLiteral("2026-12-01T10:20:30+02:00"));
    // The answer names another repository and address, and neither may reach the result.
    // Description is left unset to show that a missing one becomes an empty text.
    AdoPullRequest answer{.PullRequestId = 42,
                          .Title = QStringLiteral("T"),
                          .Status = QStringLiteral("completed"),
                          .IsDraft = true,
                          .CreatedBy = Identity("a1", "Ann", "ann@x"),
                          .CreationDate = created,
                          .SourceRefName = QStringLiteral("refs/heads/users/me/fix"),
                          .TargetRefName = QStringLiteral("refs/tags/release"),
                          .Repository = AdoRepository{QStringLiteral("Other"), QStringLiteral("https://elsewhere.test/x"), std::nullopt}};
    const PullRequest pullRequest = AzureDevOpsMapper::ToPullRequest(Repo, answer);
    // The source loses "refs/heads/" while the tag keeps its full name, since only branch refs are
    // shortened. The web address is built from Repo and the number 42.
    EXPECT_EQ(pullRequest, (PullRequest{PullRequestRef{Repo, 42}, QStringLiteral("T"), QStringLiteral(""),
                                        ReviewIdentity{QStringLiteral("a1"), QStringLiteral("Ann")}, PullRequestStatus::Completed, true,
                                        QStringLiteral("users/me/fix"), QStringLiteral("refs/tags/release"), created,
                                        QUrl(QStringLiteral("https://dev.azure.com/org/P/_git/R/pullrequest/42"))}));

    // A web address ending in "/" still gives one "/" before "pullrequest".
    RepositoryRef slashed = Repo;
    slashed.WebUrl = QUrl(QStringLiteral("https://dev.azure.com/org/P/_git/R//"));
    EXPECT_EQ(AzureDevOpsMapper::ToPullRequest(slashed, answer).WebUrl, QUrl(QStringLiteral("https://dev.azure.com/org/P/_git/R/pullrequest/42")));

    struct Case
    {
        const char* Status;
        PullRequestStatus Expected;
    };
    // Completed and abandoned are matched in any case. Another state, or none, counts as active.
    const Case statuses[] = {{"Completed", PullRequestStatus::Completed}, {"ABANDONED", PullRequestStatus::Abandoned},
                             {"active", PullRequestStatus::Active},       {"notSet", PullRequestStatus::Active},
                             {nullptr, PullRequestStatus::Active}};
    for (const Case& c : statuses) {
        answer.Status = c.Status ? QString::fromUtf8(c.Status) : QString();
        // The names are swapped for "none" when null because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(AzureDevOpsMapper::ToPullRequest(Repo, answer).Status, c.Expected) << (c.Status ? c.Status : "none");
    }

    // A pull request must have an author, so a missing one becomes "Unknown" with no id.
    // ToIdentity on its own returns nothing for the same input.
    answer.CreatedBy.reset();
    EXPECT_EQ(AzureDevOpsMapper::ToPullRequest(Repo, answer).Author, (ReviewIdentity{QString(), QStringLiteral("Unknown")}));
    // A record with nothing set still maps, without failing on the absent author or repository.
    EXPECT_EQ(AzureDevOpsMapper::ToPullRequest(Repo, AdoPullRequest{}).Title, QStringLiteral(""));
}

TEST(AzureDevOpsMapperTest, IdentitiesAndBranches)
{
    struct Case
    {
        std::optional<AdoIdentity> Identity;
        std::optional<ReviewIdentity> Expected;
    };
    // The name is the display name, then the unique name, then "Unknown". Only a null name moves
    // on to the next: with "" and "ann@x" the result is "", with null and "ann@x" it is "ann@x".
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {Identity("a", "Ann", "ann@x"), ReviewIdentity{QStringLiteral("a"), QStringLiteral("Ann")}},
        {Identity("a", nullptr, "ann@x"), ReviewIdentity{QStringLiteral("a"), QStringLiteral("ann@x")}},
        {Identity("a", "", "ann@x"), ReviewIdentity{QStringLiteral("a"), QStringLiteral("")}},
        {Identity(nullptr, nullptr, nullptr), ReviewIdentity{QStringLiteral(""), QStringLiteral("Unknown")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AzureDevOpsMapper::ToIdentity(c.Identity), c.Expected);

    // The prefix is matched in exact case and cut off, so "refs/heads/" alone leaves an empty
    // name. A ref outside it, such as a pull request's merge ref, passes through whole.
    EXPECT_EQ(AzureDevOpsMapper::Branch(QStringLiteral("refs/heads/feature/x")), QStringLiteral("feature/x"));
    EXPECT_EQ(AzureDevOpsMapper::Branch(QStringLiteral("refs/heads/")), QStringLiteral(""));
    EXPECT_EQ(AzureDevOpsMapper::Branch(QStringLiteral("Refs/Heads/x")), QStringLiteral("Refs/Heads/x"));
    EXPECT_EQ(AzureDevOpsMapper::Branch(QStringLiteral("refs/pull/3/merge")), QStringLiteral("refs/pull/3/merge"));
    EXPECT_EQ(AzureDevOpsMapper::Branch(QString()), QStringLiteral(""));
}

// The id is repeated in the content, so Comment(3) holds "c3". A null type gives a null text, as
// for a comment that came without one.
AdoComment Comment(int id, bool deleted = false, const char* type = "text")
{
    return AdoComment{id, Identity("u", "U", nullptr), QStringLiteral("c%1").arg(id), TimePoint::MinValue(),
                      type ? QString::fromUtf8(type) : QString(), deleted};
}

TEST(AzureDevOpsMapperTest, ThreadsLeaveOutWhatWasDeleted)
{
    const AdoThreadContext context{QStringLiteral("//src/a.cpp"), std::nullopt, std::nullopt, AdoPosition{10, 1}, AdoPosition{13, 1}};
    const std::optional<ReviewThread> thread =
        AzureDevOpsMapper::ToThread(AdoThread{7, QStringLiteral("Fixed"), false, context, std::vector{Comment(1), Comment(2, true), Comment(3)}});
    // The lines below dereference the thread, so the test must stop here if there is none.
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->Id, QStringLiteral("7"));
    EXPECT_EQ(thread->Status, ThreadStatus::Resolved);
    EXPECT_EQ(thread->Anchor, (ThreadAnchor{QStringLiteral("src/a.cpp"), ThreadSide::Right, 9, 11}));
    // The deleted comment 2 is gone and the order of the others is kept, which puts comment 3 at
    // index 1. The size is asserted first so that the index exists.
    ASSERT_EQ(thread->Comments.size(), 2u);
    EXPECT_EQ(thread->Comments[1].Id, QStringLiteral("3"));

    // There is no thread when all its comments are deleted, when it has no comment list, or when
    // the thread itself is deleted, even if a comment in it is not.
    EXPECT_FALSE(AzureDevOpsMapper::ToThread(AdoThread{1, {}, false, std::nullopt, std::vector{Comment(1, true)}}));
    EXPECT_FALSE(AzureDevOpsMapper::ToThread(AdoThread{1, {}, false, std::nullopt, std::nullopt}));
    EXPECT_FALSE(AzureDevOpsMapper::ToThread(AdoThread{1, {}, true, std::nullopt, std::vector{Comment(1)}}));
    // Made only of the service's own comments, a thread is still shown.
    const auto system = AzureDevOpsMapper::ToThread(AdoThread{2, {}, false, std::nullopt, std::vector{Comment(1, false, "system")}});
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->Anchor);
    // The status was passed as a null text, which maps to Unknown and not to Active.
    EXPECT_EQ(system->Status, ThreadStatus::Unknown);
}

TEST(AzureDevOpsMapperTest, Comments)
{
    // The type is compared as a whole and in any case, so "systems" below does not count as a
    // system comment.
    for (const char* type : {"system", "System", "SYSTEM"})
        EXPECT_TRUE(AzureDevOpsMapper::ToComment(Comment(1, false, type)).IsSystem) << type;
    // The cast is needed for the loop to compile: a list mixing const char* and std::nullptr_t has
    // no single element type to deduce.
    for (const char* type : {"text", "codeChange", "systems", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(AzureDevOpsMapper::ToComment(Comment(1, false, type)).IsSystem) << (type ? type : "none");

    const TimePoint published = *TimePoint::TryParse(QStringLiteral("2026-12-01T10:20:30.5-05:00"));
    // Ids become decimal text with their sign, so -3 gives "-3". Author and content were left out
    // and are filled in as "Unknown" and an empty text.
    EXPECT_EQ(AzureDevOpsMapper::ToComment(AdoComment{.Id = -3, .PublishedDate = published}),
              (ReviewComment{QStringLiteral("-3"), ReviewIdentity{QString(), QStringLiteral("Unknown")}, QStringLiteral(""), published, false}));
    // The offset must survive as well as the moment: -05:00 is -5 * 60 = -300 minutes.
    EXPECT_EQ(AzureDevOpsMapper::ToComment(AdoComment{.PublishedDate = published}).PublishedAt.OffsetMinutes(), -300);
}

TEST(AzureDevOpsMapperTest, StatusesBothWays)
{
    struct Case
    {
        const char* Name;
        ThreadStatus Status;
    };
    // The service's word for Resolved is "fixed". "resolved" is not among the names the mapper
    // knows, so it gives Unknown like an empty text does.
    const Case cases[] = {
        {"active", ThreadStatus::Active},     {"Pending", ThreadStatus::Pending}, {"fixed", ThreadStatus::Resolved},
        {"FIXED", ThreadStatus::Resolved},    {"wontFix", ThreadStatus::WontFix}, {"byDesign", ThreadStatus::ByDesign},
        {"closed", ThreadStatus::Closed},     {"unknown", ThreadStatus::Unknown}, {"resolved", ThreadStatus::Unknown},
        {"", ThreadStatus::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AzureDevOpsMapper::ToStatus(QString::fromUtf8(c.Name)), c.Status) << c.Name;
    EXPECT_EQ(AzureDevOpsMapper::ToStatus(QString()), ThreadStatus::Unknown);

    // Unknown and Comment are missing here because they cannot come back: both are written as
    // "active", which reads as Active.
    for (const ThreadStatus status : {ThreadStatus::Active, ThreadStatus::Pending, ThreadStatus::Resolved, ThreadStatus::WontFix,
                                      ThreadStatus::ByDesign, ThreadStatus::Closed})
        EXPECT_EQ(AzureDevOpsMapper::ToStatus(AzureDevOpsMapper::ToStatusName(status)), status);
    // The written name has the service's own spelling, with its capital F, although reading
    // accepts any case.
    EXPECT_EQ(AzureDevOpsMapper::ToStatusName(ThreadStatus::WontFix), QStringLiteral("wontFix"));
    EXPECT_EQ(AzureDevOpsMapper::ToStatusName(ThreadStatus::Unknown), QStringLiteral("active"));
    EXPECT_EQ(AzureDevOpsMapper::ToStatusName(ThreadStatus::Comment), QStringLiteral("active"));
}

TEST(AzureDevOpsMapperTest, ContextsBecomeAnchors)
{
    const QString path = QStringLiteral("/a.cpp");
    const auto at = [](int line, int offset) { return std::optional<AdoPosition>(AdoPosition{line, offset}); };
    const std::optional<AdoPosition> none;
    struct Case
    {
        const char* Name;
        std::optional<AdoThreadContext> Context;
        // No value means that the thread belongs to no file, as without a context or with an empty
        // path.
        std::optional<ThreadAnchor> Expected;
    };
    // The path is fixed without a slash, since leading slashes are cut off however many there are.
    // Start and end are both -1 for the whole file.
    const auto anchor = [](ThreadSide side, int start, int end) { return ThreadAnchor{QStringLiteral("a.cpp"), side, start, end}; };
    // Positions count lines from 1, anchors from 0 with the end included. An end at offset 0 or 1
    // covers nothing of its line, so {10, 1} to {13, 1} gives 9 to 11, while an end at {13, 5}
    // gives 12. The end never falls below the start: {10, 1} to {3, 1} gives 9 to 9. The right
    // side wins when both have a start, and without a start on either side the anchor is the whole
    // file on the right.
    const Case cases[] = {
        {"no context", std::nullopt, std::nullopt},
        {"an empty path", AdoThreadContext{QStringLiteral(""), none, none, at(1, 1), at(2, 1)}, std::nullopt},
        {"a file", AdoThreadContext{path, none, none, none, none}, anchor(ThreadSide::Right, -1, -1)},
        {"several slashes", AdoThreadContext{QStringLiteral("///a.cpp"), none, none, none, none}, anchor(ThreadSide::Right, -1, -1)},
        {"an end at the start of a later line", AdoThreadContext{path, none, none, at(10, 1), at(13, 1)}, anchor(ThreadSide::Right, 9, 11)},
        {"an end within a later line", AdoThreadContext{path, none, none, at(10, 1), at(13, 5)}, anchor(ThreadSide::Right, 9, 12)},
        {"one line", AdoThreadContext{path, none, none, at(10, 3), at(10, 8)}, anchor(ThreadSide::Right, 9, 9)},
        {"an end at offset 0", AdoThreadContext{path, none, none, at(10, 3), at(11, 0)}, anchor(ThreadSide::Right, 9, 9)},
        {"the left side", AdoThreadContext{path, at(4, 1), at(6, 1), none, none}, anchor(ThreadSide::Left, 3, 4)},
        {"both sides", AdoThreadContext{path, at(4, 1), at(6, 1), at(10, 1), at(11, 1)}, anchor(ThreadSide::Right, 9, 9)},
        {"a start line 0", AdoThreadContext{path, none, none, at(0, 1), at(0, 1)}, anchor(ThreadSide::Right, 0, 0)},
        {"an end before the start", AdoThreadContext{path, none, none, at(10, 1), at(3, 1)}, anchor(ThreadSide::Right, 9, 9)},
        {"a start without an end", AdoThreadContext{path, none, none, at(10, 1), none}, anchor(ThreadSide::Right, 9, 9)},
        {"only a left end", AdoThreadContext{path, none, at(6, 1), none, none}, anchor(ThreadSide::Right, -1, -1)},
        {"the lowest line", AdoThreadContext{path, none, none, at(std::numeric_limits<int>::min(), 1), at(std::numeric_limits<int>::min(), 1)},
         anchor(ThreadSide::Right, 0, 0)},
        {"the highest line", AdoThreadContext{path, none, none, at(std::numeric_limits<int>::max(), 1), at(std::numeric_limits<int>::max(), 9)},
         anchor(ThreadSide::Right, std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max() - 1)},
    };
    // The extreme lines check the arithmetic. Taking 1 from the lowest int would overflow, so such
    // a line must end up as 0, while the highest int gives one less than itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(AzureDevOpsMapper::ToAnchor(c.Context), c.Expected);
    }
}

TEST(AzureDevOpsMapperTest, AnchorsBecomeContextsAndComeBack)
{
    EXPECT_EQ(AzureDevOpsMapper::ToThreadContext(ThreadAnchor{QStringLiteral("a.cpp"), ThreadSide::Right, 9, 11}),
              (AdoThreadContext{QStringLiteral("/a.cpp"), std::nullopt, std::nullopt, AdoPosition{10, 1}, AdoPosition{13, 1}}));
    // The side decides which pair of positions is filled, and the other stays unset. Several
    // leading slashes become exactly one.
    EXPECT_EQ(AzureDevOpsMapper::ToThreadContext(ThreadAnchor{QStringLiteral("//a.cpp"), ThreadSide::Left, 9, 11}),
              (AdoThreadContext{QStringLiteral("/a.cpp"), AdoPosition{10, 1}, AdoPosition{13, 1}, std::nullopt, std::nullopt}));
    // Lines of -1 give a context with a path only, so the side is not recorded anywhere in it.
    EXPECT_EQ(AzureDevOpsMapper::ToThreadContext(ThreadAnchor{QStringLiteral("a.cpp"), ThreadSide::Left, -1, -1}),
              (AdoThreadContext{QStringLiteral("/a.cpp")}));
    // A whole-file comment comes back on the right, whatever side it was made on.
    EXPECT_EQ(AzureDevOpsMapper::ToAnchor(AzureDevOpsMapper::ToThreadContext(ThreadAnchor{QStringLiteral("a"), ThreadSide::Left, -1, -1})),
              (ThreadAnchor{QStringLiteral("a"), ThreadSide::Right, -1, -1}));

    // Every line anchor comes back as it went, over generated anchors (a fixed seed).
    std::mt19937 random(26);
    std::uniform_int_distribution<int> line(0, 5000);
    std::uniform_int_distribution<int> length(0, 40);
    const int largest = std::numeric_limits<int>::max() - 2; // the end's line is EndLine + 2
    for (int i = 0; i < 2000; ++i) {
        // Every tenth anchor starts within 40 lines of the largest one, to exercise the top of the
        // range. The others start between 0 and 5000.
        const int start = i % 10 == 0 ? largest - length(random) : line(random);
        // The sum is taken in 64 bits because a start near the top plus a length of up to 40 can
        // exceed an int. The result is then cut to the largest line.
        const int end = static_cast<int>(std::min<qint64>(qint64(start) + length(random), largest));
        // The path has no leading slash, as ToAnchor would cut it off and the anchor would not
        // come back equal. Odd numbers go to the left side, even ones to the right.
        const ThreadAnchor anchor{QStringLiteral("dir %1/f.cpp").arg(i), i % 2 ? ThreadSide::Left : ThreadSide::Right, start, end};
        // Asserted, so the first anchor that differs ends the loop instead of flooding the output.
        ASSERT_EQ(AzureDevOpsMapper::ToAnchor(AzureDevOpsMapper::ToThreadContext(anchor)), anchor);
    }
}

TEST(AzureDevOpsMapperTest, IterationsAndTheirReasons)
{
    struct Case
    {
        const char* Reason;
        IterationReason Expected;
    };
    // A reason is a list split at commas, with spaces and empty parts ignored and names matched
    // whole in any case. Push yields to a more telling reason wherever it stands: both "push,
    // forcePush" and "forcePush,push" give ForcePush. Rebase also goes before ForcePush. An
    // unrecognised part is passed over, so "retarget, create" gives Create, and Other remains only
    // when no part is known.
    const Case cases[] = {
        {"push", IterationReason::Push},         {"forcePush", IterationReason::ForcePush}, {"create", IterationReason::Create},
        {"rebase", IterationReason::Rebase},     {"push, forcePush", IterationReason::ForcePush},
        {"forcePush,push", IterationReason::ForcePush}, {"create, push", IterationReason::Create},
        {"rebase,forcePush", IterationReason::Rebase},  {"ForcePush", IterationReason::ForcePush},
        {"  rebase  ", IterationReason::Rebase}, {",,push,,", IterationReason::Push}, {"retarget", IterationReason::Other},
        {"pushed", IterationReason::Other},      {"", IterationReason::Other},           {"retarget, create", IterationReason::Create},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AzureDevOpsMapper::ToReason(QString::fromUtf8(c.Reason)), c.Expected) << c.Reason;
    EXPECT_EQ(AzureDevOpsMapper::ToReason(QString()), IterationReason::Other);

    const TimePoint created = *TimePoint::TryParse(QStringLiteral("2026-12-01T10:20:30+02:00"));
    // The three commits are source, target and common, in that order. The common one becomes the
    // merge base.
    const AdoIteration full{3, Identity("a", "Ann", nullptr), created, AdoCommitRef{QStringLiteral("s")}, AdoCommitRef{QStringLiteral("t")},
                            AdoCommitRef{QStringLiteral("c")}, QStringLiteral("push")};
    EXPECT_EQ(AzureDevOpsMapper::ToIteration(full),
              (ReviewIteration{3, QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("c"), created,
                               ReviewIdentity{QStringLiteral("a"), QStringLiteral("Ann")}, IterationReason::Push}));
    AdoIteration withoutBase = full;
    // Without a common commit the target commit stands in as the merge base, here "t".
    withoutBase.CommonRefCommit.reset();
    EXPECT_EQ(AzureDevOpsMapper::ToIteration(withoutBase).MergeBaseCommit, QStringLiteral("t"));
    // A commit record that is there but has a null id falls back in the same way.
    withoutBase.CommonRefCommit = AdoCommitRef{};
    EXPECT_EQ(AzureDevOpsMapper::ToIteration(withoutBase).MergeBaseCommit, QStringLiteral("t"));
    AdoIteration emptyBase = full;
    // An empty id is not null, so it is kept and the target commit is not used.
    emptyBase.CommonRefCommit = AdoCommitRef{QStringLiteral("")};
    EXPECT_EQ(AzureDevOpsMapper::ToIteration(emptyBase).MergeBaseCommit, QStringLiteral(""));
    // Nothing is invented for an empty iteration. Its author stays absent, where a pull request
    // would get "Unknown".
    const ReviewIteration bare = AzureDevOpsMapper::ToIteration(AdoIteration{});
    EXPECT_EQ(bare, (ReviewIteration{0, QString(), QString(), QString(), TimePoint::MinValue(), std::nullopt, IterationReason::Other}));
}

} // namespace
} // namespace velmor
