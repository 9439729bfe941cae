#include "Foundation/SharedJsonFile.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace velmor {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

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

    QString Folder() const { return m_folder.path() + QStringLiteral("/data"); }
    QString Path() const { return Folder() + QStringLiteral("/state.json"); }

    SharedJsonFile<Json> MakeFile(const QString& path) const
    {
        return SharedJsonFile<Json>(path, ParseValue, WriteJson, 1);
    }

    // Files in the data folder other than the target.
    QStringList SideFiles() const
    {
        QStringList names = QDir(Folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeAll(QStringLiteral("state.json"));
        return names;
    }

    // Appends `item` to the "items" array of the stored value.
    static Json Append(std::optional<Json> current, int item)
    {
        Json value = current.value_or(Json{{"version", 1}, {"items", Json::array()}});
        value["items"].push_back(item);
        return value;
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(SharedJsonFileTest, AMissingFileReadsAsNoneAndAnUpdateCreatesItsFolderAndTheFile)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_FALSE(file.Read());
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Missing);

    bool written = false;
    std::optional<Json> seen = Json("not called");
    const Json result = file.Update([&seen](std::optional<Json> current) {
        seen = current;
        return Json{{"version", 1}, {"text", "x"}};
    }, &written);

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
    const Json result = file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written);

    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(file.UnreadableCopyPath()), GetParam().Content);
    EXPECT_EQ(ReadAll(Path()), WriteJson(result));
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
    const QByteArray newer = R"({"version": 2, "items": [5]})";
    WriteAll(Path(), newer);
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_EQ(file.Read(), ParseJson(newer));
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Newer);

    bool written = true;
    const Json result = file.Update([](std::optional<Json> current) { return Append(std::move(current), 6); }, &written);

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({5, 6}));
    EXPECT_EQ(ReadAll(Path()), newer);
    EXPECT_TRUE(SideFiles().isEmpty());
}

TEST_F(SharedJsonFileTest, ANewerFileThatDoesNotParseIsNeitherReadNorReplaced)
{
    const QByteArray newer = R"({"version": 3, "fail": true})";
    WriteAll(Path(), newer);
    SharedJsonFile<Json> file = MakeFile(Path());
    EXPECT_FALSE(file.Read());
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Newer);

    bool written = true;
    bool sawNone = false;
    file.Update([&sawNone](std::optional<Json> current) {
        sawNone = !current;
        return Append(std::move(current), 1);
    }, &written);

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
    const Json result = file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written);

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({1}));
    EXPECT_TRUE(QFileInfo(Path()).isDir());
    EXPECT_TRUE(SideFiles().isEmpty());
}

TEST_F(SharedJsonFileTest, AFolderThatCannotBeCreatedStillGivesTheChangedValueWithoutWriting)
{
    WriteAll(Folder() + QStringLiteral("/plain"), "a file, not a folder");
    SharedJsonFile<Json> file = MakeFile(Folder() + QStringLiteral("/plain/inner/state.json"));
    EXPECT_EQ(file.TryRead().State, SharedJsonFileState::Missing);

    bool written = true;
    const Json result = file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written);

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({1}));
}

TEST_F(SharedJsonFileTest, AFailingWriteKeepsTheOldContentAndLeavesNoTemporaryFile)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); });
    const QByteArray before = ReadAll(Path());
    // A folder in the temporary file's place makes writing it fail.
    ASSERT_TRUE(QDir().mkpath(file.TemporaryPath()));

    bool written = true;
    const Json result = file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); }, &written);

    EXPECT_FALSE(written);
    EXPECT_EQ(result["items"], Json::array({1, 2}));
    EXPECT_EQ(ReadAll(Path()), before);
    ASSERT_TRUE(QDir(file.TemporaryPath()).removeRecursively());
    EXPECT_TRUE(SideFiles().isEmpty());
}

TEST_F(SharedJsonFileTest, AFailingChangeReachesTheCallerAndReleasesBothLocks)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); });
    const QByteArray before = ReadAll(Path());

    EXPECT_THROW(file.Update([](std::optional<Json>) -> Json { throw std::runtime_error("change failed"); }), std::runtime_error);

    EXPECT_EQ(ReadAll(Path()), before);
    EXPECT_TRUE(SideFiles().isEmpty());
    // Another thread can take the in-process lock again.
    auto other = std::async(std::launch::async, [&file] {
        return file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); });
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(other.get()["items"], Json::array({1, 2}));
}

TEST_F(SharedJsonFileTest, AChangeFunctionMayReadTheSameFile)
{
    SharedJsonFile<Json> file = MakeFile(Path());
    file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); });
    const Json result = file.Update([&file](std::optional<Json> current) {
        EXPECT_EQ(file.Read(), current);
        return Append(std::move(current), 2);
    });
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
            for (int i = 0; i < updatesPerThread; ++i)
                file.Update([item = t * updatesPerThread + i](std::optional<Json> current) { return Append(std::move(current), item); });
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

// A velmor-probe child that holds the lock file of `path` until it is killed.
class LockHolder
{
public:
    explicit LockHolder(const QString& path)
    {
        m_process.start(QStringLiteral(VELMOR_PROBE_PATH), {QStringLiteral("json-lock"), QStringLiteral("--hold"), QStringLiteral("600"), path});
        m_process.waitForReadyRead(30000);
        m_locked = m_process.readLine().startsWith("Locked ");
    }
    ~LockHolder() { Kill(); }

    bool Locked() const { return m_locked; }
    void Kill()
    {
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
    file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); });
    LockHolder holder(Path());
    ASSERT_TRUE(holder.Locked());

    bool written = false;
    file.Update([](std::optional<Json> current) { return Append(std::move(current), 2); }, &written);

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
    ASSERT_TRUE(QFileInfo::exists(file.LockPath()));

    bool written = false;
    file.Update([](std::optional<Json> current) { return Append(std::move(current), 1); }, &written);

    EXPECT_TRUE(written);
    EXPECT_TRUE(SideFiles().isEmpty()) << SideFiles().join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace velmor
