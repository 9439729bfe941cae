/*
 * Supplies the base prompt with the crash report question and its three buttons, and turns the
 * integer answers back into CrashReportsChoice values. The casts back are valid because each
 * button's answer is itself made from one of those values.
 */
#include "Views/CrashReportsWindow.h"

namespace velmor {

// The order of the buttons matters: Escape clicks the first, Don't send, and Enter the last, Send.
// The header's button accessors also rely on it, with the indexes 0, 1 and 2.
CrashReportsWindow::CrashReportsWindow(int count, QWidget* parent)
    : ChoicePrompt(parent, QStringLiteral("Crash reports"), MessageFor(count),
                   QStringLiteral("A report holds the error, where in Velmor it happened, and the Velmor and system versions. "
                                  "Its message can name a file or repository. Nothing else is sent."),
                   {{QStringLiteral("DontSendButton"), QStringLiteral("Don't send"), int(CrashReportsChoice::DontSend)},
                    {QStringLiteral("AlwaysSendButton"), QStringLiteral("Always send"), int(CrashReportsChoice::AlwaysSend)},
                    {QStringLiteral("SendButton"), QStringLiteral("Send"), int(CrashReportsChoice::Send)}})
{
    setObjectName(QStringLiteral("CrashReportsWindow"));
}

QString CrashReportsWindow::MessageFor(int count)
{
    if (count == 1)
        return QStringLiteral("Velmor closed unexpectedly. Send the crash report to Orbesk?");
    return QStringLiteral("Velmor closed unexpectedly %1 times. Send the crash reports to Orbesk?").arg(count);
}

std::optional<CrashReportsChoice> CrashReportsWindow::Choice() const
{
    const std::optional<int> answer = Answer();
    return answer ? std::optional(static_cast<CrashReportsChoice>(*answer)) : std::nullopt;
}

QCoro::Task<std::optional<CrashReportsChoice>> CrashReportsWindow::AskAsync(int count, QWidget* owner)
{
    // The base deletes the prompt after the wait, so the result comes from the returned answer and
    // not from Choice().
    const std::optional<int> answer = co_await ChoicePrompt::AskAsync(new CrashReportsWindow(count, owner));
    co_return answer ? std::optional(static_cast<CrashReportsChoice>(*answer)) : std::nullopt;
}

} // namespace velmor
