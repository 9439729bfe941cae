/*
 * Exercises a file-backed map from an organisation's key to an account id, against real files
 * under a temporary root. Fixture tests start with no map file: they let Set create it, or plant
 * bytes with WriteFile, then compare what Get answers with the exact bytes ReadFile finds. The key
 * tests need no folder, because Key works from the URL alone.
 */
#include "Auth/EntraAccountMap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor::test {
namespace {

class EntraAccountMapTest : public ::testing::Test
{
protected:
    // Puts raw bytes in place past the map's own writer. The parent folder must exist already,
    // since QFile creates a file but no folders; WriteOnly truncates, so earlier content does not
    // linger.
    void WriteFile(const QByteArray& bytes) const
    {
        QFile file(map.FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty bytes, which then differ from the JSON a test
    // expects.
    QByteArray ReadFile() const
    {
        QFile file(map.FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared ahead of `map`, whose initializer calls root.path(): members are built in
    // declaration order.
    QTemporaryDir root;
    // The folder does not exist yet: the first write makes it.
    EntraAccountMap map{QDir(root.path()).filePath(QStringLiteral("Orbesk/Velmor"))};
};

TEST(EntraAccountMapKeyTests, KeysAreTheLowerCaseAuthorityAndFirstSegment)
{
    EXPECT_EQ(EntraAccountMap::Key(QUrl(QStringLiteral("https://dev.azure.com/Contoso/Project/_git/repo"))),
              QStringLiteral("dev.azure.com/contoso"));
    EXPECT_EQ(EntraAccountMap::Key(QUrl(QStringLiteral("https://DEV.Azure.com/CONTOSO"))), QStringLiteral("dev.azure.com/contoso"));
    // With nothing after the host's slash, the key keeps the slash and ends in an empty segment.
    EXPECT_EQ(EntraAccountMap::Key(QUrl(QStringLiteral("https://Contoso.VisualStudio.com/"))),
              QStringLiteral("contoso.visualstudio.com/"));
    // The port is part of the key, while the path stops after its first segment: "/Tfs/x" becomes
    // "/tfs".
    EXPECT_EQ(EntraAccountMap::Key(QUrl(QStringLiteral("https://server.example:8443/Tfs/x"))),
              QStringLiteral("server.example:8443/tfs"));
}

TEST_F(EntraAccountMapTest, EntriesAreWrittenCompactWithoutATemporaryFileLeftBehind)
{
    EXPECT_EQ(map.Get(QStringLiteral("dev.azure.com/a")), std::nullopt);
    map.Set(QStringLiteral("dev.azure.com/a"), QStringLiteral("u1.t"));
    map.Set(QStringLiteral("dev.azure.com/b"), QStringLiteral("u2.t"));
    // Setting a key again replaces its value, so the file ends with two entries and "a" holds
    // u3.t.
    map.Set(QStringLiteral("dev.azure.com/a"), QStringLiteral("u3.t"));

    EXPECT_EQ(ReadFile(), QByteArray(R"({"dev.azure.com/a":"u3.t","dev.azure.com/b":"u2.t"})"));
    EXPECT_EQ(map.Get(QStringLiteral("dev.azure.com/a")), QStringLiteral("u3.t"));
    EXPECT_EQ(map.Get(QStringLiteral("DEV.azure.com/a")), std::nullopt); // keys are stored lower case
    EXPECT_EQ(QDir(QFileInfo(map.FilePath()).path()).entryList(QDir::Files), QStringList{QStringLiteral("msal-accounts.json")});
}

TEST_F(EntraAccountMapTest, AByteOrderMarkIsAcceptedAndDamagedContentCountsAsEmptyUntilReplaced)
{
    // WriteFile cannot make folders, and no Set has run yet that would have.
    QDir().mkpath(QFileInfo(map.FilePath()).path());
    WriteFile("\xEF\xBB\xBF{\"dev.azure.com/a\":\"u1.t\"}");
    EXPECT_EQ(map.Get(QStringLiteral("dev.azure.com/a")), QStringLiteral("u1.t"));

    // Broken syntax, an array, an object with a number as value and a bare null: each is valid or
    // invalid JSON in its own way, yet all must read as an empty map.
    for (const QByteArray& damaged : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray(R"({"dev.azure.com/a":7})"), QByteArray("null")}) {
        SCOPED_TRACE(damaged.toStdString());
        WriteFile(damaged);
        EXPECT_EQ(map.Get(QStringLiteral("dev.azure.com/a")), std::nullopt);
        map.Set(QStringLiteral("dev.azure.com/b"), QStringLiteral("u2.t"));
        // Only the new entry is there, so Set began from an empty map; the third row's "a" with
        // the number 7 is dropped too.
        EXPECT_EQ(ReadFile(), QByteArray(R"({"dev.azure.com/b":"u2.t"})"));
    }
}

TEST_F(EntraAccountMapTest, AnUnreadableMapChangesNothing)
{
    // A folder where the file should be cannot be read, nor replaced.
    QDir().mkpath(map.FilePath());
    map.Set(QStringLiteral("dev.azure.com/a"), QStringLiteral("u1.t"));
    EXPECT_EQ(map.Get(QStringLiteral("dev.azure.com/a")), std::nullopt);
    // The predicate accepts every key, so an empty answer means that no entry was read.
    EXPECT_TRUE(map.Remove([](const QString&) { return true; }).isEmpty());
    EXPECT_TRUE(QFileInfo(map.FilePath()).isDir());
}

TEST_F(EntraAccountMapTest, TheMapGoesThroughTheProcessesOwnTemporaryFileAndAFailedWriteIsLost)
{
    map.Set(QStringLiteral("dev.azure.com/a"), QStringLiteral("u1.t"));
    // Something that cannot be replaced at the temporary name makes the write fail.
    const QString temporary = map.FilePath() + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    // The child "x" keeps the folder from being empty, so it cannot be removed as an empty folder
    // either.
    ASSERT_TRUE(QDir().mkpath(temporary + QStringLiteral("/x")));

    map.Set(QStringLiteral("dev.azure.com/b"), QStringLiteral("u2.t"));

    EXPECT_EQ(ReadFile(), QByteArray(R"({"dev.azure.com/a":"u1.t"})"));
    // The same object answers this, so the lost entry is not held in memory after the failed
    // write.
    EXPECT_EQ(map.Get(QStringLiteral("dev.azure.com/b")), std::nullopt);
}

TEST_F(EntraAccountMapTest, RemovingGivesTheAccountsNoRemainingKeyRefersTo)
{
    map.Set(QStringLiteral("dev.azure.com/a"), QStringLiteral("u1.t"));
    map.Set(QStringLiteral("dev.azure.com/b"), QStringLiteral("u1.t"));
    map.Set(QStringLiteral("dev.azure.com/c"), QStringLiteral("u2.t"));
    map.Set(QStringLiteral("dev.azure.com/d"), QStringLiteral("u2.t"));

    // "a" and "b" both name u1.t; with "b" still there the account is in use and is not reported.
    EXPECT_EQ(map.Remove([](const QString& key) { return key == QLatin1String("dev.azure.com/a"); }), QStringList());
    // This removes "c" and "d", which share u2.t: the account is listed once, not once per key.
    EXPECT_EQ(map.Remove([](const QString& key) { return key != QLatin1String("dev.azure.com/b"); }),
              QStringList{QStringLiteral("u2.t")});
    EXPECT_EQ(map.Remove([](const QString&) { return false; }), QStringList());
    EXPECT_EQ(ReadFile(), QByteArray(R"({"dev.azure.com/b":"u1.t"})"));
}

} // namespace
} // namespace velmor::test
