// The probe's review-card words and `avatar`, run as the real executable.
#include "DiffViewTestSupport.h"

#include "common/ProbeRun.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The JSON after the first line that starts with `word`, from `after` on.
QJsonValue JsonAfter(const QStringList& lines, const QString& word, int after = 0)
{
    // Starting at `after` lets a caller skip earlier output: a script that runs `states` twice
    // prints two such lines, and passing the index past the first one finds the second.
    for (int i = after; i < lines.size(); ++i) {
        // The space after the word keeps a longer word with the same beginning from matching. The
        // rest of the line is wrapped in brackets because QJsonDocument takes only an array or
        // object at the top level; this way `null` or a bare value parses too, and the first
        // element is the answer.
        if (lines[i].startsWith(word + QLatin1Char(' ')))
            return QJsonDocument::fromJson(("[" + lines[i].mid(word.size() + 1) + "]").toUtf8()).array().first();
    }
    // No such line gives a null value, which reads as an empty object or array, so the caller's
    // expectation fails instead of the lookup.
    return {};
}

const char* const ItemsJson = R"({"items":[
  {"kind":"thread","id":"T","side":"Right","line":5,
   "thread":{"Id":"T","Anchor":{"Path":"f.txt","Side":"Right","StartLine":3,"EndLine":5},"Status":"Resolved",
             "Comments":[{"Id":"c1","Author":{"Id":"ann","DisplayName":"Ann"},"Content":"one"},
                         {"Id":"c2","Author":{"Id":"bob","DisplayName":"Bob"},"Content":"two"}]},
   "pendingReplies":[{"Id":"r1","Content":"reply","ThreadId":"T"}]},
  {"kind":"draft","id":"draft:d1","side":"Left","line":2,"draft":{"Id":"d1","Content":"draft"}},
  {"kind":"suggestion","side":"Right","line":7,
   "suggestion":{"Suggestion":{"Id":"s1","Anchor":{"Path":"f.txt","Side":"Right","StartLine":7,"EndLine":7},"Category":"Nit",
                               "Body":"body","Rationale":"why"},
                 "SourceId":"agent","SourceName":"Agent","Iteration":1,"Status":"Open"}}]})";

// Each test gets a fresh folder with the two sides of the diff and the items file, and hands their
// paths to the probe process.
class DiffCardsProbeTest : public ::testing::Test
{
protected:
    DiffCardsProbeTest()
    {
        QStringList right = test::Lines(10);
        right[4] = QStringLiteral("changed 4");
        right.insert(7, QStringLiteral("added 7"));
        Write("left.txt", test::Lines(10).join(QLatin1Char('\n')).toUtf8() + "\n");
        Write("right.txt", right.join(QLatin1Char('\n')).toUtf8() + "\n");
        Write("items.json", ItemsJson);
    }

    // A separate void method because ASSERT_TRUE returns from the function it stands in, which a
    // constructor doesn't allow. A failure leaves Write only; the constructor carries on with the
    // next file.
    void Write(const char* name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString Path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // Built before the constructor's body runs, so Path works there. The folder and everything the
    // probe wrote into it go away with the fixture.
    QTemporaryDir folder;
};

TEST_F(DiffCardsProbeTest, CardsStatesAndActionsThroughARecordingHost)
{
    // The order matters: the first `states` and `actions` show the thread at rest, the second pair
    // shows it while c2 is being edited. The last command is one the draft's card has to refuse,
    // which is why this run ends with exit code 1 and a message.
    const QByteArray script = "states\n"
                              "actions T\n"
                              "act T IsOwn c1\n"
                              "act T Edit c2\n"
                              "states\n"
                              "actions T\n"
                              "stop-editing\n"
                              "act suggestion:agent:s1 React Liked\n"
                              "act suggestion:agent:s1 Dismiss\n"
                              "act draft:d1 Delete d1\n";
    const test::ProbeResult result = test::RunProbe(
        {"ui", "--diff", Path("left.txt"), Path("right.txt"), "--items", Path("items.json"), "--host", "record", "--can-comment", "--own", "ann"},
        script);
    const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stops here on an unexpected exit, with the probe's own error shown, since the checks below
    // index into its output.
    ASSERT_EQ(result.ExitCode, 1) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.contains("The card of \"draft:d1\" has no action Delete now.")) << result.Error.toStdString();

    const QJsonArray states = JsonAfter(lines, QStringLiteral("states")).toArray();
    ASSERT_EQ(states.size(), 3);
    const QJsonObject thread = states[0].toObject();
    EXPECT_EQ(thread[QStringLiteral("id")].toString(), QStringLiteral("T"));
    EXPECT_FALSE(thread[QStringLiteral("expanded")].toBool());
    EXPECT_TRUE(thread[QStringLiteral("canComment")].toBool());
    EXPECT_EQ(thread[QStringLiteral("anchoredText")].toString(), QStringLiteral("line 3\nchanged 4\nline 5"));
    EXPECT_TRUE(thread[QStringLiteral("editing")].isNull());
    EXPECT_EQ(thread[QStringLiteral("card")].toString(), QStringLiteral("ThreadCard"));
    EXPECT_TRUE(states[1].toObject()[QStringLiteral("anchoredText")].isNull());
    EXPECT_EQ(states[2].toObject()[QStringLiteral("id")].toString(), QStringLiteral("suggestion:agent:s1"));

    // The first `actions` line divides the output: what comes after it belongs to the edit. The
    // pattern has to match a whole line, hence the `.*`.
    const int first = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("actions .*"))));
    const QJsonObject request = JsonAfter(lines, QStringLiteral("CreateComposer")).toObject();
    EXPECT_EQ(request[QStringLiteral("ThreadId")].toString(), QStringLiteral("T"));
    EXPECT_EQ(request[QStringLiteral("StartLine")].toInt(), 3);
    EXPECT_TRUE(request[QStringLiteral("Close")].toBool());
    // The array is compared in order. EditComposer is absent because nothing is being edited yet.
    EXPECT_EQ(JsonAfter(lines, QStringLiteral("actions"))[QStringLiteral("members")].toArray(),
              QJsonArray({"Composer", "SetStatus", "IsOwn", "Edit", "Delete", "EditDraft", "DiscardDraft"}));
    // c1 is by `ann`, the user named with `--own`.
    EXPECT_TRUE(lines.contains(QStringLiteral("IsOwn c1 true")));

    // While c2 is edited the thread's actions carry its edit composer.
    const QJsonObject editing = JsonAfter(lines, QStringLiteral("states"), first + 1).toArray()[0].toObject();
    // The thread's id and the comment's id, joined by a line break.
    EXPECT_EQ(editing[QStringLiteral("editing")].toString(), QStringLiteral("T\nc2"));
    const int second = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("actions .*")), first + 1));
    EXPECT_TRUE(JsonAfter(lines, QStringLiteral("actions"), second)[QStringLiteral("members")].toArray().contains(QStringLiteral("EditComposer")));
    EXPECT_EQ(JsonAfter(lines, QStringLiteral("CreateComposer"), first + 2)[QStringLiteral("ThreadId")].toString(), QStringLiteral("T"));
    bool editRequest = false;
    // The request for the edit composer has to come between the two `actions` lines. It is matched
    // as raw text, so this relies on the JSON being printed without spaces after its colons.
    for (int i = first; i < second; ++i)
        editRequest = editRequest || (lines[i].startsWith(QStringLiteral("CreateComposer")) && lines[i].contains(QStringLiteral("\"CommentId\":\"c2\"")));
    EXPECT_TRUE(editRequest);

    EXPECT_TRUE(lines.contains(QStringLiteral("ReactToSuggestion suggestion:agent:s1 Liked")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DismissSuggestion suggestion:agent:s1")));
}

// Runs a new comment through a rebuild and a thread's toggle, then closes it and starts a file
// comment. The recorded CreateComposer lines tell whether a card was kept or made anew.
TEST_F(DiffCardsProbeTest, ACommentStartsFromTheSelectionAndItsComposerCardKeepsItsText)
{
    // Rows 3 to 7 are the draft card's (below left line 2): the selection ends at the start
    // of row 11, the line after right line 5.
    const QByteArray script = "select Right 2 0 11 0\n"
                              "start-comment\n"
                              "states\n"
                              "rebuild\n"
                              "toggle T\n"
                              "states\n"
                              "close-draft\n"
                              "select Right 0 0 0 0\n"
                              "file-comment\n";
    const test::ProbeResult result =
        test::RunProbe({"ui", "--diff", Path("left.txt"), Path("right.txt"), "--items", Path("items.json"), "--host", "record", "--can-comment"},
                       script);
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("StartComment true")));
    EXPECT_TRUE(lines.contains(QStringLiteral("StartFileComment true")));
    // The new comment's request (thread cards ask for their replies too).
    const QJsonObject request = JsonAfter(lines.filter(QStringLiteral("\"ThreadId\":null")), QStringLiteral("CreateComposer")).toObject();
    EXPECT_EQ(request[QStringLiteral("StartLine")].toInt(), 2);
    EXPECT_EQ(request[QStringLiteral("Line")].toInt(), 5);
    EXPECT_EQ(request[QStringLiteral("Side")].toString(), QStringLiteral("Right"));
    // One request before the rebuild and the toggle: the card was kept.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^CreateComposer .*\"StartLine\":2"))).size(), 1);
    const QJsonArray states = JsonAfter(lines, QStringLiteral("states")).toArray();
    // The three items and the open composer card, which comes last.
    ASSERT_EQ(states.size(), 4);
    EXPECT_EQ(states[3].toObject()[QStringLiteral("card")].toString(), QStringLiteral("ComposerCard"));
    // This is the index of the first `states` line, printed before the toggle; the search below
    // starts after it and so reads the second one.
    const int toggled = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral("states .*"))));
    EXPECT_TRUE(JsonAfter(lines, QStringLiteral("states"), toggled + 1).toArray()[0].toObject()[QStringLiteral("expanded")].toBool());
    // The unfolded thread card asked for its reply composer again; the file comment came last.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^CreateComposer .*\"Line\":-1"))).size(), 1);
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^CreateComposer "))).last().contains(QStringLiteral("\"Line\":-1")));
}

// `--can-comment` is still given, so the missing host alone accounts for the refusals. They are
// printed as `false` or null members and the exit code stays 0.
TEST_F(DiffCardsProbeTest, WithoutAHostNothingStartsAndCardsHaveNoActions)
{
    const QByteArray script = "select Right 2 0 2 0\n"
                              "start-comment\n"
                              "file-comment\n"
                              "actions T\n"
                              "actions suggestion:agent:s1\n";
    const test::ProbeResult result =
        test::RunProbe({"ui", "--diff", Path("left.txt"), Path("right.txt"), "--items", Path("items.json"), "--host", "none", "--can-comment"},
                       script);
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("StartComment false")));
    EXPECT_TRUE(lines.contains(QStringLiteral("StartFileComment false")));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(actions {"id":"T","members":null})")));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(actions {"id":"suggestion:agent:s1","members":null})")));
}

TEST_F(DiffCardsProbeTest, AvatarPrintsItsInitialsAndFillAndWritesItsPicture)
{
    struct Case
    {
        QStringList Arguments;
        const char* Initials;
        const char* Fill;
    };
    // The first case sets a size and a name; the second has neither, which gives empty initials
    // and the default size of 22.
    const Case cases[] = {
        {{"avatar", "--size", "44", "--out", Path("a.png"), "Mia Wong"}, "initials \"MW\"", "fill #FF4F7A28"},
        {{"avatar", "--out", Path("a.png"), "--none"}, "initials \"\"", "fill #FFA86A1E"},
    };
    // Both cases write the same a.png, so the picture has to be read within its own round.
    for (const Case& c : cases) {
        const test::ProbeResult result = test::RunProbe(c.Arguments);
        ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        const QStringList lines = QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The whole output is compared: exactly these two lines, in this order.
        EXPECT_EQ(lines, (QStringList{QString::fromUtf8(c.Initials), QString::fromUtf8(c.Fill)}));
        const QImage image(Path("a.png"));
        const int size = c.Arguments.contains(QStringLiteral("44")) ? 44 : 22;
        EXPECT_EQ(image.size(), QSize(size, size));
        // Samples the middle column near the top, where the plain fill should show: (22, 6) at
        // size 44 and (11, 3) at size 22. `mid(5)` drops `fill ` from the expected line, and
        // toUpper is needed because QColor names its colours in lower case.
        EXPECT_EQ(image.pixelColor(size / 2, size / 8 + 1).name(QColor::HexArgb).toUpper(), QString::fromUtf8(c.Fill).mid(5));
    }
}

} // namespace
} // namespace velmor
