// `velmor-probe ui --composer` through the real executable: typing, picking a mention,
// posting with each look's gesture, a refused post, and the focus leaving for "Outside".
#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "Foundation/Json.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Runs the probe executable's composer page with a script and compares the lines it prints. The
// fixture writes the mention candidates to a temporary people.json before each test, and Run puts
// that file's path and the test's own options on the command line. Lines cuts the output into a
// list, so a test checks the order of the events as well as their text. One test follows a long
// script through a mention, a focus change and a post; the other runs a table of short scripts
// under different options.
QStringList Lines(const test::ProbeResult& result)
{
    // Empty parts are dropped, so the newline that ends the output adds no entry: "a\nb\n" gives
    // two lines, not three.
    return QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class ComposerProbe : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file is a local, so its destructor flushes and closes it before a test starts the
        // probe that reads it.
        QFile file(m_data.filePath(QStringLiteral("people.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([{"Id": "alice", "DisplayName": "Alice Archer"}, {"Id": "anna", "DisplayName": "Anna Ames"}])");
    }

    test::ProbeResult Run(const QStringList& options, const QByteArray& script) const
    {
        return test::RunProbe(QStringList{QStringLiteral("ui"), QStringLiteral("--composer"), QStringLiteral("--candidates"),
                                          m_data.filePath(QStringLiteral("people.json"))}
                                  + options,
                              script);
    }

private:
    // Each test gets a fresh fixture and so its own directory, which is removed with it.
    QTemporaryDir m_data;
};

TEST_F(ComposerProbe, PicksAMentionKeepsTheTextWhenTheFocusLeavesAndPosts)
{
    // Alice is listed before Anna, so one Down and a Return pick Anna. The editor then shows the
    // display name with a space after it, while the post carries the id without that space: "Hello
    // @Anna Ames " is posted as "Hello @anna".
    const test::ProbeResult result = Run({QStringLiteral("--add-to-review")},
                                         "type Editor \"Hello @a\"\n"
                                         "dump MentionList\n"
                                         "key Down\n"
                                         "key Return\n"
                                         "get Text\n"
                                         "focus Outside\n"
                                         "get IsExpanded\n"
                                         "key Ctrl+Return Editor\n"
                                         "get Text\n");
    EXPECT_EQ(result.Error, QString());
    const QStringList lines = Lines(result);
    // The list's line, then those of its scroll area's parts.
    ASSERT_EQ(lines.size(), 4 + 9) << result.Output.toStdString();
    // Only the first of the four dump lines is parsed; the other three just count towards the
    // total.
    const Json list = Json::parse(lines[0].toStdString());
    EXPECT_EQ(list["name"], "MentionList");
    EXPECT_EQ(list["visible"], true);
    // Closing the window takes the focus from the editor, then the composer from the screen.
    EXPECT_EQ(lines.mid(4), (QStringList{QStringLiteral("Text = \"Hello @Anna Ames \""), QStringLiteral("Persist \"Hello @Anna Ames \""),
                                         QStringLiteral("IsExpanded = true"), QStringLiteral("Post \"Hello @anna\""), QStringLiteral("Persist \"\""),
                                         QStringLiteral("Closed"), QStringLiteral("Text = \"\""), QStringLiteral("Persist \"\""),
                                         QStringLiteral("Persist \"\"")}));
}

TEST_F(ComposerProbe, GesturesFollowTheLookAndARefusedPostKeepsTheText)
{
    struct Case
    {
        const char* Name;
        QStringList Options;
        QByteArray Script;
        // The complete output in order, so an extra or a missing line fails the case too.
        std::vector<const char*> Expected;
    };
    // The Mac case sends Ctrl+Return first; that nothing was posted by it shows in the Text line
    // coming before the Post line. The number of Persist lines at the end tells where the focus
    // was: the refused post leaves it in the editor, so closing persists "Ready" twice, while the
    // reply has already lost it to Outside and persists only once more.
    const Case cases[] = {
        {"the Mac look posts with Meta",
         {QStringLiteral("--look"), QStringLiteral("mac"), QStringLiteral("--text"), QStringLiteral("\"Ready\"")},
         "key Ctrl+Return Editor\nget Text\nkey Meta+Return Editor\n",
         {"Text = \"Ready\"", "Post \"Ready\"", "Persist \"\"", "Closed", "Persist \"\"", "Persist \"\""}},
        {"a refused post keeps the text",
         {QStringLiteral("--post-fails"), QStringLiteral("--text"), QStringLiteral("\"Ready\"")},
         "key Ctrl+Return Editor\nget Text\n",
         {"Post \"Ready\"", "Text = \"Ready\"", "Persist \"Ready\"", "Persist \"Ready\""}},
        {"an empty reply folds when the focus leaves",
         {QStringLiteral("--kind"), QStringLiteral("Reply")},
         "focus Editor\nget IsExpanded\nfocus Outside\nget IsExpanded\n",
         {"IsExpanded = true", "Persist \"\"", "IsExpanded = false", "Persist \"\""}},
        {"the add-to-review gesture adds",
         {QStringLiteral("--add-to-review"), QStringLiteral("--text"), QStringLiteral("\"Later\"")},
         "key Ctrl+Shift+Return Editor\n",
         {"AddToReview \"Later\"", "Persist \"\"", "Closed", "Persist \"\"", "Persist \"\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::ProbeResult result = Run(c.Options, c.Script);
        EXPECT_EQ(result.Error, QString());
        // Each script ends with the window's closing: the focus leaves (when the editor has
        // it), then the composer leaves the screen.
        QStringList expected;
        for (const char* line : c.Expected)
            expected.append(QString::fromUtf8(line));
        EXPECT_EQ(Lines(result), expected);
    }
}

} // namespace
} // namespace velmor
