// The window's launcher opens absolute https addresses only, whatever a server sent.
#include "Views/UrlLauncher.h"
#include "common/Await.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Passes addresses to the launcher with a recording handler in place of the real opener, and
// checks both the answer and whether the handler was called. A second test lets the handler itself
// fail.
TEST(UrlLauncherTest, OpensOnlyAbsoluteHttpsAddresses)
{
    struct Case
    {
        const char* Address;
        bool Opened;
    };
    const Case cases[] = {
        {"https://downloads.example/velmor/1.5.0", true},
        {"HTTPS://Downloads.Example/notes?x=1#top", true},
        {"http://downloads.example/velmor", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"/velmor/1.5.0", false},
        {"downloads.example/velmor", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::vector<QUrl> opened;
        // Answering true here means that a false result can come only from the launcher's own
        // check.
        const UrlLauncher launcher([&opened](const QUrl& address) {
            opened.push_back(address);
            return true;
        });
        EXPECT_EQ(Await(launcher.OpenAsync(QString::fromUtf8(c.Address))), c.Opened) << c.Address;
        // A refused address must not reach the handler at all.
        EXPECT_EQ(opened.size(), c.Opened ? 1u : 0u) << c.Address;
    }
}

TEST(UrlLauncherTest, AHandlerThatFailsAnswersFalse)
{
    // The address has an accepted form, so the false is the handler's own answer passed on.
    const UrlLauncher launcher([](const QUrl&) { return false; });
    EXPECT_FALSE(Await(launcher.OpenAsync(QStringLiteral("https://downloads.example/"))));
}

} // namespace
} // namespace velmor
