/*
 * Words the unpublished-comments question and turns its answer into an UnpublishedCommentsChoice.
 * The constructor gives ChoicePrompt four buttons, each with an enum value as its int; Choice and
 * AskAsync cast the answered int back. Both read a missing answer as Cancel.
 */
#include "Views/UnpublishedCommentsWindow.h"

namespace velmor {

// The order of the list matters: the header's CancelButton() to PublishButton() fetch these by
// index, 0 to 3, so a moved entry would be returned under another button's name.
UnpublishedCommentsWindow::UnpublishedCommentsWindow(int count, QWidget* parent)
    : ChoicePrompt(parent, QStringLiteral("Unpublished comments"), MessageFor(count),
                   QStringLiteral("Publish submits them as your review. Keep offline saves them on this computer; "
                                  "they are back when you open this pull request again."),
                   {{QStringLiteral("CancelButton"), QStringLiteral("Cancel"), int(UnpublishedCommentsChoice::Cancel)},
                    {QStringLiteral("DiscardButton"), QStringLiteral("Discard"), int(UnpublishedCommentsChoice::Discard)},
                    {QStringLiteral("KeepOfflineButton"), QStringLiteral("Keep offline"), int(UnpublishedCommentsChoice::KeepOffline)},
                    {QStringLiteral("PublishButton"), QStringLiteral("Publish"), int(UnpublishedCommentsChoice::Publish)}})
{
    setObjectName(QStringLiteral("UnpublishedCommentsWindow"));
}

QString UnpublishedCommentsWindow::MessageFor(int count)
{
    if (count == 1)
        return QStringLiteral("You have 1 comment that is not published.");
    return QStringLiteral("You have %1 comments that are not published.").arg(count);
}

UnpublishedCommentsChoice UnpublishedCommentsWindow::Choice() const
{
    // Empty until a button has answered; the fallback must stay the same as in AskAsync.
    return static_cast<UnpublishedCommentsChoice>(Answer().value_or(int(UnpublishedCommentsChoice::Cancel)));
}

QCoro::Task<UnpublishedCommentsChoice> UnpublishedCommentsWindow::AskAsync(int count, QWidget* owner)
{
    const std::optional<int> answer = co_await ChoicePrompt::AskAsync(new UnpublishedCommentsWindow(count, owner));
    co_return static_cast<UnpublishedCommentsChoice>(answer.value_or(int(UnpublishedCommentsChoice::Cancel)));
}

} // namespace velmor
