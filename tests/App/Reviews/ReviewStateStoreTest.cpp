/*
 * Checks the keys under which reviews are stored, the rule for keeping local snapshots, and the
 * behaviour that the JSON store and the in-memory store have in common. The keys come first
 * because the stores find entries by them: two spellings of one address or folder must lead to the
 * same entry. The shared tests are a typed suite, so each body runs once per store type and
 * reaches the store through the interface. Changes are passed as functions from the stored state,
 * if there is one, to the new state.
 */
#include "App/Reviews/InMemoryReviewStateStore.h"
#include "App/Reviews/JsonReviewStateStore.h"

#include "Foundation/ArgumentException.h"

#include <QDir>
#include <QTemporaryDir>

#include "common/Await.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

PullRequestRef PullRequest(const QString& webUrl, int number, const QString& providerId = QStringLiteral("github"))
{
    return PullRequestRef{RepositoryRef{providerId, QUrl(webUrl), QStringLiteral("orbesk"), std::nullopt, QStringLiteral("velmor")}, number};
}

TimePoint DayAt(int day)
{
    return TimePoint::FromUnixSeconds(1'767'225'600 + day * 86'400);
}

ReviewStateChange SetBy(std::function<void(ReviewState&)> mutate)
{
    // Turns a function that edits a state in place into a change that returns a new one, starting
    // from the empty state when nothing is stored.
    return [mutate](std::optional<ReviewState> stored) {
        ReviewState state = stored ? std::move(*stored) : ReviewState::Empty();
        mutate(state);
        return state;
    };
}

ReviewStateChange ChangeOpenedOn(int day)
{
    return SetBy([day](ReviewState& state) { state.LastOpened = DayAt(day); });
}

TEST(ReviewStateKeyTest, APullRequestKeyHoldsTheCanonicalAddress)
{
    // Addresses that differ in form must give one key. Scheme and host become lower case, the
    // default port 443 goes while 8443 stays, an empty path becomes "/", and a space becomes %20.
    // Dot segments are resolved, so /a/./b/../velmor ends up as /a/velmor.
    const struct
    {
        PullRequestRef PullRequest;
        const char* Key;
    } cases[] = {
        {PullRequest(QStringLiteral("https://github.com/orbesk/velmor"), 42), "github|https://github.com/orbesk/velmor|42"},
        {PullRequest(QStringLiteral("HTTPS://GitHub.COM/orbesk/velmor"), 42), "github|https://github.com/orbesk/velmor|42"},
        {PullRequest(QStringLiteral("https://github.com:443/orbesk/velmor"), 42), "github|https://github.com/orbesk/velmor|42"},
        {PullRequest(QStringLiteral("https://example.com"), 1), "github|https://example.com/|1"},
        {PullRequest(QStringLiteral("https://git.example.com:8443/a/./b/../velmor"), 1), "github|https://git.example.com:8443/a/velmor|1"},
        {PullRequest(QStringLiteral("https://dev.azure.com/orbesk/Big Project/_git/velmor"), 7, QStringLiteral("azure-devops")),
         "azure-devops|https://dev.azure.com/orbesk/Big%20Project/_git/velmor|7"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IReviewStateStore::Key(row.PullRequest), QString::fromUtf8(row.Key));
}

TEST(ReviewStateKeyTest, ALocalKeyHoldsTheAbsoluteNormalisedPathWithItsCase)
{
    // The trailing slash is dropped here, but the root folder below keeps its slash since nothing
    // else would be left.
    EXPECT_EQ(IReviewStateStore::LocalKey(QStringLiteral("/srv/Code/velmor/")), QStringLiteral("local|/srv/Code/velmor"));
    EXPECT_EQ(IReviewStateStore::LocalKey(QStringLiteral("/srv/code/../Code/./velmor")), QStringLiteral("local|/srv/Code/velmor"));
    EXPECT_EQ(IReviewStateStore::LocalKey(QStringLiteral("/")), QStringLiteral("local|/"));
    // A relative path is resolved against the current directory, so its key depends on where the
    // process runs.
    EXPECT_EQ(IReviewStateStore::LocalKey(QStringLiteral("velmor")), QStringLiteral("local|") + QDir::current().filePath(QStringLiteral("velmor")));
    // Linux tells folders apart by case, so they keep separate states.
    EXPECT_NE(IReviewStateStore::LocalKey(QStringLiteral("/srv/code")), IReviewStateStore::LocalKey(QStringLiteral("/srv/Code")));
    try {
        // An empty path is refused; resolved like other relative paths, it would stand for the
        // current directory.
        IReviewStateStore::LocalKey(QString());
        FAIL() << "No failure for an empty folder path.";
    } catch (const ArgumentException& failure) {
        EXPECT_EQ(failure.ParamName(), QStringLiteral("folder"));
    }
}

TEST(ReviewStateKeyTest, WithSnapshotKeepsTheLastFiveDistinctSnapshotsOldestFirst)
{
    auto ids = [](const std::vector<LocalSnapshot>& snapshots) {
        QStringList list;
        for (const LocalSnapshot& snapshot : snapshots)
            list.append(snapshot.Id);
        return list.join(QLatin1Char(' '));
    };
    std::vector<LocalSnapshot> snapshots;
    // Five snapshots fill the list exactly, so the next new id has to push one out.
    for (const char* id : {"a", "b", "c", "d", "e"})
        snapshots = IReviewStateStore::WithSnapshot(snapshots, {QString::fromLatin1(id), {}});
    EXPECT_EQ(ids(snapshots), QStringLiteral("a b c d e"));
    // The id b is already known, so it moves to the end and nothing is dropped.
    EXPECT_EQ(ids(IReviewStateStore::WithSnapshot(snapshots, {QStringLiteral("b"), {}})), QStringLiteral("a c d e b"));
    // The call starts again from a to e, because the one before returned a new list and left its
    // argument as it was. The new id f pushes out a, the oldest.
    EXPECT_EQ(ids(IReviewStateStore::WithSnapshot(snapshots, {QStringLiteral("f"), {}})), QStringLiteral("b c d e f"));
}

// The behaviours that every store shares, run against each of them.
template <typename Store>
class ReviewStateStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The JSON store needs a folder, while the other is built without arguments. With if
        // constexpr the branch that does not apply is not instantiated, so neither type has to
        // support both forms.
        if constexpr (std::is_same_v<Store, JsonReviewStateStore>)
            m_store = std::make_unique<JsonReviewStateStore>(m_folder.path());
        else
            m_store = std::make_unique<Store>();
    }

    // The underscore keeps the name apart from the template parameter Store, which a member may
    // not redeclare.
    IReviewStateStore& Store_() { return *m_store; }
    QString Folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<IReviewStateStore> m_store;
};

using Stores = testing::Types<JsonReviewStateStore, InMemoryReviewStateStore>;
class StoreNames
{
public:
    // The names replace the plain index in the test output. A further store type needs its own
    // case here, as anything but the JSON store is called "InMemory".
    template <typename T>
    static std::string GetName(int) { return std::is_same_v<T, JsonReviewStateStore> ? "Json" : "InMemory"; }
};
TYPED_TEST_SUITE(ReviewStateStoreTest, Stores, StoreNames);

TYPED_TEST(ReviewStateStoreTest, AnUpdateStoresTheChangeUnderThePullRequestsKey)
{
    // The base class depends on the type parameter, so its members are found only through this->.
    IReviewStateStore& store = this->Store_();
    const PullRequestRef pullRequest = PullRequest(QStringLiteral("https://github.com/orbesk/velmor"), 42);
    EXPECT_EQ(store.Load(pullRequest), ReviewState::Empty());

    bool sawNone = false;
    bool written = false;
    const ReviewState stored = test::Await(store.Update(pullRequest, [&sawNone](std::optional<ReviewState> current) {
        // The change must receive an empty optional for an unknown key and not an empty state.
        // Otherwise it could not tell a new review from a stored one without content.
        sawNone = !current;
        return ReviewState::Empty().WithViewed(QStringLiteral("a.txt"), QStringLiteral("b1"), true);
    }, &written));

    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(written);
    EXPECT_EQ(store.Load(pullRequest), stored);
    // Another spelling of the same address finds the entry, whereas a different number below does
    // not.
    EXPECT_EQ(store.Load(PullRequest(QStringLiteral("HTTPS://GITHUB.COM/orbesk/velmor"), 42)), stored);
    EXPECT_EQ(store.Load(PullRequest(QStringLiteral("https://github.com/orbesk/velmor"), 43)), ReviewState::Empty());
    EXPECT_EQ(store.LoadAll().Count(), 1);
}

TYPED_TEST(ReviewStateStoreTest, UpdateLocalKeepsTheStoredSnapshotsWhateverTheChangeReturns)
{
    IReviewStateStore& store = this->Store_();
    const QString folder = this->Folder();
    // The snapshot is added with a trailing slash and read back without one, so both forms must
    // lead to the same key.
    test::Await(store.AddLocalSnapshot(folder + QStringLiteral("/"), {QStringLiteral("s1"), {}}));

    const ReviewState result = test::Await(store.UpdateLocal(folder, [](std::optional<ReviewState> current) {
        ReviewState state = current.value_or(ReviewState::Empty()).WithViewed(QStringLiteral("a"), QStringLiteral("b"), true);
        // The change tries to replace the snapshots. The store puts back the stored list with s1
        // and keeps the rest of the change, such as the viewed mark.
        state.LocalSnapshots = {{QStringLiteral("other"), {}}};
        return state;
    }));

    ASSERT_EQ(result.LocalSnapshots.size(), 1u);
    EXPECT_EQ(result.LocalSnapshots[0].Id, QStringLiteral("s1"));
    EXPECT_EQ(store.LoadLocal(folder), result);
    EXPECT_TRUE(result.Viewed.Contains(QStringLiteral("a")));
}

TYPED_TEST(ReviewStateStoreTest, AddLocalSnapshotMovesAKnownIdToTheEndAndDropsTheOldestOfSix)
{
    IReviewStateStore& store = this->Store_();
    const QString folder = this->Folder();
    // After a, b, c the second a gives b c a. Adding d and e makes b c a d e, and f would be the
    // sixth, so b goes and c a d e f remains.
    for (const char* id : {"a", "b", "c", "a", "d", "e", "f"})
        test::Await(store.AddLocalSnapshot(folder, {QString::fromLatin1(id), {{QStringLiteral("x"), LocalAnchor{std::nullopt, QStringLiteral("r")}}}}));

    QStringList ids;
    for (const LocalSnapshot& snapshot : store.LoadLocal(folder).LocalSnapshots)
        ids.append(snapshot.Id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")}));
}

TYPED_TEST(ReviewStateStoreTest, RecentlyOpenedGivesTheNewestStatesWithAnOpeningTime)
{
    IReviewStateStore& store = this->Store_();
    // Pull requests 1 to 4 are opened on days 3, 1, 4 and 2, so the order in which they are stored
    // differs from the order of opening.
    const int days[] = {3, 1, 4, 2};
    for (int i = 0; i < 4; ++i)
        test::Await(store.Update(PullRequest(QStringLiteral("https://github.com/orbesk/velmor"), i + 1), ChangeOpenedOn(days[i])));
    // This fifth entry has no opening time and must not be returned, which is why asking for 10
    // gives 4 below.
    test::Await(store.UpdateLocal(this->Folder(), SetBy([](ReviewState& state) { state.Title = QStringLiteral("never opened"); })));

    std::vector<TimePoint> opened;
    for (const ReviewState& state : store.RecentlyOpened(3))
        opened.push_back(*state.LastOpened);
    EXPECT_EQ(opened, (std::vector<TimePoint>{DayAt(4), DayAt(3), DayAt(2)}));
    EXPECT_TRUE(store.RecentlyOpened(0).empty());
    EXPECT_EQ(store.RecentlyOpened(10).size(), 4u);
}

} // namespace
} // namespace velmor
