/*
 * Writes settings through GlobalGitConfig and reads them back with the real git, first in the
 * global configuration and then in a file given by path. A key that is not set reads as none,
 * while a failing git command throws a GitException whose message starts with that command. Each
 * test makes a TestRepository first, although it never opens it as a clone; the global user.name
 * that the tests expect is not set in their own bodies.
 */
#include "Git/GitException.h"
#include "Git/GlobalGitConfig.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <QFile>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::TestRepository;

TEST(GlobalGitConfigTests, ValuesRoundTripExactlyAndUnsetKeysAreNone)
{
    TestRepository fixture;
    GlobalGitConfig config;
    struct Row
    {
        const char* name;
        const char* key;
        QString value;
    };
    // Each value would suffer from a different shortcut: a shell would expand $BASE, and trimming
    // all white space from git's output would turn "value  " into "value".
    const Row rows[] = {
        {"a command line with spaces, quotes and a dollar", "mergetool.velmor.cmd", QStringLiteral("velmor merge \"$BASE\" \"$LOCAL\" '$REMOTE' $MERGED")},
        {"trailing spaces stay", "velmor.spaced", QStringLiteral("value  ")},
        {"an empty value is empty, not none", "velmor.empty", QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Await(config.SetAsync(QLatin1String(row.key), row.value, {}));
        // Comparing with an engaged optional keeps the empty row strict: an empty string passes,
        // none does not.
        EXPECT_EQ(Await(config.GetAsync(QLatin1String(row.key), {})), std::optional<QString>(row.value));
    }
    EXPECT_EQ(Await(config.GetAsync(QStringLiteral("velmor.unset"), {})), std::nullopt);
    EXPECT_EQ(Await(config.GetAsync(QStringLiteral("user.name"), {})), QStringLiteral("Ada Tester"));
}

TEST(GlobalGitConfigTests, AGivenFileIsUsedInsteadOfTheGlobalOne)
{
    TestRepository fixture;
    const QString path = fixture.Root() + QStringLiteral("/other.gitconfig");
    GlobalGitConfig config(path);
    Await(config.SetAsync(QStringLiteral("merge.tool"), QStringLiteral("velmor"), {}));
    EXPECT_EQ(Await(config.GetAsync(QStringLiteral("merge.tool"), {})), QStringLiteral("velmor"));
    // The name is set globally, so none here proves that a given file replaces the global one and
    // is not merely read before it.
    EXPECT_EQ(Await(config.GetAsync(QStringLiteral("user.name"), {})), std::nullopt);
    EXPECT_EQ(Await(GlobalGitConfig().GetAsync(QStringLiteral("merge.tool"), {})), std::nullopt);
}

TEST(GlobalGitConfigTests, AnUnreadableFileOrAMalformedKeyFailsWithTheCommandInTheMessage)
{
    TestRepository fixture;
    const QString path = fixture.Root() + QStringLiteral("/broken.gitconfig");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[[[\n");
    file.close();
    try {
        Await(GlobalGitConfig(path).GetAsync(QStringLiteral("user.name"), {}));
        FAIL() << "expected GitException";
    } catch (const GitException& failure) {
        // Exit code 128 has to surface as a failure. Git ends with 1 for a key that is not set,
        // and that case gives none. The path appears only in git's own words at the end, not in
        // the command.
        EXPECT_EQ(failure.Message(), QStringLiteral("git config --get user.name failed (128): fatal: bad config line 1 in file ") + path);
    }
    try {
        Await(GlobalGitConfig().SetAsync(QStringLiteral("nosection"), QStringLiteral("x"), {}));
        FAIL() << "expected GitException";
    } catch (const GitException& failure) {
        // A key needs a section and a dot, so git refuses this one. Only the text up to the
        // bracket is compared, which leaves the exit code and git's wording open.
        EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("git config --global nosection x failed (")));
    }
}

} // namespace
} // namespace velmor
