#pragma once

#include "App/ViewModels/CrashReportsChoice.h"
#include "Views/ChoicePrompt.h"

namespace velmor {

// Asks whether the crash reports left by earlier runs may be sent. Sends, deletes and
// stores nothing itself: it answers with a CrashReportsChoice, or none when it was closed
// without a button (the reports then stay for the next start).
class CrashReportsWindow final : public ChoicePrompt
{
    Q_OBJECT

public:
    // `count` pending reports; any count but 1 takes the plural sentence with its number.
    explicit CrashReportsWindow(int count, QWidget* parent = nullptr);

    static QString MessageFor(int count);
    std::optional<CrashReportsChoice> Choice() const;
    // Shows a new prompt for `count` reports over `owner` and awaits its answer.
    static QCoro::Task<std::optional<CrashReportsChoice>> AskAsync(int count, QWidget* owner);

    QPushButton& DontSendButton() const { return ButtonAt(0); }
    QPushButton& AlwaysSendButton() const { return ButtonAt(1); }
    QPushButton& SendButton() const { return ButtonAt(2); }
};

} // namespace velmor
