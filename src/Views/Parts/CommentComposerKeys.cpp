// The composer's keys in its text box: the mention list's, the gestures of the command
// catalogue for the composer's look, and Escape's cancel.
#include "Views/Parts/CommentComposer.h"

#include "App/Commands/CommandCatalog.h"
#include "App/ViewModels/CommentComposerViewModel.h"

#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace velmor {

namespace {

// The key and modifiers as the catalogue writes gestures: the keypad's Enter is Enter.
QKeyCombination PressedGesture(const QKeyEvent& event)
{
    // The catalogue's gestures are compared by exact equality, so both differences of the keypad
    // must go. Ctrl with the keypad's Enter arrives as Key_Enter with the Control and Keypad
    // modifiers and leaves here as Ctrl+Return.
    const Qt::Key key = event.key() == Qt::Key_Enter ? Qt::Key_Return : static_cast<Qt::Key>(event.key());
    return QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, key);
}

void RunComposerCommand(Command* command)
{
    // A missing command or one that refuses to run is skipped quietly. The key still counts as
    // consumed, because OnEditorKeyDown decides that from the action and not from what the command
    // did.
    if (command && command->CanExecute(QVariant()))
        command->Execute(QVariant());
}

} // namespace

bool CommentComposer::OnEditorKeyDown(const QKeyEvent& event)
{
    CommentComposerViewModel* composer = Composer();
    if (!composer)
        return false;
    const KeyAction action = ActionFor(*composer, event);
    if (action == KeyAction::None)
        return false;
    Run(*composer, action);
    return true;
}

CommentComposer::KeyAction CommentComposer::HandleMentionKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    // Shift+Tab arrives as Key_Backtab rather than Key_Tab with Shift, so it needs its own case to
    // pick a mention too.
    case Qt::Key_Backtab:
        return KeyAction::PickMention;
    case Qt::Key_Escape:
        return KeyAction::CloseMentions;
    case Qt::Key_Up:
        return KeyAction::PreviousMention;
    case Qt::Key_Down:
        return KeyAction::NextMention;
    default:
        return KeyAction::None;
    }
}

CommentComposer::KeyAction CommentComposer::ActionFor(const CommentComposerViewModel& composer, const QKeyEvent& event) const
{
    // While there are matches their keys win over the gestures below: Return picks a mention even
    // with Ctrl held, and Escape closes the list instead of cancelling. Other keys, such as
    // letters, fall through to the gestures.
    if (!composer.MentionMatches().empty()) {
        if (const KeyAction action = HandleMentionKey(event.key()); action != KeyAction::None)
            return action;
    }
    // Adding to the review comes first: its gesture is the post gesture with Shift.
    static constexpr std::pair<AppCommandId, KeyAction> gestures[] = {
        {AppCommandId::AddCommentToReview, KeyAction::AddToReview},
        {AppCommandId::PostComment, KeyAction::Post},
        {AppCommandId::BoldText, KeyAction::Bold},
        {AppCommandId::ItalicText, KeyAction::Italic},
    };
    const QKeyCombination pressed = PressedGesture(event);
    for (const auto& [id, action] : gestures) {
        const AppShortcut shortcut = CommandCatalog::Get(composer.Setup().Style, id);
        // The match covers the key and all its modifiers, so a gesture pressed with an extra Shift
        // does not match.
        if (std::find(shortcut.Gestures.begin(), shortcut.Gestures.end(), pressed) == shortcut.Gestures.end())
            continue;
        // Without an add-to-review action its gesture is the text box's.
        if (action == KeyAction::AddToReview && !composer.CanAddToReview())
            return KeyAction::None;
        return action;
    }
    // Escape cancels only an empty composer, and even one space counts as text. With text present
    // the result is None and the editor gets the key, so a stray Escape cannot discard a draft.
    if (event.key() == Qt::Key_Escape && composer.CanCancel() && composer.Text().isEmpty())
        return KeyAction::Cancel;
    return KeyAction::None;
}

void CommentComposer::Run(CommentComposerViewModel& composer, KeyAction action)
{
    switch (action) {
    case KeyAction::PickMention:
        composer.PickMention(QVariant());
        break;
    case KeyAction::CloseMentions:
        // Emptying the matches also switches off the mention keys in ActionFor, so a second Escape
        // is judged by the cancel rule.
        composer.SetMentionMatches({});
        break;
    case KeyAction::PreviousMention:
        composer.MoveMention(-1);
        break;
    case KeyAction::NextMention:
        composer.MoveMention(1);
        break;
    case KeyAction::Post:
        RunComposerCommand(composer.PostCommand());
        break;
    case KeyAction::AddToReview:
        RunComposerCommand(composer.AddToReviewCommand());
        break;
    case KeyAction::Bold:
        RunComposerCommand(composer.BoldCommand());
        break;
    case KeyAction::Italic:
        RunComposerCommand(composer.ItalicCommand());
        break;
    case KeyAction::Cancel:
        RunComposerCommand(composer.CancelCommand());
        break;
    case KeyAction::None:
        break;
    }
}

} // namespace velmor
