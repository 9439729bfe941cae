/*
 * Pins down the JSON form of AppSettings: the exact bytes written, the input accepted, the input
 * refused and the equality that the other checks rest on. The larger tables carry small functions
 * that change a default record, so a row states only its difference from the defaults. Since
 * equality overlooks Version, time offsets and letter case in some members, records that were read
 * are also serialized again and compared as bytes.
 */
#include "App/Settings/JsonSettingsStore.h"
#include "App/Settings/SettingsJsonContext.h"
#include "Foundation/ArgumentException.h"

#include "common/Fixtures.h"
#include "common/Printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velmor {
namespace {

// Valid only for text that TryParse accepts, as the result is dereferenced without a check.
TimePoint SettingsTime(const char* text)
{
    return *TimePoint::TryParse(QString::fromLatin1(text));
}

// The record of every-member.json: every member differs from its default.
AppSettings EveryMemberSet()
{
    // Version is left alone, as JsonSettingsStore::Serialize puts it into the file.
    AppSettings settings;
    settings.Layout = DiffLayout::Unified;
    settings.HideWhitespace = true;
    settings.CollapseUnchanged = true;
    settings.FileListAsTree = false;
    settings.Theme = ThemePreference::Dark;
    settings.PlatformStyleOverride = PlatformStyle::Kde;
    settings.Window = WindowPlacement{-8, 12, 1280.5, 800, true};
    // The first account carries non-ASCII letters and quotes in a project name; the second has a
    // null organization and no projects, which must come back the same way.
    settings.Accounts = {
        {QStringLiteral("github"), QStringLiteral("github.com"), QStringLiteral("orbesk"),
         {QStringLiteral("velmor"), QStringLiteral("Dépôt \"quoted\"")}},
        {QStringLiteral("azure-devops"), QStringLiteral("dev.azure.com"), QString(), {}},
    };
    // Keys are set out of alphabetical order, so the golden file also fixes the order in which
    // paths are written.
    settings.RepositoryPaths.Set(QStringLiteral("https://github.com/orbesk/velmor"), QStringLiteral("/home/ada/src/velmor"));
    settings.RepositoryPaths.Set(QStringLiteral("https://dev.azure.com/Contoso/_git/Tools"), QStringLiteral("/home/ada/src/tools"));
    // Seven fraction digits reach down to a single tick of 100 nanoseconds, and the second entry
    // adds an offset other than zero.
    settings.RecentRepositories = {
        {QStringLiteral("/home/ada/src/velmor"), SettingsTime("2026-12-15T21:47:31.1234567+00:00")},
        {QStringLiteral("/home/ada/src/tools"), SettingsTime("2026-12-14T08:00:00+02:00")},
    };
    settings.PinnedRecents = {QStringLiteral("/home/ada/src/velmor"), QStringLiteral("C:\\Users\\ada\tnotes")};
    settings.GitHubEnterpriseHosts = {QStringLiteral("github.contoso.com")};
    settings.InboxRefreshMinutes = 0;
    settings.LargeFileBytes = 104'857'600;
    settings.LargeFileLines = 1'000'000;
    settings.ShowMinimap = false;
    settings.CodeFontSize = 13.5;
    settings.AttributeAiSuggestions = true;
    settings.UpdateChannel = UpdateChannel::Beta;
    settings.CheckForUpdates = false;
    // Half a second and a negative offset with minutes: the text must keep -05:30 instead of being
    // turned into UTC.
    settings.LastUpdateCheck = SettingsTime("2026-12-16T09:30:00.5-05:30");
    settings.SkippedVersion = QStringLiteral("1.4.2-beta");
    // False is a decision and differs from the default, where no answer is stored.
    settings.SendCrashReports = false;
    settings.ShareUsageStatistics = true;
    settings.SetupCompletedAt = SettingsTime("2026-12-01T10:00:00+00:00");
    return settings;
}

// Throws JsonException for refused text and gives no value for the literal null, so callers can
// tell the two apart. The text ends at its first zero byte.
std::optional<AppSettings> Read(const char* json)
{
    return SettingsJsonContext::Deserialize(QByteArray(json));
}

TEST(SettingsJsonContextTest, TheDefaultAndAFullRecordAreWrittenExactlyAsTheGoldenFilesAndReadBack)
{
    struct Row
    {
        const char* file;
        AppSettings settings;
    };
    const Row rows[] = {{"Settings/default.json", AppSettings::Default()}, {"Settings/every-member.json", EveryMemberSet()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const QByteArray golden = test::ReadFixture(QLatin1String(row.file));
        // The records hold Version 0 and the golden files version 1: this serializer adds the
        // stamp.
        EXPECT_EQ(JsonSettingsStore::Serialize(row.settings), golden);

        const std::optional<AppSettings> read = SettingsJsonContext::Deserialize(golden);
        ASSERT_TRUE(read);
        // Holds although the versions are 1 and 0, because equality leaves Version out; hence the
        // separate check that follows.
        EXPECT_EQ(*read, row.settings);
        EXPECT_EQ(read->Version, 1);
        // Offsets, fractions and null texts survive a round trip byte for byte.
        EXPECT_EQ(SettingsJsonContext::Serialize(*read), golden);
    }
}

TEST(SettingsJsonContextTest, NumbersAndTextsAreWrittenInTheirShortestForm)
{
    struct Row
    {
        const char* name;
        std::function<void(AppSettings&)> change;
        // Includes indentation, comma and CR LF, so extra digits after the number or a different
        // line form do not match.
        QByteArray expectedLine;
    };
    // The emoji lies outside the 16-bit range: QString holds it as two units, and the file must
    // hold one four-byte sequence, F0 9F 98 80. In the control-character row the slash ends the
    // hexadecimal escape before it and is expected to be written unescaped.
    const Row rows[] = {
        {"a whole font size has no fraction", [](AppSettings& s) { s.CodeFontSize = 14; }, "  \"codeFontSize\": 14,\r\n"},
        {"a tiny font size keeps every digit", [](AppSettings& s) { s.CodeFontSize = 0.1; }, "  \"codeFontSize\": 0.1,\r\n"},
        {"non-ASCII text is written as UTF-8, not escaped",
         [](AppSettings& s) { s.SkippedVersion = QStringLiteral("ü€😀"); }, "  \"skippedVersion\": \"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\",\r\n"},
        {"control characters and quotes are escaped",
         [](AppSettings& s) { s.SkippedVersion = QStringLiteral("a\"b\\c\nd\x01/"); }, "  \"skippedVersion\": \"a\\\"b\\\\c\\nd\\u0001/\",\r\n"},
        {"the largest byte limit", [](AppSettings& s) { s.LargeFileBytes = std::numeric_limits<qint64>::max(); },
         "  \"largeFileBytes\": 9223372036854775807,\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppSettings settings;
        row.change(settings);
        const QByteArray written = SettingsJsonContext::Serialize(settings);
        EXPECT_TRUE(written.contains(row.expectedLine)) << written.toStdString();
        // Guards the shortest form: it has to parse back to the same value, as 0.1 does.
        EXPECT_EQ(SettingsJsonContext::Deserialize(written), settings);
    }
}

TEST(SettingsJsonContextTest, ANumberJsonCannotHoldFailsTheWriteInsteadOfWritingAnUnreadableFile)
{
    AppSettings settings;
    // JSON has no spelling for NaN, so Serialize must throw instead of returning text.
    settings.Window = WindowPlacement{0, 0, std::nan(""), 600, false};
    EXPECT_THROW(SettingsJsonContext::Serialize(settings), ArgumentException);
}

TEST(SettingsJsonContextTest, TheReaderTakesWhatTheFileRulesAllow)
{
    struct Row
    {
        const char* name;
        const char* json;
        std::function<void(AppSettings&)> expected; // applied to the defaults
    };
    const auto unchanged = [](AppSettings&) {};
    // Enumerations are accepted as a name in any letter case, with blanks around it, or as a
    // number; 1 and "1" both mean Unified. Keys are matched by exact letter case. Null is accepted
    // where a value may be absent and for whole collections, where it means empty. The time row
    // counts ticks of 100 nanoseconds since 1970 in UTC: 23:10:00.25 at +02:00 is 21:10:00.25 UTC,
    // or 1772745000.25 seconds, times ten million.
    const Row rows[] = {
        {"an empty object is the default record", "{}", unchanged},
        {"a file without showMinimap shows it", R"({"layout": "Unified"})", [](AppSettings& s) { s.Layout = DiffLayout::Unified; }},
        {"an inbox interval of 0 turns refreshing off", R"({"inboxRefreshMinutes": 0})", [](AppSettings& s) { s.InboxRefreshMinutes = 0; }},
        {"an enumeration name in lower case", R"({"layout": "unified"})", [](AppSettings& s) { s.Layout = DiffLayout::Unified; }},
        {"an enumeration name with blanks around it", R"({"theme": " DARK\t"})", [](AppSettings& s) { s.Theme = ThemePreference::Dark; }},
        {"an enumeration number", R"({"layout": 1})", [](AppSettings& s) { s.Layout = DiffLayout::Unified; }},
        {"an enumeration number as digits", R"({"layout": "1"})", [](AppSettings& s) { s.Layout = DiffLayout::Unified; }},
        {"a nullable enumeration by name", R"({"platformStyleOverride": "mac"})", [](AppSettings& s) { s.PlatformStyleOverride = PlatformStyle::Mac; }},
        {"a key in another letter case matches nothing", R"({"Layout": "Unified", "ShowMinimap": false})", unchanged},
        {"unknown keys are skipped with their values", R"({"future": {"a": [1, 2]}, "theme": "Light"})", [](AppSettings& s) { s.Theme = ThemePreference::Light; }},
        {"a key given twice counts with its later value", R"({"theme": "Light", "theme": "Dark"})", [](AppSettings& s) { s.Theme = ThemePreference::Dark; }},
        {"a null and a missing font size are both none", R"({"codeFontSize": null})", unchanged},
        {"a whole-number font size", R"({"codeFontSize": 12})", [](AppSettings& s) { s.CodeFontSize = 12; }},
        {"the extremes of the byte limit", R"({"largeFileBytes": -9223372036854775808})", [](AppSettings& s) { s.LargeFileBytes = std::numeric_limits<qint64>::min(); }},
        {"the top of the 32-bit range", R"({"largeFileLines": 2147483647})", [](AppSettings& s) { s.LargeFileLines = 2147483647; }},
        {"a window without maximized is not maximized", R"({"window": {"x": 1, "width": 640, "extra": true}})",
         [](AppSettings& s) { s.Window = WindowPlacement{1, 0, 640, 0, false}; }},
        {"an account without organization or projects",
         R"({"accounts": [{"providerId": "github", "host": "github.com"}]})",
         [](AppSettings& s) { s.Accounts = {{QStringLiteral("github"), QStringLiteral("github.com"), QString(), {}}}; }},
        {"null collections read as empty",
         R"({"accounts": null, "repositoryPaths": null, "recentRepositories": null, "pinnedRecents": null, "gitHubEnterpriseHosts": null})", unchanged},
        {"null list elements and null folders are dropped",
         R"({"pinnedRecents": [null, "/a", null], "accounts": [null, {"providerId": "x", "projects": [null, "p"]}], "repositoryPaths": {"https://a": null, "https://b": "/b"}})",
         [](AppSettings& s) {
             // The nulls vanish and the rest stays: [null, "/a", null] leaves one folder. The
             // account keeps a null host because its key is missing, which is no error.
             s.PinnedRecents = {QStringLiteral("/a")};
             s.Accounts = {{QStringLiteral("x"), QString(), QString(), {QStringLiteral("p")}}};
             s.RepositoryPaths.Set(QStringLiteral("https://b"), QStringLiteral("/b"));
         }},
        {"a repository given twice keeps the later folder", R"({"repositoryPaths": {"https://a": "/1", "https://a": "/2"}})",
         [](AppSettings& s) { s.RepositoryPaths.Set(QStringLiteral("https://a"), QStringLiteral("/2")); }},
        {"escaped non-ASCII text", R"({"skippedVersion": "caf\u00e9 \ud83d\ude00"})", [](AppSettings& s) { s.SkippedVersion = QStringLiteral("café 😀"); }},
        {"a time with an offset", R"({"lastUpdateCheck": "2026-03-05T23:10:00.25+02:00"})",
         [](AppSettings& s) { s.LastUpdateCheck = TimePoint::FromUtcTicks(17'727'450'002'500'000LL, 120); }},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF{\"hideWhitespace\": true}", [](AppSettings& s) { s.HideWhitespace = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppSettings expected;
        row.expected(expected);
        std::optional<AppSettings> read;
        ASSERT_NO_THROW(read = Read(row.json));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, expected);
        // Equality is lenient on purpose (letter case, offsets); the written form is not.
        EXPECT_EQ(SettingsJsonContext::Serialize(*read), SettingsJsonContext::Serialize(expected));
    }
}

TEST(SettingsJsonContextTest, AnythingTheRulesRefuseFailsTheWholeRead)
{
    // Several rows sit one step outside a limit that the reader accepts: 2147483648 is one above
    // the 32-bit maximum, 9223372036854775808 one above the 64-bit maximum and layout 2 one past
    // Unified. Others have a plausible value in the wrong JSON form, such as 5.0 or "5" for a
    // whole number; digits in quotes count only for enumerations. Comments, trailing commas and a
    // second root value are refused as well.
    const char* const refused[] = {
        "",
        "{\"theme\": \"Dark\"} {}",
        "// settings\n{}",
        "{\"theme\": \"Dark\",}",
        "{\"pinnedRecents\": [\"a\",]}",
        "[]",
        "\"settings\"",
        "5",
        R"({"layout": "Inline"})",
        R"({"layout": 2})",
        R"({"layout": "7"})",
        R"({"layout": 1.0})",
        R"({"layout": null})",
        R"({"layout": "Unified, SideBySide"})",
        R"({"platformStyleOverride": "Linux"})",
        R"({"inboxRefreshMinutes": 5.0})",
        R"({"inboxRefreshMinutes": "5"})",
        R"({"inboxRefreshMinutes": 2147483648})",
        R"({"inboxRefreshMinutes": null})",
        R"({"largeFileBytes": 9223372036854775808})",
        R"({"largeFileLines": -2147483649})",
        R"({"version": "1"})",
        R"({"hideWhitespace": 1})",
        R"({"showMinimap": null})",
        R"({"codeFontSize": "13"})",
        R"({"window": [1, 2]})",
        R"({"window": {"width": null}})",
        R"({"window": {"maximized": "yes"}})",
        R"({"accounts": {}})",
        R"({"accounts": [{"host": 5}]})",
        R"({"accounts": [{"projects": "velmor"}]})",
        R"({"pinnedRecents": [1]})",
        R"({"repositoryPaths": {"https://a": 1}})",
        R"({"recentRepositories": [{"path": "/a", "lastOpened": "yesterday"}]})",
        R"({"recentRepositories": [{"path": "/a", "lastOpened": null}]})",
        R"({"lastUpdateCheck": 1767225600})",
        R"({"sendCrashReports": "true"})",
    };
    for (const char* json : refused) {
        SCOPED_TRACE(json);
        // The error has to come out as an exception: an empty result is reserved for the literal
        // null.
        EXPECT_THROW(Read(json), JsonException);
    }
}

TEST(SettingsJsonContextTest, TheLiteralNullIsNoRecord)
{
    // White space around the literal does not matter, and the outcome differs from {}, which gives
    // the default record.
    EXPECT_EQ(Read(" null "), std::nullopt);
}

TEST(SettingsJsonContextTest, EqualityFollowsTheMembersRules)
{
    struct Row
    {
        const char* name;
        std::function<void(AppSettings&)> left;
        std::function<void(AppSettings&)> right;
        bool equal;
    };
    // Fixes provider and organization, so rows built with it differ only in host and projects. The
    // account rows capture it by reference, which works because the table is used in this same
    // function.
    const auto account = [](const char* host, QStringList projects) {
        return ProviderAccount{QStringLiteral("github"), QLatin1String(host), QStringLiteral("orbesk"), std::move(projects)};
    };
    // Letter case is ignored in hosts but counts in folders, projects, provider ids, repository
    // keys and skipped versions. Account lists compare in order. Times compare by instant, so
    // 12:00 at +00:00 equals 14:00 at +02:00. NaN equals NaN here, whatever its sign or payload,
    // against the usual rule for doubles; otherwise a record holding one would not equal itself.
    const Row rows[] = {
        {"records that differ only in Version", [](AppSettings& s) { s.Version = 1; }, [](AppSettings&) {}, true},
        {"enterprise hosts that differ in letter case",
         [](AppSettings& s) { s.GitHubEnterpriseHosts = {QStringLiteral("GHE.Contoso.com")}; },
         [](AppSettings& s) { s.GitHubEnterpriseHosts = {QStringLiteral("ghe.contoso.com")}; }, true},
        {"pinned folders that differ in letter case",
         [](AppSettings& s) { s.PinnedRecents = {QStringLiteral("/Src")}; },
         [](AppSettings& s) { s.PinnedRecents = {QStringLiteral("/src")}; }, false},
        {"the same accounts in another order",
         [&](AppSettings& s) { s.Accounts = {account("a.com", {}), account("b.com", {})}; },
         [&](AppSettings& s) { s.Accounts = {account("b.com", {}), account("a.com", {})}; }, false},
        {"accounts whose hosts differ in letter case, with the same projects",
         [&](AppSettings& s) { s.Accounts = {account("GitHub.com", {QStringLiteral("velmor")})}; },
         [&](AppSettings& s) { s.Accounts = {account("github.com", {QStringLiteral("velmor")})}; }, true},
        {"accounts whose projects differ in letter case",
         [&](AppSettings& s) { s.Accounts = {account("github.com", {QStringLiteral("Velmor")})}; },
         [&](AppSettings& s) { s.Accounts = {account("github.com", {QStringLiteral("velmor")})}; }, false},
        {"accounts of different providers",
         [&](AppSettings& s) { s.Accounts = {account("github.com", {})}; },
         [&](AppSettings& s) {
             s.Accounts = {account("github.com", {})};
             // The helper fixes the provider id, so it is changed afterwards; this is the only
             // difference from the left side.
             s.Accounts[0].ProviderId = QStringLiteral("GitHub");
         }, false},
        {"repository paths inserted in another order",
         [](AppSettings& s) {
             s.RepositoryPaths.Set(QStringLiteral("https://a"), QStringLiteral("/a"));
             s.RepositoryPaths.Set(QStringLiteral("https://b"), QStringLiteral("/b"));
         },
         [](AppSettings& s) {
             s.RepositoryPaths.Set(QStringLiteral("https://b"), QStringLiteral("/b"));
             s.RepositoryPaths.Set(QStringLiteral("https://a"), QStringLiteral("/a"));
         }, true},
        {"repository keys that differ in letter case",
         [](AppSettings& s) { s.RepositoryPaths.Set(QStringLiteral("https://A"), QStringLiteral("/a")); },
         [](AppSettings& s) { s.RepositoryPaths.Set(QStringLiteral("https://a"), QStringLiteral("/a")); }, false},
        {"one instant with different offsets",
         [](AppSettings& s) { s.LastUpdateCheck = SettingsTime("2026-03-05T12:00:00+00:00"); },
         [](AppSettings& s) { s.LastUpdateCheck = SettingsTime("2026-03-05T14:00:00+02:00"); }, true},
        {"a setup time and none",
         [](AppSettings& s) { s.SetupCompletedAt = SettingsTime("2026-03-05T12:00:00+00:00"); }, [](AppSettings&) {}, false},
        {"recent folders at different times",
         [](AppSettings& s) { s.RecentRepositories = {{QStringLiteral("/a"), SettingsTime("2026-03-05T12:00:00+00:00")}}; },
         [](AppSettings& s) { s.RecentRepositories = {{QStringLiteral("/a"), SettingsTime("2026-03-05T12:00:01+00:00")}}; }, false},
        {"window sizes that are both NaN",
         [](AppSettings& s) { s.Window = WindowPlacement{0, 0, std::nan(""), 1, false}; },
         [](AppSettings& s) { s.Window = WindowPlacement{0, 0, -std::nan("1"), 1, false}; }, true},
        {"a window and none", [](AppSettings& s) { s.Window = WindowPlacement{}; }, [](AppSettings&) {}, false},
        {"font sizes 14 and none", [](AppSettings& s) { s.CodeFontSize = 14; }, [](AppSettings&) {}, false},
        {"skipped versions that differ in letter case",
         [](AppSettings& s) { s.SkippedVersion = QStringLiteral("1.0.0-Beta"); },
         [](AppSettings& s) { s.SkippedVersion = QStringLiteral("1.0.0-beta"); }, false},
        {"an update channel and none", [](AppSettings& s) { s.UpdateChannel = UpdateChannel::Stable; }, [](AppSettings&) {}, false},
        {"crash reports refused and undecided", [](AppSettings& s) { s.SendCrashReports = false; }, [](AppSettings&) {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AppSettings left;
        AppSettings right;
        row.left(left);
        row.right(right);
        EXPECT_EQ(left == right, row.equal);
        EXPECT_EQ(right == left, row.equal);
        if (row.equal) {
            // Equal records must hash alike, or lookups in QHash and QSet would miss them. Records
            // that differ may still share a hash, so nothing is checked for them.
            EXPECT_EQ(qHash(left), qHash(right));
        }
    }
}

} // namespace
} // namespace velmor
