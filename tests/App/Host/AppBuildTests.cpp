/*
 * Checks how a build describes itself, both by calling AppBuild directly and by reading what the
 * probe prints for the same kind of version text. A table feeds informational versions, whole,
 * partial, unreadable and absent, and compares the parsed parts with the members derived from
 * them. The last test ties the product links to one site address.
 */
#include "App/Launch/AppBuild.h"
#include "App/Launch/VelmorLinks.h"

#include "common/ProbeRun.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(AppBuildTest, TheInformationalVersionGivesVersionCommitAndChannel)
{
    const struct
    {
        std::optional<QString> Text;
        QString Version;
        // No value when the text has no plus sign, but present and empty for "1.2+", which is why
        // that row displays "1.2.0 ()". Longer ids are cut to seven characters: k1m2n3p4q5 becomes
        // k1m2n3p.
        std::optional<QString> Commit;
        // True in the rows without a commit and in "garbage+xyz", whose version cannot be read and
        // falls back to 1.0.0-local.
        bool IsDevelopment;
        QString DisplayVersion;
    } rows[] = {
        {"2.3.1+k1m2n3p4q5", "2.3.1", "k1m2n3p", false, "2.3.1 (k1m2n3p)"},
        {"2.4.0-beta+abc", "2.4.0-beta", "abc", false, "2.4.0-beta (abc)"},
        {"2.4.0-beta.2", "2.4.0-beta.2", std::nullopt, true, "2.4.0-beta.2"},
        {"2.4.0-rc.1", "2.4.0-rc.1", std::nullopt, true, "2.4.0-rc.1"},
        {"unknown", "1.0.0-local", std::nullopt, true, "1.0.0-local"},
        {std::nullopt, "1.0.0-local", std::nullopt, true, "1.0.0-local"},
        {"garbage+xyz", "1.0.0-local", "xyz", true, "1.0.0-local (xyz)"},
        {"1.2+", "1.2.0", "", false, "1.2.0 ()"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Text.value_or(QStringLiteral("(none)")).toStdString());
        const AppBuild build = AppBuild::FromInformationalVersion(row.Text);
        EXPECT_EQ(build.Version.ToString(), row.Version);
        EXPECT_EQ(build.Commit, row.Commit);
        EXPECT_EQ(build.IsDevelopment(), row.IsDevelopment);
        EXPECT_EQ(build.DisplayVersion(), row.DisplayVersion);
    }
}

TEST(AppBuildTest, TheProbePrintsTheBuildAndItsDerivedMembers)
{
    const test::ProbeResult result = test::RunProbe({QStringLiteral("app-build"), QStringLiteral("2.3.1+k1m2n3p4q5")});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("AppBuild { Version = 2.3.1, Commit = k1m2n3p }\n"
                                                               "IsDevelopment False\n"
                                                               "DisplayVersion 2.3.1 (k1m2n3p)\n"
                                                               "Architecture %1\n")
                                                    .arg(AppBuild::Architecture()));
#if defined(__x86_64__)
    // The output above is compared with this same function, so a wrong name would match itself;
    // the literals pin it on these two processors.
    EXPECT_EQ(AppBuild::Architecture(), QStringLiteral("x64"));
#elif defined(__aarch64__)
    EXPECT_EQ(AppBuild::Architecture(), QStringLiteral("arm64"));
#endif
}

TEST(AppBuildTest, EveryProductLinkIsAnHttpsPageOfTheSite)
{
    const QUrl site = VelmorLinks::Site();
    EXPECT_EQ(site.scheme(), QStringLiteral("https"));
    // Resolving a relative address replaces whatever follows the last slash. From /app/ the page
    // download becomes /app/download, from /app it would become /download.
    EXPECT_TRUE(site.path().endsWith(QLatin1Char('/')));
    for (const auto& [link, page] : {std::pair{VelmorLinks::Download(), "download"},
                                     std::pair{VelmorLinks::ReleaseNotes(), "releases"},
                                     std::pair{VelmorLinks::ThirdPartyNotices(), "third-party-notices"},
                                     std::pair{VelmorLinks::Privacy(), "privacy"}})
        EXPECT_EQ(link, site.resolved(QUrl(QLatin1String(page))));
}

} // namespace
} // namespace velmor
