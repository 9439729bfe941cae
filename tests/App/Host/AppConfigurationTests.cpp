/*
 * Checks how the configuration file in a given folder sets the client id for sign-in. Each case
 * writes its content to a fresh temporary folder and loads that folder, expecting either an id or
 * a FormatException. Well-formed content that does not supply an id falls back to the default,
 * while content that is no JSON object is an error.
 */
#include "Desktop/AppConfiguration.h"

#include "Foundation/FormatException.h"
#include "common/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(AppConfigurationTest, TheFileBesideTheExecutableNamesTheClientId)
{
    // Taken from the defaults instead of being written out, so the rows stay right when the
    // built-in id changes or is absent.
    const std::optional<QString> builtIn = AuthenticationSettings::Default().EntraClientId;
    const struct
    {
        const char* Name;
        std::optional<QByteArray> File; // none: no file at all
        std::optional<QString> ClientId;
    } rows[] = {
        {"no file keeps the built-in id", std::nullopt, builtIn},
        {"an empty object keeps the built-in id", QByteArray("{}"), builtIn},
        {"an unrelated key keeps the built-in id", QByteArray(R"({"Logging": {"Level": "Debug"}})"), builtIn},
        {"the exact keys set the id", QByteArray(R"({"Authentication": {"EntraClientId": "abc"}})"), QStringLiteral("abc")},
        {"keys match in any letter case", QByteArray(R"({"authentication": {"entraclientid": "x"}})"), QStringLiteral("x")},
        {"a section that is a plain value is ignored", QByteArray(R"({"Authentication": "x"})"), builtIn},
        {"a section without the key keeps the built-in id", QByteArray(R"({"Authentication": {"Other": 1}})"), builtIn},
        {"a number is read as its text", QByteArray(R"({"Authentication": {"EntraClientId": 42}})"), QStringLiteral("42")},
        {"null keeps the built-in id", QByteArray(R"({"Authentication": {"EntraClientId": null}})"), builtIn},
        {"comments and a byte-order mark are allowed",
         QByteArray("\xEF\xBB\xBF// sign-in\n{\"Authentication\": {/* ours */ \"EntraClientId\": \"c\"}}"),
         QStringLiteral("c")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        const QTemporaryDir folder;
        // Without content no file is created, which tests a missing file and not an unreadable
        // one.
        if (row.File)
            test::WriteTemporaryFile(folder, AppConfiguration::FileName, *row.File);
        EXPECT_EQ(AppConfiguration::Load(folder.path()).Authentication.EntraClientId, row.ClientId);
    }
}

TEST(AppConfigurationTest, AFileThatIsNotAJsonObjectFailsNamingTheFile)
{
    // The last text differs from a good object only by its trailing comma: comments are accepted
    // in this file, trailing commas are not.
    for (const char* content : {"{ \"Authentication\": ", "", "[1, 2]", "{\"a\": 1,}"}) {
        SCOPED_TRACE(content);
        const QTemporaryDir folder;
        const QString path = test::WriteTemporaryFile(folder, AppConfiguration::FileName, QByteArray(content));
        try {
            AppConfiguration::Load(folder.path());
            // Reached only when Load returns normally. An exception of another type is not caught
            // here and fails the test through gtest.
            FAIL() << "the file was read";
        } catch (const FormatException& failure) {
            // The full path is expected, not just the file name, so the message leads the user to
            // the right folder.
            EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("The configuration file '%1' ").arg(path)))
                << failure.Message().toStdString();
            EXPECT_TRUE(failure.Message().endsWith(QLatin1Char('.')));
        }
    }
}

} // namespace
} // namespace velmor
