// The crash-report and unpublished-comments prompts: their sentences by count, and the
// answer each way of closing them gives.
#include "Views/CrashReportsWindow.h"
#include "Views/UnpublishedCommentsWindow.h"
#include "common/Await.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

TEST(ChoicePromptTest, SentencesTakeThePluralWithTheNumberForEveryCountButOne)
{
    struct Case
    {
        int Count;
        const char* Crash;
        const char* Comments;
    };
    // Only a count of exactly 1 takes the singular, and its crash sentence leaves the number out.
    // Zero and -1 take the plural with their number, and 12345 is written without a thousands
    // separator.
    const Case cases[] = {
        {1, "Velmor closed unexpectedly. Send the crash report to Orbesk?", "You have 1 comment that is not published."},
        {2, "Velmor closed unexpectedly 2 times. Send the crash reports to Orbesk?", "You have 2 comments that are not published."},
        {0, "Velmor closed unexpectedly 0 times. Send the crash reports to Orbesk?", "You have 0 comments that are not published."},
        {-1, "Velmor closed unexpectedly -1 times. Send the crash reports to Orbesk?", "You have -1 comments that are not published."},
        {12345, "Velmor closed unexpectedly 12345 times. Send the crash reports to Orbesk?",
         "You have 12345 comments that are not published."},
    };
    for (const Case& c : cases) {
        // The sentence is complete once the window is constructed, so a temporary that is never
        // shown is enough to read it.
        EXPECT_EQ(CrashReportsWindow(c.Count).Message().text(), QString::fromUtf8(c.Crash)) << c.Count;
        EXPECT_EQ(UnpublishedCommentsWindow(c.Count).Message().text(), QString::fromUtf8(c.Comments)) << c.Count;
    }
}

TEST(ChoicePromptTest, IsFixedAt460WideAndTallEnoughForItsWrappedText)
{
    CrashReportsWindow crash(3);
    UnpublishedCommentsWindow comments(1);
    EXPECT_EQ(crash.windowTitle(), QStringLiteral("Crash reports"));
    EXPECT_EQ(comments.windowTitle(), QStringLiteral("Unpublished comments"));
    // The casts give both list entries the same pointer type, without which the loop's braced list
    // could not be deduced.
    for (ChoicePrompt* prompt : {static_cast<ChoicePrompt*>(&crash), static_cast<ChoicePrompt*>(&comments)}) {
        prompt->show();
        // Sizes are compared only after the window is exposed, when the layout has been applied to
        // its labels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(prompt));
        EXPECT_EQ(prompt->minimumSize(), prompt->maximumSize());
        EXPECT_EQ(prompt->width(), 460);
        EXPECT_EQ(prompt->Message().font().weight(), QFont::DemiBold);
        // Every text wraps and shows whole: the window is as tall as its content.
        for (const QLabel* text : prompt->findChildren<QLabel*>()) {
            EXPECT_TRUE(text->wordWrap());
            // heightForWidth tells how tall the wrapped text needs to be at the label's actual
            // width; a lower label would cut off its last lines.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
        }
    }
    EXPECT_EQ(crash.DontSendButton().text(), QStringLiteral("Don't send"));
    EXPECT_EQ(crash.AlwaysSendButton().text(), QStringLiteral("Always send"));
    EXPECT_EQ(crash.SendButton().text(), QStringLiteral("Send"));
    EXPECT_EQ(comments.CancelButton().text(), QStringLiteral("Cancel"));
    EXPECT_EQ(comments.DiscardButton().text(), QStringLiteral("Discard"));
    EXPECT_EQ(comments.KeepOfflineButton().text(), QStringLiteral("Keep offline"));
    EXPECT_EQ(comments.PublishButton().text(), QStringLiteral("Publish"));
}

// What the user does to a shown prompt.
using Act = std::function<void(ChoicePrompt&, QPushButton& first)>;

void Press(Qt::Key key, QPushButton& focused)
{
    // Sent to the left-most button with the focus: Enter must still reach the default one.
    focused.setFocus();
    QTest::keyClick(&focused, key);
}

void CloseByTitleBar(ChoicePrompt& prompt)
{
    // The event goes to the native window's handle, the way the window system reports a click on
    // the close box, so the prompt takes the same path as for a real user. The handle exists only
    // once the prompt has been shown.
    QCloseEvent event;
    QCoreApplication::sendEvent(prompt.windowHandle(), &event);
}

// Shows the prompt that `ask` makes over an owner, lets `act` answer it and returns the
// answer; also checks that it was shown modal to its owner, centred on it.
template <typename Window, typename Result>
Result AnswerOf(QCoro::Task<Result> (*ask)(int, QWidget*), const Act& act)
{
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // The timer is set before the prompt exists, because Await below does not return until there
    // is an answer. It fires when the event loop runs, by which time the prompt must be up.
    // Capturing by reference works because both objects live until Await is done.
    QTimer::singleShot(0, &owner, [&owner, &act] {
        auto* prompt = owner.findChild<Window*>();
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->isVisible());
        EXPECT_TRUE(prompt->isModal());
        // Allows two pixels in total, horizontal and vertical together, for rounding when the
        // centre is worked out.
        EXPECT_LE((prompt->geometry().center() - owner.geometry().center()).manhattanLength(), 2);
        // The word template is needed because the prompt's type depends on the template parameter.
        act(*prompt, *prompt->template findChildren<QPushButton*>().constFirst());
    });
    // The count of 2 only affects the sentence; the answers compared here come from how the prompt
    // is closed.
    return Await(ask(2, &owner));
}

Act Click(const char* name)
{
    // Only the pointer to the name is captured, so callers must pass text that outlives the
    // returned function, as string literals do.
    return [name](ChoicePrompt& prompt, QPushButton&) { prompt.findChild<QPushButton*>(QString::fromLatin1(name))->click(); };
}

TEST(ChoicePromptTest, TheCrashPromptAnswersItsButtonsAndNoneWhenClosedOtherwise)
{
    struct Case
    {
        const char* Name;
        Act Do;
        std::optional<CrashReportsChoice> Expected;
    };
    // Escape and the title bar differ here: Escape answers DontSend like its button, while closing
    // by the title bar gives no choice at all, which is why the expected value is optional. Enter
    // picks Send although the focus is on another button.
    const Case cases[] = {
        {"Enter", [](ChoicePrompt&, QPushButton& first) { Press(Qt::Key_Return, first); }, CrashReportsChoice::Send},
        {"Escape", [](ChoicePrompt&, QPushButton& first) { Press(Qt::Key_Escape, first); }, CrashReportsChoice::DontSend},
        {"Don't send", Click("DontSendButton"), CrashReportsChoice::DontSend},
        {"Always send", Click("AlwaysSendButton"), CrashReportsChoice::AlwaysSend},
        {"Send", Click("SendButton"), CrashReportsChoice::Send},
        {"title bar", [](ChoicePrompt& prompt, QPushButton&) { CloseByTitleBar(prompt); }, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerOf<CrashReportsWindow>(&CrashReportsWindow::AskAsync, c.Do), c.Expected) << c.Name;
}

TEST(ChoicePromptTest, TheCommentsPromptAnswersItsButtonsAndCancelWhenClosedOtherwise)
{
    struct Case
    {
        const char* Name;
        Act Do;
        UnpublishedCommentsChoice Expected;
    };
    // Here Escape, the Cancel button and the title bar all give Cancel, so the result needs no
    // empty value. Enter picks Publish.
    const Case cases[] = {
        {"Enter", [](ChoicePrompt&, QPushButton& first) { Press(Qt::Key_Return, first); }, UnpublishedCommentsChoice::Publish},
        {"Escape", [](ChoicePrompt&, QPushButton& first) { Press(Qt::Key_Escape, first); }, UnpublishedCommentsChoice::Cancel},
        {"Cancel", Click("CancelButton"), UnpublishedCommentsChoice::Cancel},
        {"Discard", Click("DiscardButton"), UnpublishedCommentsChoice::Discard},
        {"Keep offline", Click("KeepOfflineButton"), UnpublishedCommentsChoice::KeepOffline},
        {"Publish", Click("PublishButton"), UnpublishedCommentsChoice::Publish},
        {"title bar", [](ChoicePrompt& prompt, QPushButton&) { CloseByTitleBar(prompt); }, UnpublishedCommentsChoice::Cancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerOf<UnpublishedCommentsWindow>(&UnpublishedCommentsWindow::AskAsync, c.Do), c.Expected) << c.Name;
}

TEST(ChoicePromptTest, APromptWhoseOwnerGoesAwayAnswersAsClosed)
{
    // Allocated with new because the timer below deletes it while the prompt is still open.
    auto* owner = new QWidget;
    owner->show();
    // Runs once Await has the event loop going, so the owner disappears under a waiting prompt.
    // The task must still finish, with Cancel; if it did not, Await would have nothing to return.
    QTimer::singleShot(0, owner, [owner] { owner->deleteLater(); });
    EXPECT_EQ(Await(UnpublishedCommentsWindow::AskAsync(2, owner)), UnpublishedCommentsChoice::Cancel);
}

} // namespace
} // namespace velmor
