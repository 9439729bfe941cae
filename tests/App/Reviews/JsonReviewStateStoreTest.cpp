/*
 * Exercises the JSON store on a real reviews.json in a temporary folder: which entries an update
 * removes, what happens to older, newer and unreadable files, and whether several processes can
 * write at once. A typical test writes the file directly, runs one update through the store, and
 * then compares the remaining keys or the raw bytes. The file and the store share one folder, so
 * what a helper writes is what the store finds. The last test starts child processes and reads the
 * file while they write it.
 */
#include "App/Reviews/JsonReviewStateStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include "common/Await.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

QString PullRequestKey(int number)
{
    return QStringLiteral("github|https://github.com/orbesk/velmor|%1").arg(number);
}

TimePoint Day(int day)
{
    // A higher day is a later opening: Day(1) is 1'767'312'000, which is 86'400 seconds after
    // Day(0).
    return TimePoint::FromUnixSeconds(1'767'225'600 + day * 86'400);
}

ReviewState OpenedOn(std::optional<int> day)
{
    ReviewState state;
    // Without a day LastOpened stays unset, the case that pruning ranks as the oldest.
    if (day)
        state.LastOpened = Day(*day);
    return state;
}

ReviewStateChange Replace(ReviewState state)
{
    // The stored state is ignored on purpose, so whatever the file held under the key is
    // overwritten. The lambda owns a copy, which lets the change outlive the argument.
    return [state](std::optional<ReviewState>) { return state; };
}

StoredSuggestion Note(SuggestionStatus status)
{
    StoredSuggestion note;
    note.Suggestion.Id = QStringLiteral("n");
    note.Status = status;
    return note;
}

class JsonReviewStateStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Filter rules apply to the whole process, so TearDown has to clear them or later tests
        // would run with these warnings silenced.
        QLoggingCategory::setFilterRules(QStringLiteral("velmor.sharedjson.warning=false"));
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    QString Folder() const { return m_folder.path(); }
    QString FilePath() const { return m_folder.filePath(QStringLiteral("reviews.json")); }

    void WriteFile(const QByteArray& bytes) const
    {
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray FileBytes() const
    {
        QFile file(FilePath());
        // A file that cannot be opened gives empty bytes, so a comparison with expected content
        // fails instead of the helper.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList Keys()
    {
        QStringList keys;
        for (const auto& [key, state] : m_store.LoadAll())
            keys.append(key);
        return keys;
    }

    // The file with `count` pull requests opened on days 1…count, keys 1…count.
    void WritePullRequests(int count, std::optional<int> withoutOpening = std::nullopt) const
    {
        ReviewStateFile file;
        // Comparing an int with an empty optional is false, so without the second argument each
        // key i gets day i.
        for (int i = 1; i <= count; ++i)
            file.Reviews.Set(PullRequestKey(i), OpenedOn(i == withoutOpening ? std::nullopt : std::optional<int>(i)));
        WriteFile(JsonReviewStateStore::Serialize(file));
    }

    JsonReviewStateStore& Store() { return m_store; }

private:
    // The folder must be declared before the store: members are initialised in this order, and the
    // store's initialiser asks the folder for its path. Destruction runs the other way, so the
    // store goes before the directory is deleted.
    QTemporaryDir m_folder;
    JsonReviewStateStore m_store{m_folder.path()};
};

TEST_F(JsonReviewStateStoreTest, PruningKeepsTheFiveHundredMostRecentlyOpenedPullRequests)
{
    // The limit is 500 entries. Key 1 has the oldest day, so adding key 501 drops it, unless key
    // 250 has no opening time and goes first. A new key 501 without an opening time is itself the
    // oldest and goes at once. Updating key 7 leaves the count at 500, so nothing has to go.
    const struct
    {
        const char* Name;
        std::optional<int> WithoutOpening; // the key among 1…500 stored without an opening time
        int UpdatedKey;
        std::optional<int> UpdatedDay;
        std::optional<int> RemovedKey;
    } cases[] = {
        {"a new entry drops the oldest", std::nullopt, 501, 600, 1},
        {"an entry never opened counts as the oldest", 250, 501, 600, 250},
        {"updating one of five hundred drops nothing", std::nullopt, 7, 600, std::nullopt},
        {"a new entry never opened is dropped at once", std::nullopt, 501, std::nullopt, 501},
    };
    for (const auto& row : cases) {
        // Writing the file anew for each row keeps the removals of one row out of the next.
        WritePullRequests(500, row.WithoutOpening);
        const ReviewState updated = OpenedOn(row.UpdatedDay).WithViewed(QStringLiteral("a"), QStringLiteral("b"), true);

        // The caller gets the changed state back even in the last row, where pruning does not keep
        // the entry.
        EXPECT_EQ(test::Await(Store().Update(PullRequestKey(row.UpdatedKey), Replace(updated))), updated) << row.Name;

        const QStringList keys = Keys();
        EXPECT_EQ(keys.size(), 500) << row.Name;
        if (row.RemovedKey) {
            EXPECT_FALSE(keys.contains(PullRequestKey(*row.RemovedKey))) << row.Name;
        }
    }
}

TEST_F(JsonReviewStateStoreTest, ALocalEntryWhoseFolderIsGoneIsDroppedUnlessItHoldsAnOpenNote)
{
    // Of the four folders named below, this is the one that exists on disk.
    ASSERT_TRUE(QDir(Folder()).mkpath(QStringLiteral("kept")));
    const QString kept = Folder() + QStringLiteral("/kept");
    const QString gone = Folder() + QStringLiteral("/gone");
    const QString goneWithOpenNote = Folder() + QStringLiteral("/gone-open");
    const QString goneWithDismissedNote = Folder() + QStringLiteral("/gone-dismissed");
    ReviewState withOpenNote;
    // The open note comes second, so a check of the first note alone would wrongly drop the entry.
    withOpenNote.Suggestions = {Note(SuggestionStatus::Dismissed), Note(SuggestionStatus::Open)};
    ReviewState withDismissedNote;
    withDismissedNote.Suggestions = {Note(SuggestionStatus::Dismissed)};
    ReviewStateFile file;
    file.Reviews.Set(IReviewStateStore::LocalKey(kept), ReviewState());
    file.Reviews.Set(IReviewStateStore::LocalKey(gone), ReviewState());
    file.Reviews.Set(IReviewStateStore::LocalKey(goneWithOpenNote), withOpenNote);
    file.Reviews.Set(IReviewStateStore::LocalKey(goneWithDismissedNote), withDismissedNote);
    WriteFile(JsonReviewStateStore::Serialize(file));

    // The update concerns an unrelated pull request: clearing out local entries is a side effect
    // of updating any key here.
    test::Await(Store().Update(PullRequestKey(1), Replace(OpenedOn(1))));

    EXPECT_EQ(Keys(), (QStringList{IReviewStateStore::LocalKey(kept), IReviewStateStore::LocalKey(goneWithOpenNote), PullRequestKey(1)}));
}

TEST_F(JsonReviewStateStoreTest, AFileOfANewerVersionIsReadAsFarAsKnownAndNeverRewritten)
{
    // The member "since2" is unknown to this version and would be lost by a rewrite, which is why
    // the bytes are compared exactly at the end.
    const QByteArray newer = R"({"version": 2, "reviews": {"github|https://github.com/orbesk/velmor|1": {"title": "T", "since2": true}}})";
    WriteFile(newer);

    // Starts as true so that the check below proves that the update itself reported false.
    bool written = true;
    const ReviewState result = test::Await(Store().Update(PullRequestKey(1), [](std::optional<ReviewState> stored) {
        return stored.value_or(ReviewState()).WithViewed(QStringLiteral("a"), QStringLiteral("b"), true);
    }, &written));

    EXPECT_FALSE(written);
    // The change still ran on the stored title and its result came back, although nothing was
    // written.
    EXPECT_EQ(result.Title, QStringLiteral("T"));
    EXPECT_TRUE(result.Viewed.Contains(QStringLiteral("a")));
    EXPECT_EQ(FileBytes(), newer);
    EXPECT_EQ(Store().LoadAll().Find(PullRequestKey(1))->Title, QStringLiteral("T"));
}

TEST_F(JsonReviewStateStoreTest, TheOlderLayoutIsUpgradedByTheNextUpdate)
{
    // In the older layout the review keys stand directly at the root, with no version and no
    // "reviews" member.
    WriteFile(R"({"github|https://github.com/orbesk/velmor|1": {"title": "Old"}})");
    EXPECT_EQ(Store().LoadAll().Find(PullRequestKey(1))->Title, QStringLiteral("Old"));

    test::Await(Store().Update(PullRequestKey(2), Replace(OpenedOn(2))));

    // The raw file is parsed here, since the store reads both layouts and would not show which one
    // was written.
    const Json root = ParseJson(FileBytes());
    EXPECT_EQ(root["version"], 1);
    EXPECT_EQ(root["reviews"][PullRequestKey(1).toStdString()]["title"], "Old");
    EXPECT_TRUE(root["reviews"].contains(PullRequestKey(2).toStdString()));
}

TEST_F(JsonReviewStateStoreTest, AnUnreadableFileIsKeptAsideAndReplaced)
{
    // The JSON breaks off in the middle. Loading treats that as no reviews, and the next update
    // moves on with a new file while the old bytes stay readable in the copy.
    WriteFile("{\"version\": 1, \"reviews\": {");
    EXPECT_TRUE(Store().LoadAll().IsEmpty());

    test::Await(Store().Update(PullRequestKey(1), Replace(OpenedOn(1))));

    QFile copy(FilePath() + QStringLiteral(".unreadable"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("{\"version\": 1, \"reviews\": {"));
    EXPECT_EQ(Keys(), QStringList{PullRequestKey(1)});
}

TEST_F(JsonReviewStateStoreTest, FourProcessesUpdatingOneReviewLoseNoUpdateAndNeverLeaveAPartialFile)
{
    // Four children with 200 paths each make 800 distinct paths, from p0/file0 to p3/file199. As
    // no path repeats, a lost update shows up as a lower count.
    constexpr int processes = 4;
    constexpr int updatesPerProcess = 200;
    const QString key = PullRequestKey(1);
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < processes; ++p) {
        QStringList arguments{QStringLiteral("state-update"), QStringLiteral("--dir"), Folder(), key};
        for (int i = 0; i < updatesPerProcess; ++i)
            arguments << QStringLiteral("--viewed") << QStringLiteral("p%1/file%2").arg(p).arg(i);
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(QStringLiteral(VELMOR_PROBE_PATH), arguments);
    }

    // Read the file over and over while the children write it: every read sees a whole file.
    SharedJsonFile<ReviewStateFile> observer(FilePath(), JsonReviewStateStore::Parse, JsonReviewStateStore::Serialize, 1);
    const QDeadlineTimer giveUp(std::chrono::minutes(3));
    // A child that is still starting counts as running too, so the loop does not end before the
    // children have begun.
    auto running = [&children] {
        return std::any_of(children.begin(), children.end(), [](const auto& child) { return child->state() != QProcess::NotRunning; });
    };
    int reads = 0;
    while (running() && !giveUp.hasExpired()) {
        // Missing is accepted because the first reads may come before any child has written. Any
        // other state would mean that a read met a partial file or failed.
        const SharedJsonFileState state = observer.TryRead().State;
        ASSERT_TRUE(state == SharedJsonFileState::Readable || state == SharedJsonFileState::Missing) << EnumName(state).toStdString();
        ++reads;
        // No event loop runs here, so these short waits are what lets QProcess notice that a child
        // has ended. Without them state() would not change and the loop would last until the
        // deadline.
        for (const auto& child : children)
            child->waitForFinished(1);
    }
    for (const auto& child : children) {
        // The state is checked first because waitForFinished returns false for a process that has
        // already finished.
        ASSERT_TRUE(child->state() == QProcess::NotRunning || child->waitForFinished(60000));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
        // Every update took the lock file in time.
        EXPECT_EQ(child->readAllStandardError(), QByteArray());
    }

    EXPECT_GT(reads, 0);
    EXPECT_EQ(Store().LoadAll().Find(key)->Viewed.Count(), processes * updatesPerProcess);
    // Hidden files are listed as well, so a lock or temporary file left behind would fail the
    // test.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("reviews.json")});
}

} // namespace
} // namespace velmor
