#pragma once

#include "App/ViewModels/UnpublishedCommentsChoice.h"
#include "Views/ChoicePrompt.h"

namespace velmor {

// Asks what becomes of a pull request's unpublished comments before its tab leaves it or
// the window closes. Changes nothing itself: it answers with an UnpublishedCommentsChoice,
// Cancel when it was closed without a button, so that closing it loses nothing.
class UnpublishedCommentsWindow final : public ChoicePrompt
{
    Q_OBJECT

public:
    // `count` drafts; any count but 1 takes the plural sentence with its number.
    explicit UnpublishedCommentsWindow(int count, QWidget* parent = nullptr);

    static QString MessageFor(int count);
    UnpublishedCommentsChoice Choice() const;
    // Shows a new prompt for `count` drafts over `owner` and awaits its answer.
    static QCoro::Task<UnpublishedCommentsChoice> AskAsync(int count, QWidget* owner);

    QPushButton& CancelButton() const { return ButtonAt(0); }
    QPushButton& DiscardButton() const { return ButtonAt(1); }
    QPushButton& KeepOfflineButton() const { return ButtonAt(2); }
    QPushButton& PublishButton() const { return ButtonAt(3); }
};

} // namespace velmor
