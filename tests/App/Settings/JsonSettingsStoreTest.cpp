/*
 * Runs JsonSettingsStore against real files in a temporary folder and checks what Update returns,
 * what it reports through its written flag and which bytes end up on disk. An update passes the
 * stored record, or the defaults when none could be read, to the change and then stores the
 * result, except over a newer file or one whose bytes cannot be read. The returned record and the
 * stored one can differ in Version, which equality of AppSettings ignores, so tests check it
 * separately. The last test covers the choice of the default folder from environment variables.
 */
#include "App/Settings/JsonSettingsStore.h"
#include "App/Settings/SettingsJsonContext.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmor {
namespace {

AppSettings WithTheme(const AppSettings& settings, ThemePreference theme)
{
    AppSettings changed = settings;
    changed.Theme = theme;
    return changed;
}

class JsonSettingsStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Silences the warnings of this category; TearDown clears the rules again because they
        // apply to the whole process.
        QLoggingCategory::setFilterRules(QStringLiteral("velmor.sharedjson.warning=false"));
        ASSERT_TRUE(m_root.isValid());
    }
    void TearDown() override { QLoggingCategory::setFilterRules(QString()); }

    // A folder that does not exist yet, two levels below the temporary one.
    QString Folder() const { return m_root.filePath(QStringLiteral("Orbesk/Velmor")); }
    QString FilePath() const { return Folder() + QStringLiteral("/settings.json"); }

    // Replaces the whole file and creates its folder first. A failed ASSERT_TRUE leaves only this
    // helper, and the calling test runs on.
    void WriteFile(const QByteArray& content) const
    {
        QDir().mkpath(Folder());
        QFile file(FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Gives a marker text for a file that cannot be opened, so a missing file and an empty one
    // compare differently.
    QByteArray FileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    std::optional<AppSettings> Stored() const { return SettingsJsonContext::Deserialize(FileBytes(FilePath())); }

    QTemporaryDir m_root;
};

TEST_F(JsonSettingsStoreTest, WithoutAFolderReadsGiveNoneAndTheFirstUpdateCreatesAVersionOneFile)
{
    // Neither building the store nor reading through it creates the folder; only the update below
    // does.
    JsonSettingsStore store(Folder());
    EXPECT_EQ(store.File().Read(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(Folder()));

    // Starts as the opposite of the expected value, so a flag that Update never sets fails the
    // test.
    bool written = false;
    const AppSettings returned = test::Await(store.Update([](const AppSettings& s) { return WithTheme(s, ThemePreference::Dark); }, &written));

    EXPECT_TRUE(written);
    EXPECT_EQ(returned, WithTheme(AppSettings::Default(), ThemePreference::Dark));
    // The returned record is what the change made, not the stamped copy.
    EXPECT_EQ(returned.Version, 0);
    // returned has Version 0 and the file has 1, yet the next comparison holds because equality
    // leaves Version out.
    EXPECT_EQ(store.File().Read()->Version, 1);
    EXPECT_EQ(store.File().Read(), returned);
}

TEST_F(JsonSettingsStoreTest, AnUnreadableFileIsKeptAsideThenReplacedByTheChangeAppliedToTheDefaults)
{
    // The rows fail through a comment, a root that is not an object and an unknown layout name. A
    // readable showMinimap beside the error is lost too, as the change starts from the defaults.
    const QByteArray rows[] = {
        "{\n  // dark, please\n  \"theme\": \"Dark\", \"showMinimap\": false\n}",
        "null",
        "[1, 2]",
        "{\"showMinimap\": false, \"layout\": \"Sideways\"}",
    };
    for (const QByteArray& content : rows) {
        SCOPED_TRACE(content.toStdString());
        // Rows share one folder, so from the second row on an .unreadable copy already exists and
        // has to be replaced by the new content.
        WriteFile(content);
        JsonSettingsStore store(Folder());
        EXPECT_EQ(store.File().Read(), std::nullopt);

        bool written = false;
        test::Await(store.Update([](const AppSettings& s) { return WithTheme(s, ThemePreference::Light); }, &written));

        EXPECT_TRUE(written);
        EXPECT_EQ(FileBytes(FilePath() + QStringLiteral(".unreadable")), content);
        EXPECT_EQ(Stored(), WithTheme(AppSettings::Default(), ThemePreference::Light));
    }
}

TEST_F(JsonSettingsStoreTest, ANewerFileIsReadAsFarAsItCanBeButNeverWritten)
{
    // Version 2 is above the 1 that this store writes, and newMember is a key it does not know.
    const QByteArray content = R"({"version": 2, "theme": "Dark", "newMember": [1], "inboxRefreshMinutes": 30})";
    WriteFile(content);
    JsonSettingsStore store(Folder());

    const std::optional<AppSettings> read = store.File().Read();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Theme, ThemePreference::Dark);
    EXPECT_EQ(read->InboxRefreshMinutes, 30);

    bool written = true;
    const AppSettings returned = test::Await(store.Update([](const AppSettings& s) { return WithTheme(s, ThemePreference::Light); }, &written));
    EXPECT_FALSE(written);
    EXPECT_EQ(returned.Theme, ThemePreference::Light);
    EXPECT_EQ(returned.InboxRefreshMinutes, 30);
    EXPECT_EQ(returned.Version, 2);
    EXPECT_EQ(FileBytes(FilePath()), content);
}

TEST_F(JsonSettingsStoreTest, AFileWithoutVersionReadsAndIsRewrittenAsVersionOneEvenByAChangeThatKeepsEverything)
{
    WriteFile(R"({"theme": "Dark"})");
    JsonSettingsStore store(Folder());
    EXPECT_EQ(store.File().Read()->Theme, ThemePreference::Dark);

    bool written = false;
    // The change returns its input untouched, yet a write is expected because the file has no
    // version to begin with.
    const AppSettings returned = test::Await(store.Update([](const AppSettings& s) { return s; }, &written));

    EXPECT_TRUE(written);
    EXPECT_EQ(returned.Version, 0);
    EXPECT_EQ(Stored()->Version, 1);
    EXPECT_EQ(Stored()->Theme, ThemePreference::Dark);
    // Version comes first, and lines end in CR LF with two blanks of indentation.
    EXPECT_TRUE(FileBytes(FilePath()).startsWith("{\r\n  \"version\": 1,\r\n"));
}

TEST_F(JsonSettingsStoreTest, AChangeReceivesTheStoredRecordWithItsVersion)
{
    WriteFile(R"({"version": 1, "hideWhitespace": true})");
    JsonSettingsStore store(Folder());
    std::optional<AppSettings> received;
    const AppSettings returned = test::Await(store.Update([&received](const AppSettings& s) {
        received = s;
        return WithTheme(s, ThemePreference::Dark);
    }));
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->HideWhitespace);
    EXPECT_EQ(returned.Version, 1);
    EXPECT_TRUE(Stored()->HideWhitespace);
}

TEST_F(JsonSettingsStoreTest, AChangeThatThrowsLeavesTheFileAsItWas)
{
    // One readable file and one that is not: the second shows that setting an unreadable file
    // aside waits until the change has succeeded.
    const QByteArray contents[] = {R"({"theme": "Dark"})", "not json"};
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        WriteFile(content);
        JsonSettingsStore store(Folder());
        EXPECT_THROW(test::Await(store.Update([](const AppSettings&) -> AppSettings { throw std::runtime_error("no"); })), std::runtime_error);
        EXPECT_EQ(FileBytes(FilePath()), content);
        // Hidden files are listed as well, so a leftover temporary or .unreadable file would show
        // up.
        EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.json")});
    }
}

TEST_F(JsonSettingsStoreTest, AFileThatCannotBeReadGivesTheDefaultsAndIsNotWritten)
{
    // A folder in the file's place can be opened but not read.
    QDir().mkpath(FilePath());
    JsonSettingsStore store(Folder());
    EXPECT_EQ(store.File().Read(), std::nullopt);

    bool written = true;
    // Here the defaults go into the change but the result is not stored, unlike with unreadable
    // JSON, which is kept aside and replaced.
    const AppSettings returned = test::Await(store.Update([](const AppSettings& s) { return WithTheme(s, ThemePreference::Dark); }, &written));

    EXPECT_FALSE(written);
    EXPECT_EQ(returned, WithTheme(AppSettings::Default(), ThemePreference::Dark));
    EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

TEST(JsonSettingsStoreDirectoryTest, TheDataFolderFollowsAnAbsoluteXdgConfigHomeElseTheHomeFolder)
{
    struct Row
    {
        const char* name;
        std::optional<QString> xdgConfigHome;
        QString expected;
    };
    // The trailing slash of the first value must not lead to a doubled one. An empty variable
    // counts like an unset one.
    const Row rows[] = {
        {"an absolute XDG_CONFIG_HOME", QStringLiteral("/srv/ada/config/"), QStringLiteral("/srv/ada/config/Orbesk/Velmor")},
        {"a relative XDG_CONFIG_HOME is ignored", QStringLiteral("config"), QStringLiteral("/home/ada/.config/Orbesk/Velmor")},
        {"an empty XDG_CONFIG_HOME", QString(), QStringLiteral("/home/ada/.config/Orbesk/Velmor")},
        {"no XDG_CONFIG_HOME", std::nullopt, QStringLiteral("/home/ada/.config/Orbesk/Velmor")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScopedEnvironment environment;
        environment.Set("HOME", QStringLiteral("/home/ada"));
        if (row.xdgConfigHome)
            environment.Set("XDG_CONFIG_HOME", *row.xdgConfigHome);
        else
            environment.Unset("XDG_CONFIG_HOME");
        EXPECT_EQ(JsonSettingsStore::DefaultDirectory(), row.expected);
    }
}

} // namespace
} // namespace velmor
