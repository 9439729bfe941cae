// The setup window's AI reviewer page over the real wizard: the agent cards with the real
// skill installer in a temporary HOME, the command box and its Copy, and the sample card
// that neither the pointer nor the keyboard reaches.
#include "SetupWindowHarness.h"

#include "App/Agents/SkillInstaller.h"
#include "App/Controls/Cards/SuggestionCard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace velmor {
namespace {

using test::SetupWindowTest;

// Finds the widgets of one agent card at a time. Status and Action first resolve the card by its
// index and then search only beneath it, because both cards use the same object names. Index 0 is
// the Claude card and index 1 the Codex card, in the order they were made. Nothing is cached, so
// each call reads the window as it is then.
class SetupAgentsPageTest : public SetupWindowTest
{
protected:
    // Files that a test wants the page to find in HOME are made before this call. It goes straight
    // to step 5 and settles, so the first status texts are in place when it returns.
    SetupViewModel& OpenAgents()
    {
        SetupViewModel& wizard = Open();
        wizard.GoTo(5);
        test::SettleSetup();
        EXPECT_TRUE(Named(QStringLiteral("AgentsStep"))->isVisible());
        return wizard;
    }
    // The index must name an existing card. Past the end Nth fails the test and returns null, and
    // a null parent makes a following Nth search the whole window instead of one card.
    QWidget* Card(int index) const { return Nth(QStringLiteral("AgentCard"), index); }
    QString Status(int index) const { return test::LabelText(Nth(QStringLiteral("AgentStatus"), 0, Card(index))); }
    QPushButton* Action(int index) const { return Nth<QPushButton>(QStringLiteral("AgentAction"), 0, Card(index)); }
    // Asks the installer itself for the path, so the tests need no copy of its folder layout. The
    // file need not exist yet.
    QString SkillFile(const char* agent) const { return SkillInstaller::PathFor(QString::fromLatin1(agent), m_harness.Home()); }
};

TEST_F(SetupAgentsPageTest, AnAgentThatIsNotFoundShowsItsCommandWhichCopyPutsOnTheClipboardWithoutThePrompt)
{
    OpenAgents();
    ASSERT_EQ(m_window->findChildren<QWidget*>(QStringLiteral("AgentCard")).size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Status(i), QStringLiteral("Not found on this computer"));
        EXPECT_EQ(Action(i)->text(), QStringLiteral("Show command"));
        EXPECT_TRUE(Action(i)->isEnabled());
    }
    EXPECT_EQ(test::LabelText(Nth(QStringLiteral("AgentName"), 1)), QStringLiteral("Codex CLI"));
    EXPECT_EQ(test::LabelText(Nth(QStringLiteral("AgentBadge"), 1)), QStringLiteral("CX"));
    // The pointer is kept across the click below because the same label changes its text in place.
    // Before any click it already holds the Claude command.
    auto* command = Named<QLabel>(QStringLiteral("ShownCommandText"));
    EXPECT_EQ(command->text(), QStringLiteral("> velmor skill install --agent claude"));
    EXPECT_EQ(command->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    Click(Action(1));
    EXPECT_EQ(command->text(), QStringLiteral("> velmor skill install --agent codex"));
    // Emptying the clipboard first means that the text read afterwards can only come from the Copy
    // click.
    QGuiApplication::clipboard()->clear();
    Click(Button("SetupCopyCommandButton"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("velmor skill install --agent codex"));
    // The button of an agent that was not found only changes the shown command; neither it nor
    // Copy writes a skill file.
    EXPECT_FALSE(QFileInfo::exists(SkillFile("codex")));
}

TEST_F(SetupAgentsPageTest, InstallingTheSkillDisablesItsButtonAndTakesAwaySkipForNow)
{
    // An empty .claude folder in HOME is enough for the agent to count as found. It has to exist
    // before the page opens, and the Codex card stays "Not found" because nothing is made for it.
    ASSERT_TRUE(QDir(m_harness.Home()).mkpath(QStringLiteral(".claude")));
    SetupViewModel& wizard = OpenAgents();
    EXPECT_EQ(Status(0), QStringLiteral("Found on this computer"));
    EXPECT_EQ(Action(0)->text(), QStringLiteral("Install skill"));
    // Checked as visible here so that its absence after the install is a real change.
    ASSERT_TRUE(Button("SecondaryButton")->isVisible());
    EXPECT_EQ(Button("SecondaryButton")->text(), QStringLiteral("Skip for now"));

    Click(Action(0));
    EXPECT_TRUE(QFileInfo(SkillFile("claude")).isFile());
    EXPECT_EQ(Status(0), QStringLiteral("Skill installed"));
    EXPECT_EQ(Action(0)->text(), QStringLiteral("Installed"));
    EXPECT_FALSE(Action(0)->isEnabled());
    // One installed skill is enough to hide the button, though the other agent is still not found.
    EXPECT_FALSE(Button("SecondaryButton")->isVisible());
    EXPECT_TRUE(Button("PrimaryButton")->isVisible());
    EXPECT_EQ(Status(1), QStringLiteral("Not found on this computer"));

    wizard.GoTo(7);
    test::SettleSetup();
    EXPECT_EQ(test::LabelText(Nth(QStringLiteral("SummaryValue"), 2)), QStringLiteral("Claude Code skill installed"));
}

TEST_F(SetupAgentsPageTest, ASkillAlreadyThereStartsInstalled)
{
    const QString file = SkillFile("codex");
    // Opening a QFile for writing does not create missing folders, so the parent path is made
    // first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile skill(file);
    // Opened and closed without writing a byte: the file's presence alone makes the card start as
    // installed, whatever its content.
    ASSERT_TRUE(skill.open(QIODevice::WriteOnly));
    skill.close();
    OpenAgents();
    EXPECT_EQ(Status(1), QStringLiteral("Skill installed"));
    EXPECT_EQ(Action(1)->text(), QStringLiteral("Installed"));
    EXPECT_FALSE(Action(1)->isEnabled());
    EXPECT_FALSE(Button("SecondaryButton")->isVisible());
}

// The failure stays on the card, in plain text, and the button can try again.
TEST_F(SetupAgentsPageTest, AFailedInstallShowsOnItsCardOnlyAndKeepsItsButton)
{
    ASSERT_TRUE(QDir(m_harness.Home()).mkpath(QStringLiteral(".claude")));
    // A plain file stands where the installer needs a folder, so the install fails. The .claude
    // folder above it is real, so the card still offers "Install skill".
    QFile blocker(m_harness.Home() + QStringLiteral("/.claude/skills"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    OpenAgents();
    Click(Action(0));
    EXPECT_TRUE(Status(0).startsWith(QStringLiteral("Could not install the skill: "))) << Status(0).toStdString();
    auto* status = Nth<QLabel>(QStringLiteral("AgentStatus"), 0, Card(0));
    // Plain text keeps any markup characters in the failure's wording from being read as rich
    // text.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    // heightForWidth gives the height the wrapped text needs at the label's present width; a
    // smaller label would cut off the last lines.
    EXPECT_GE(status->height(), status->heightForWidth(status->width())) << "the card grows to show the whole sentence";
    EXPECT_EQ(Action(0)->text(), QStringLiteral("Install skill"));
    EXPECT_TRUE(Action(0)->isEnabled());
    EXPECT_FALSE(Named(QStringLiteral("SetupErrorBar"))->isVisible());
    EXPECT_TRUE(Button("SecondaryButton")->isVisible());

    // With the blocker gone the same button succeeds on the page that is already open, so a
    // failure leaves no state that stops a second try.
    ASSERT_TRUE(blocker.remove());
    Click(Action(0));
    EXPECT_EQ(Status(0), QStringLiteral("Skill installed"));
}

TEST_F(SetupAgentsPageTest, HowItWorksListsTheThreeFacts)
{
    OpenAgents();
    QStringList facts;
    for (QWidget* row : m_window->findChildren<QWidget*>(QStringLiteral("FactRow"))) {
        QStringList texts;
        // Joins the labels of a row in child order, so the number label "1" and its sentence
        // become "1 Ask your agent to review a pull request."
        for (QLabel* label : row->findChildren<QLabel*>())
            texts.append(label->text());
        facts.append(texts.join(QLatin1Char(' ')));
    }
    EXPECT_EQ(facts, QStringList({QStringLiteral("1 Ask your agent to review a pull request."),
                                  QStringLiteral("2 It reads the diff with the velmor command and writes suggestions back."),
                                  QStringLiteral("3 They appear on the diff under the agent's name. Only you see them until you post one.")}));
}

TEST_F(SetupAgentsPageTest, TheExampleIsAnOpenBugRiskFromClaudeMadeAnewOnEachCall)
{
    // The caller owns each card, and no window or wizard is needed to make one.
    const std::unique_ptr<SuggestionCard> first = SetupWindow::ExampleSuggestion();
    const std::unique_ptr<SuggestionCard> second = SetupWindow::ExampleSuggestion();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    // The cast gives null if the card holds another kind of item, and the assertion then stops the
    // test before it is dereferenced.
    const auto item = std::dynamic_pointer_cast<const SuggestionItem>(first->Item());
    ASSERT_NE(item, nullptr);
    const StoredSuggestion& stored = item->Suggestion;
    EXPECT_EQ(item->Id, QStringLiteral("suggestion:claude-code:example"));
    EXPECT_EQ(item->Side, DiffSide::Right);
    EXPECT_EQ(item->Line, 42);
    EXPECT_EQ(stored.Suggestion.Anchor, (ThreadAnchor{QStringLiteral("src/Http/RetryPolicy.cs"), ThreadSide::Right, 42, 42}));
    EXPECT_EQ(stored.Suggestion.Category, SuggestionCategory::BugRisk);
    EXPECT_TRUE(stored.Suggestion.Body.contains(QStringLiteral("`Random`")));
    EXPECT_FALSE(stored.Suggestion.SuggestedCode.has_value());
    EXPECT_EQ(stored.SourceName, QStringLiteral("Claude"));
    EXPECT_EQ(stored.Iteration, 1);
    // A fixed time rather than the current one, so that two examples made at different moments can
    // still compare equal below.
    EXPECT_EQ(stored.ReceivedAt, TimePoint::FromUnixSeconds(0));
    EXPECT_EQ(stored.Status, SuggestionStatus::Open);
    EXPECT_EQ(first->State(), (InlineCardState{true, true, std::nullopt, std::nullopt}));
    // Compares the items by value: the cards are separate objects, yet their contents match.
    EXPECT_EQ(*first->Item(), *second->Item());
}

// Neither Tab nor the pointer reach the sample: a whole Tab cycle passes it by, and a click
// on each of its buttons changes nothing of the card or the page.
TEST_F(SetupAgentsPageTest, TabAndClicksNeverReachTheExample)
{
    OpenAgents();
    QWidget* example = Named(QStringLiteral("SuggestionExample"));
    // With no buttons found, the click loop at the end would run zero times and prove nothing.
    const QList<QAbstractButton*> buttons = example->findChildren<QAbstractButton*>();
    ASSERT_FALSE(buttons.isEmpty()) << "the card shows its buttons";

    Button("PrimaryButton")->setFocus();
    QWidget* start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    QStringList visited;
    // The bound ends the loop if focus never returns to where it began; the check after the loop
    // then fails and prints the names visited.
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Focus on the card itself counts as well as focus on a widget inside it, since
        // isAncestorOf is false for the widget itself.
        EXPECT_FALSE(focused == example || example->isAncestorOf(focused)) << focused->objectName().toStdString();
        visited.append(focused->objectName());
        if (focused == start)
            break;
    }
    EXPECT_EQ(QApplication::focusWidget(), start) << "the cycle came round: " << visited.join(u' ').toStdString();
    // Shows that the cycle really went through the page's own controls and did not merely circle
    // among the buttons below it.
    EXPECT_TRUE(visited.contains(QStringLiteral("SetupCopyCommandButton")));

    // Clicks where the user would click, found by the window as the platform's are.
    const QImage before = example->grab().toImage();
    for (QAbstractButton* button : buttons) {
        // The click goes to the native window at the button's centre in window coordinates, so Qt
        // decides which widget receives it. Sent to the button directly, it would skip that search
        // and arrive even where a user's click could not.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, button->mapTo(m_window.get(), button->rect().center()));
        test::SettleSetup();
    }
    // The grab from before the clicks is compared pixel by pixel, so even a pressed or focused
    // look left on a button would show.
    EXPECT_EQ(example->grab().toImage(), before);
    EXPECT_TRUE(Named(QStringLiteral("AgentsStep"))->isVisible());
}

} // namespace
} // namespace velmor
