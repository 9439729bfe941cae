// The mention pattern over comment text: ids, logins with teams, e-mail addresses,
// backticks and words of other scripts.
#include "App/Controls/Model/Markdown/MentionPattern.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Every match as "id:VALUE" or "login:VALUE".
QStringList Mentions(const QString& text)
{
    QStringList found;
    auto matches = MentionPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // A match holds either an id or a login, so the group that took part tells the two forms
        // apart.
        found.append(match.hasCaptured(u"id") ? QStringLiteral("id:") + match.captured(u"id") : QStringLiteral("login:") + match.captured(u"login"));
    }
    return found;
}

TEST(MentionPatternTest, FindsIdsAndLogins)
{
    // The texts are UTF-8 bytes written as escapes. What stands before the @ decides: a letter of
    // any script or a backtick blocks the mention, so an accented "café@bob" finds nothing, while
    // a blank after Japanese text allows it. A closing ">" does not block, hence two matches in
    // "@<id>@bob". A login neither starts nor ends with a hyphen: "@trailing-" gives "trailing".
    const struct
    {
        const char* Text;
        QStringList Found;
    } cases[] = {
        {"hi @<6f1c-22ab> there", {"id:6f1c-22ab"}},
        {"@<a b> and @<>", {}},
        {"@octo-cat, (@bob) and @x", {"login:octo-cat", "login:bob", "login:x"}},
        {"ping @my-org/core.team_2-x now", {"login:my-org/core.team_2-x"}},
        {"@trailing- and @-lead", {"login:trailing"}},
        {"mail me@example.com", {}},
        {"`@code and @ alone", {}},
        {"caf\xC3\xA9@bob \xE6\x97\xA5\xE6\x9C\xAC@bob \xD0\xB4@bob", {}},
        {"\xE6\x97\xA5\xE6\x9C\xAC @bob", {"login:bob"}},
        {"@\xC3\xA9t\xC3\xA9", {}},
        {"@<id>@bob", {"id:id", "login:bob"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mentions(QString::fromUtf8(c.Text)), c.Found) << c.Text;
}

} // namespace
} // namespace velmor
