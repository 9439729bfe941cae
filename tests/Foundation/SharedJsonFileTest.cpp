/*
 * Checks how SharedJsonFile<Json> reads and replaces one JSON file that several threads and
 * processes share, on a real temporary folder. Read and TryRead tell missing, unreadable, newer
 * and unavailable files apart; Update hands the current value to a change function, returns the
 * changed value and says through `written` whether it reached the disk. The tests compare the
 * file's bytes with the returned value and then look for leftover lock, temporary or copy files.
 * Where two updates could meet, an in-process lock keeps the users of one instance apart and a
 * lock file keeps instances and processes apart.
 */
#include "Foundation/SharedJsonFile.h"

#include "Foundation/LockFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include "common/Await.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <numeric>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmor {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Overwrites the file in place, so an existing file keeps its mode; an ASSERT in this helper ends
// only the helper, not the test that called it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// lstat looks at the link itself, not its target. The mask 07777 drops the file type bits, so a
// regular file of mode 0600 gives 0600; a failed call gives 0.
unsigned ModeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool IsLink(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Collects the warnings of the shared JSON file's category while it lives.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        // The list is static because a message handler is a plain function pointer and its lambda
        // can capture nothing; it therefore has to be emptied for each recorder.
        Messages().clear();
        // The fixture switches this category's warnings off in SetUp, so a recorder has to be
        // created after that; its destructor switches them off again.
        QLoggingCategory::setFilterRules(QStringLiteral("velmor.sharedjson.warning=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
            if (QByteArrayView(context.category) == "velmor.sharedjson")
                Messages().append(message);
        });
    }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("velmor.sharedjson.warning=false"));
    }
    static QStringList& Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

// The stored type of these tests is a JSON value; content holding a "fail" member stands
// for content that parses as JSON but not as the stored type.
std::optional<Json> ParseValue(const QByteArray& bytes)
{
    Json value = ParseJson(bytes);
    if (value.is_null())
        return std::nullopt;
    if (value.contains("fail"))
        FailJson(QStringLiteral("This content is not a stored value."));
    return value;
}

class SharedJsonFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Dropped writes are logged as warnings; these tests cause them on purpose.
        QLoggingCategory::setFilterRules(QStringLiteral("velmor.sharedjson.warning=false"));
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    // SetUp does not create this folder, so the first Update has to; tests that need it earlier
    // make it themselves.
    QString Folder() const { return m_folder.path() + QStringLiteral("/data"); }
    QString Path() const { return Folder() + QStringLiteral("/state.json"); }

    SharedJsonFile<Json> MakeFile(const QString& path) const
    {
        // The last argument is the version this reader knows: content with version 2 or 3 counts
        // as newer and is not replaced.
        return SharedJsonFile<Json>(path, ParseValue, WriteJson, 1);
    }

    // Files in the data folder other than the target.
    QStringList SideFiles() const
    {
        // Hidden entries and folders are listed too, so a forgotten lock file, temporary file or
        // planted folder cannot go unnoticed.
        QStringList names = QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral("state.json"));
        return names;
    }

    // Appends `item` to the "items" array of the stored value.
    static Json Append(std::optional<Json> current, int item)
    {
        // Without a current value the change starts from version 1 and no items: none with item 1
        // gives [1], and [1] with item 2 gives [1, 2].
        Json value = current.value_or(Json{{"version", 1}, {"items", Json::array()}});
        value["items"].push_back(item);
        return value;
    }

    QTemporaryDir m_folder;
};

TEST_F(SharedJsonFileTest, AMissingFileReadsAsNoneAndAnUpdateCreatesItsFolderAndTheFile)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_FALSE(file.Read());
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Missing);

    bool written = false;
    // Starts with a value, so that an empty `seen` afterwards proves that the change function ran
    // and was given nothing. `written` likewise starts as the opposite of what is expected, here
    // and in the tests below.
    std::optional<Json> seen = Json("not called");
    const Json result = test::Await(file.Update([&seen](std::optional<Json> current) {
        seen = current;
        return Json{{"version", 1}, {"text", "x"}};
    }, &written));

    EXPECT_FALSE(seen.has_value());
    EXPECT_TRUE(written);
    EXPECT_EQ(result, (Json{{"version", 1}, {"text", "x"}}));
    EXPECT_EQ(ReadAll(Path()), WriteJson(result));
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Readable);
    EXPECT_TRUE(SideFiles().isEmpty()) << SideFiles().join(QLatin1Char(' ')).toStdString();
}

struct UnreadableCase
{
    const char* Name;
    QByteArray Content;
};

class SharedJsonFileUnreadableTest : public SharedJsonFileTest, public testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(SharedJsonFileUnreadableTest, IsReadAsNoneAndCopiedAsideBeforeAnUpdateReplacesIt)
{
    WriteAll(Path(), GetParam().Content);
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_FALSE(file.Read());
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Unreadable);

    bool written = false;
    const Json result = test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written));

    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(file.UnreadableCopyPath()), GetParam().Content);
    EXPECT_EQ(ReadAll(Path()), WriteJson(result));
    // The change was given no value and started from the default, so nothing of the old content is
    // in the new file; it survives only in the copy.
    EXPECT_EQ(result["items"], Json::array({1}));
    EXPECT_EQ(SideFiles(), QStringList{QStringLiteral("state.json.unreadable")});
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SharedJsonFileUnreadableTest,
    testing::Values(UnreadableCase{"AnEmptyFile", ""},
                    UnreadableCase{"MalformedJson", "{\"version\": 1, \"items\": ["},
                    UnreadableCase{"JsonWithAComment", "{\"version\": 1 /* one */}"},
                    UnreadableCase{"JsonWithATrailingComma", "{\"version\": 1,}"},
                    UnreadableCase{"JsonNullThatParsesToNothing", "null"},
                    UnreadableCase{"JsonThatTheParseFunctionRejects", "{\"version\": 1, \"fail\": true}"}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.Name); });

TEST(SharedJsonFileVersionTest, OnlyATopLevelWhole32BitNumberNamedVersionCounts)
{
    // 0 stands for no usable version. 2147483647 is the largest 32-bit value and is kept;
    // 2147483648 is one more and gives 0. The name is case-sensitive and counts only at the top
    // level, and an unclosed object gives 0 even though its version is complete.
    const struct
    {
        const char* Content;
        int Version;
    } cases[] = {
        {R"({"version": 1})", 1},
        {R"({"items": [], "version": 7})", 7},
        {R"({"version": -3})", -3},
        {R"({"version": 2147483647})", 2147483647},
        {R"({"version": 2147483648})", 0},
        {R"({"version": "1"})", 0},
        {R"({"version": 1.5})", 0},
        {R"({"version": null})", 0},
        {R"({"Version": 2})", 0},
        {R"({"nested": {"version": 2}})", 0},
        {R"([{"version": 2}])", 0},
        {R"({"version": 2)", 0},
        {"", 0},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SharedJsonFileBase::VersionOf(row.Content), row.Version) << row.Content;
}

TEST_F(SharedJsonFileTest, AFileOfANewerVersionIsReadButNeverReplaced)
{
    // Version 2 is above the 1 that MakeFile passes. The content still parses, so it is read and
    // changed, and the caller gets [5, 6], but the disk keeps [5].
    const QByteArray newer = R"({"version": 2, "items": [5]})";
    WriteAll(Path(), newer);
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_EQ(file.Read(), ParseJson(newer));
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Newer);

    bool written = true;
    const Json result = test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 6); }, &written));

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({5, 6}));
    EXPECT_EQ(ReadAll(Path()), newer);
    EXPECT_TRUE(SideFiles().isEmpty());
}

TEST_F(SharedJsonFileTest, ANewerFileThatDoesNotParseIsNeitherReadNorReplaced)
{
    // The "fail" member makes the parse fail, but the version alone decides: the state is Newer,
    // not Unreadable, and so no copy is put aside and nothing is replaced.
    const QByteArray newer = R"({"version": 3, "fail": true})";
    WriteAll(Path(), newer);
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_FALSE(file.Read());
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Newer);

    bool written = true;
    bool sawNone = false;
    test::Await(file.Update([&sawNone](std::optional<Json> current) {
        sawNone = !current;
        return Append(std::move(current), 1);
    }, &written));

    EXPECT_TRUE(sawNone);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(Path()), newer);
    EXPECT_TRUE(SideFiles().isEmpty());
}

TEST_F(SharedJsonFileTest, AFileThatCannotBeReadIsUnavailableAndNotReplaced)
{
    // A folder where the file should be: opening succeeds, reading fails.
    ASSERT_TRUE(QDir().mkpath(Path()));
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Unavailable);

    bool written = true;
    const Json result = test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written));

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({1}));
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    EXPECT_TRUE(SideFiles().isEmpty());
}

TEST_F(SharedJsonFileTest, AFolderThatCannotBeCreatedStillGivesTheChangedValueWithoutWriting)
{
    // A plain file stands where a parent folder is needed, so no folder can be made below it.
    // Reading only finds nothing there, which is why the state is Missing and not Unavailable.
    WriteAll(Folder() + QStringLiteral("/plain"), "a file, not a folder");
    SharedJsonFile<Json> file = MakeFile(Folder() + QStringLiteral("/plain/inner/state.json"));
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Missing);

    bool written = true;
    const Json result = test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written));

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({1}));
}

TEST_F(SharedJsonFileTest, AFailingWriteKeepsTheOldContentAndLeavesNoTemporaryFile)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }));
    const QByteArray before = ReadAll(Path());
    // A folder in the temporary file's place makes writing it fail.
    ASSERT_TRUE(QDir().mkpath(file.TemporaryPath()));

    bool written = true;
    const Json result = test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); }, &written));

    EXPECT_FALSE(written);
    // The change still ran on the stored [1], so the caller gets [1, 2] while the file stays at
    // [1].
    EXPECT_EQ(result["items"], Json::array({1, 2}));
    EXPECT_EQ(ReadAll(Path()), before);
    // The planted folder goes first, so that what SideFiles finds can only be something Update
    // left behind.
    ASSERT_TRUE(QDir(file.TemporaryPath()).removeRecursively());
    EXPECT_TRUE(SideFiles().isEmpty());
}

TEST_F(SharedJsonFileTest, AFailingChangeReachesTheCallerAndReleasesBothLocks)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }));
    const QByteArray before = ReadAll(Path());

    // The lambda only throws, so its return type has to be spelled out; it would otherwise be
    // deduced as void and not fit the change function.
    EXPECT_THROW(test::Await(file.Update([](std::optional<Json>) -> Json { throw std::runtime_error("change failed"); })), std::runtime_error);

    EXPECT_EQ(ReadAll(Path()), before);
    EXPECT_TRUE(SideFiles().isEmpty());
    // Another thread can take the in-process lock again.
    auto other = std::async(std::launch::async, [&file] {
        return test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); }));
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(other.get()["items"], Json::array({1, 2}));
}

TEST_F(SharedJsonFileTest, AChangeFunctionMayReadTheSameFile)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }));
    const Json result = test::Await(file.Update([&file](std::optional<Json> current) {
        // The update holds its locks while the change runs, so Read must not wait for them. The
        // new content is not yet in place: both sides are [1].
        EXPECT_EQ(file.Read(), current);
        return Append(std::move(current), 2);
    }));
    EXPECT_EQ(result["items"], Json::array({1, 2}));
}

TEST_F(SharedJsonFileTest, UpdatesFromSeveralThreadsAreNeverLost)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    constexpr int threads = 4;
    constexpr int updatesPerThread = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&file, t] {
            // Thread t adds the items t * 25 to t * 25 + 24, so four threads add 0 to 99 without a
            // repeat. An update that overwrote another's would leave a number out of the sorted
            // list.
            for (int i = 0; i < updatesPerThread; ++i)
                test::Await(file.Update([item = t * updatesPerThread + i](std::optional<Json> current) { return Append(std::move(current), item); }));
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    std::vector<int> items = file.Read().value()["items"].get<std::vector<int>>();
    std::sort(items.begin(), items.end());
    std::vector<int> expected(threads * updatesPerThread);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(items, expected);
}

TEST_F(SharedJsonFileTest, TheParseTheChangeAndTheSerialisationRunOnThePoolWhileTheCallingThreadGoesOn)
{
    WriteAll(Path(), R"({"version": 1, "items": [1]})");
    const std::thread::id caller = std::this_thread::get_id();
    // Both flags start as true, so a function that is never called fails the test just as one that
    // runs on the calling thread does.
    std::atomic<bool> parsedHere = true;
    std::atomic<bool> serialisedHere = true;
    SharedJsonFile<Json> file(
        Path(),
        [&](const QByteArray& bytes) {
            parsedHere = std::this_thread::get_id() == caller;
            return ParseValue(bytes);
        },
        [&](const Json& value) {
            serialisedHere = std::this_thread::get_id() == caller;
            return WriteJson(value);
        },
        1);
    // The change asks the calling thread's event loop to run something and waits for it:
    // that only happens if the calling thread is free while the change runs.
    QObject callerContext;
    bool changedHere = true;
    bool callerWasFree = false;
    SharedJsonFile<Json>::ChangeFunction change = [&](std::optional<Json> current) {
        changedHere = std::this_thread::get_id() == caller;
        std::promise<void> turned;
        std::future<void> loopTurned = turned.get_future();
        // callerContext belongs to the calling thread, so the queued call runs only when that
        // thread's event loop turns. The worker waits up to ten seconds for it; if Update blocked
        // the caller, the wait would run out.
        QMetaObject::invokeMethod(&callerContext, [&turned] { turned.set_value(); }, Qt::QueuedConnection);
        callerWasFree = loopTurned.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!callerWasFree) {
            // Leave nothing behind that the posted call could reach.
            QCoreApplication::removePostedEvents(&callerContext);
        }
        return Append(std::move(current), 2);
    };

    bool written = false;
    const Json result = test::Await(file.Update(std::move(change), &written));

    EXPECT_TRUE(callerWasFree);
    EXPECT_FALSE(parsedHere);
    EXPECT_FALSE(changedHere);
    EXPECT_FALSE(serialisedHere);
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(Path()), WriteJson(result));
    EXPECT_EQ(result["items"], Json::array({1, 2}));
}

// Starts one update per item at once on the calling thread and waits for them all.
QCoro::Task<> UpdateAtOnce(std::vector<SharedJsonFile<Json>*> files, std::vector<int> items, std::atomic<int>& changing,
                           std::atomic<int>& overlaps)
{
    // A QCoro task starts running as soon as it is created, so the loop below sets off the updates
    // before the first is awaited. They keep references to the two counters, which must live until
    // the last one has ended.
    std::vector<QCoro::Task<Json>> running;
    for (size_t i = 0; i < items.size(); ++i) {
        SharedJsonFile<Json>::ChangeFunction change = [item = items[i], &changing, &overlaps](std::optional<Json> current) {
            // If another change is still running, the increment gives 2 and counts as an overlap;
            // with the locks working it gives 1 each time.
            if (++changing > 1)
                ++overlaps;
            Json value = current.value_or(Json{{"version", 1}, {"items", Json::array()}});
            value["items"].push_back(item);
            --changing;
            return value;
        };
        // Files are used in turn: with two files and four items, the first file gets items 1 and 3
        // of the list and the second gets 2 and 4.
        running.push_back(files[i % files.size()]->Update(std::move(change)));
    }
    for (QCoro::Task<Json>& task : running)
        co_await task;
}

TEST_F(SharedJsonFileTest, UpdatesStartedAtOnceByCoroutinesOnSeveralThreadsAreNeverLostAndChangeOneAtATime)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    std::atomic<int> changing = 0;
    std::atomic<int> overlaps = 0;
    constexpr int threads = 3;
    constexpr int coroutines = 8;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<int> items(coroutines);
            std::iota(items.begin(), items.end(), t * coroutines);
            test::Await(UpdateAtOnce({&file}, items, changing, overlaps));
        });
    }
    std::vector<int> mine(coroutines);
    // The workers take 0 to 23 and this thread takes 24 to 31, which makes 32 different items for
    // (3 + 1) * 8 updates.
    std::iota(mine.begin(), mine.end(), threads * coroutines);
    test::Await(UpdateAtOnce({&file}, mine, changing, overlaps));
    for (std::thread& worker : workers)
        worker.join();

    std::vector<int> items = file.Read().value()["items"].get<std::vector<int>>();
    std::sort(items.begin(), items.end());
    std::vector<int> expected((threads + 1) * coroutines);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(items, expected);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST_F(SharedJsonFileTest, TwoInstancesOfOneFileUpdatingAtOnceOnOneThreadWaitForEachOthersLockFile)
{
    // Each instance has its own in-process lock, so only the lock file keeps them apart;
    // waiting for it must leave the thread free for the holder to finish.
    SharedJsonFile<Json> first = MakeFile(Path());
    SharedJsonFile<Json> second = MakeFile(Path());
    // Dropped writes are logged as warnings, so an empty list at the end shows that neither
    // instance gave one up.
    const WarningRecorder warnings;
    std::atomic<int> changing = 0;
    std::atomic<int> overlaps = 0;

    test::Await(UpdateAtOnce({&first, &second}, {1, 2, 3, 4}, changing, overlaps));

    std::vector<int> items = first.Read().value()["items"].get<std::vector<int>>();
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_TRUE(WarningRecorder::Messages().isEmpty()) << WarningRecorder::Messages().join(QLatin1Char(' ')).toStdString();
}

// A velmor-probe child that holds the lock file of `path` until it is killed.
class LockHolder
{
public:
    explicit LockHolder(const QString& path)
    {
        m_process.start(QStringLiteral(VELMOR_PROBE_PATH), {QStringLiteral("json-lock"), QStringLiteral("--hold"), QStringLiteral("600"), path});
        // Waits up to 30 seconds for the probe's first output. Without it the line is empty,
        // m_locked is false, and the test stops at its ASSERT.
        m_process.waitForReadyRead(30000);
        m_locked = m_process.readLine().startsWith("Locked ");
    }
    ~LockHolder() { Kill(); }

    bool Locked() const { return m_locked; }
    void Kill()
    {
        // QProcess::kill sends SIGKILL, so the probe cannot tidy up and its lock file stays on the
        // disk. The state check lets the destructor call this again after a test has done so.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

private:
    QProcess m_process;
    bool m_locked = false;
};

TEST_F(SharedJsonFileTest, ALockFileHeldByAnotherProcessDelaysTheUpdateButDoesNotStopIt)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }));
    LockHolder holder(Path());
    ASSERT_TRUE(holder.Locked());

    bool written = false;
    const auto started = std::chrono::steady_clock::now();
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); }, &written));
    const auto waited = std::chrono::steady_clock::now() - started;

    // The update waits for the full timeout and then writes without the lock, so `waited` cannot
    // be shorter. The steady clock keeps changes of the system time out of the measurement.
    EXPECT_GE(waited, SharedJsonFileBase::LockTimeout);
    EXPECT_TRUE(written);
    EXPECT_EQ(file.Read().value()["items"], Json::array({1, 2}));
    // The holder's lock file is the holder's to remove.
    EXPECT_TRUE(QFileInfo::exists(file.LockPath()));
}

TEST_F(SharedJsonFileTest, ALockFileLeftByAKilledProcessIsTakenOverAndRemoved)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    ASSERT_TRUE(QDir().mkpath(Folder()));
    LockHolder holder(Path());
    ASSERT_TRUE(holder.Locked());
    holder.Kill();
    // The file is still there, but the kernel released the lock when the process died; its mere
    // existence must not block an update.
    ASSERT_TRUE(QFileInfo::exists(file.LockPath()));

    bool written = false;
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written));

    EXPECT_TRUE(written);
    EXPECT_TRUE(SideFiles().isEmpty()) << SideFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SharedJsonFileTest, ALinkAtThePathIsFollowedAndStaysALink)
{
    const QString real = m_folder.path() + QStringLiteral("/dotfiles/state.json");
    WriteAll(real, R"({"version": 1, "items": [1]})");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(Folder()));
    ASSERT_TRUE(QFile::link(real, Path()));
    SharedJsonFile<Json> file = MakeFile(Path());

    bool written = false;
    const Json result = test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); }, &written));

    EXPECT_TRUE(written);
    EXPECT_EQ(result["items"], Json::array({1, 2}));
    // Renaming a new file onto the path itself would replace the link with a regular file and
    // leave the real one unchanged.
    EXPECT_TRUE(IsLink(Path()));
    EXPECT_EQ(ReadAll(real), WriteJson(result));
    EXPECT_EQ(ModeOf(real), 0600u);
    EXPECT_EQ(QDir(m_folder.path() + QStringLiteral("/dotfiles")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("state.json")});
    EXPECT_TRUE(SideFiles().isEmpty()) << SideFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SharedJsonFileTest, TheReplacementKeepsTheFilesMode)
{
    // With the common umask 022 a newly created file would lose the group write bit of 0664, so
    // the mode has to be carried over and not left to the default.
    for (const unsigned mode : {0600u, 0640u, 0664u}) {
        WriteAll(Path(), R"({"version": 1, "items": []})");
        ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), mode), 0);
        SharedJsonFile<Json> file = MakeFile(Path());

        bool written = false;
        test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written));

        EXPECT_TRUE(written);
        EXPECT_EQ(ModeOf(Path()), mode) << std::oct << mode;
    }
}

TEST_F(SharedJsonFileTest, AFileTheUserCannotWriteIsNotReplaced)
{
    const QByteArray before = R"({"version": 1, "items": [1]})";
    WriteAll(Path(), before);
    // Replacing a file by renaming needs write permission on the folder only, which the user has,
    // so the file's own mode must be looked at on purpose.
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0444), 0);
    SharedJsonFile<Json> file = MakeFile(Path());

    bool written = true;
    const Json result = test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); }, &written));

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({1, 2}));
    EXPECT_EQ(ReadAll(Path()), before);
    EXPECT_EQ(ModeOf(Path()), 0444u);
    EXPECT_TRUE(SideFiles().isEmpty()) << SideFiles().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SharedJsonFileTest, TheUnreadableCopyReplacesALinkAtItsPathAndIsNamedInAWarning)
{
    const QString victim = m_folder.path() + QStringLiteral("/victim.txt");
    WriteAll(victim, "not to be touched");
    WriteAll(Path(), "{ broken");
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0600), 0);
    SharedJsonFile<Json> file = MakeFile(Path());
    // A copy written through this link would end up in the victim, so the link itself has to be
    // replaced by a new file.
    ASSERT_TRUE(QFile::link(victim, file.UnreadableCopyPath()));
    const WarningRecorder warnings;

    bool written = false;
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written));

    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(victim), "not to be touched");
    EXPECT_FALSE(IsLink(file.UnreadableCopyPath()));
    EXPECT_EQ(ReadAll(file.UnreadableCopyPath()), "{ broken");
    EXPECT_EQ(ModeOf(file.UnreadableCopyPath()), 0600u);
    ASSERT_EQ(WarningRecorder::Messages().size(), 1);
    EXPECT_TRUE(WarningRecorder::Messages().first().contains(file.UnreadableCopyPath())) << WarningRecorder::Messages().first().toStdString();
    EXPECT_EQ(SideFiles(), QStringList{QStringLiteral("state.json.unreadable")});
}

struct ForeignLockCase
{
    const char* Name;
    // Puts something at the lock path that leads to `victim`.
    void (*Plant)(const QString& lockPath, const QString& victim);
};

// GoogleTest finds this by its name and the argument's type; without it the rows would be printed
// as raw bytes.
void PrintTo(const ForeignLockCase& row, std::ostream* os)
{
    *os << row.Name;
}

class SharedJsonFileForeignLockTest : public SharedJsonFileTest, public testing::WithParamInterface<ForeignLockCase>
{
};

TEST_P(SharedJsonFileForeignLockTest, IsRemovedAndReplacedWithoutTouchingWhatItLeadsTo)
{
    const QString victim = m_folder.path() + QStringLiteral("/victim.txt");
    WriteAll(victim, "not to be touched");
    ASSERT_TRUE(QDir().mkpath(Folder()));
    SharedJsonFile<Json> file = MakeFile(Path());
    // Opening what is planted here would open the victim, so the update has to remove the entry,
    // which leaves the victim in place, and make a lock file of its own.
    GetParam().Plant(file.LockPath(), victim);

    bool written = false;
    test::Await(file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written));

    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(victim), "not to be touched");
    EXPECT_TRUE(SideFiles().isEmpty()) << SideFiles().join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Plants, SharedJsonFileForeignLockTest,
    testing::Values(ForeignLockCase{"ASymbolicLink", [](const QString& lockPath, const QString& victim) { ASSERT_TRUE(QFile::link(victim, lockPath)); }},
                    ForeignLockCase{"ASecondHardLink",
                                    [](const QString& lockPath, const QString& victim) {
                                        // Seen by lstat this is an ordinary file, unlike the
                                        // symbolic link; its link count of 2 is what gives it
                                        // away.
                                        ASSERT_EQ(::link(QFile::encodeName(victim).constData(), QFile::encodeName(lockPath).constData()), 0);
                                    }}),
    [](const testing::TestParamInfo<ForeignLockCase>& info) { return std::string(info.param.Name); });

TEST_F(SharedJsonFileTest, ALockFileReplacedBetweenOpeningAndLockingIsLetGoAndTheNewOneLocked)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const QString lockPath = Path() + QStringLiteral(".lock");
    const QByteArray nativeLockPath = QFile::encodeName(lockPath);
    // The first attempt opens the file; before it locks it, another holder's release
    // unlinks it and a new process creates a fresh lock file at the path.
    int replacements = 0;
    LockFile::SetAfterOpenHookForTesting([&] {
        // The first call finds 0 and swaps the file; the second finds 1 and leaves it alone, so
        // the counter ends at 2, one for each open. A third attempt would make it 3.
        if (replacements++ > 0)
            return;
        ::unlink(nativeLockPath.constData());
        const int fresh = ::open(nativeLockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ::close(fresh);
    });

    std::optional<LockFile> lock = LockFile::Acquire(lockPath, std::chrono::seconds(30));
    // The hook is global and its lambda refers to local variables, so it has to be removed before
    // they go out of scope.
    LockFile::SetAfterOpenHookForTesting(nullptr);

    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(replacements, 2);
    // The lock held is the one on the file now at the path: nobody else can take it.
    const int other = ::open(nativeLockPath.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file, not to the process, so a second open here competes with
    // the first. Had Acquire kept the lock on the unlinked file, this call would succeed. LOCK_NB
    // makes it fail at once instead of waiting.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

} // namespace
} // namespace velmor
