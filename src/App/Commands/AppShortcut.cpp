/*
 * Splits a command's gestures into those that typing would produce and the rest, and writes the
 * record as text. Both lists come from one filter over the same test, so each gesture lands in
 * exactly one of them and keeps its order.
 */
#include "App/Commands/AppShortcut.h"

#include "App/Commands/CommandCatalog.h"
#include "Foundation/RecordText.h"

namespace velmor {
namespace {

std::vector<QKeyCombination> Select(const std::vector<QKeyCombination>& gestures, bool plain)
{
    std::vector<QKeyCombination> selected;
    for (const QKeyCombination gesture : gestures) {
        if (AppShortcut::IsPlain(gesture) == plain)
            selected.push_back(gesture);
    }
    return selected;
}

} // namespace

std::vector<QKeyCombination> AppShortcut::PlainGestures() const
{
    return Select(Gestures, true);
}

std::vector<QKeyCombination> AppShortcut::ModifiedGestures() const
{
    return Select(Gestures, false);
}

bool AppShortcut::IsPlain(QKeyCombination gesture)
{
    const Qt::KeyboardModifiers modifiers = gesture.keyboardModifiers();
    // Shift passes because a shifted letter is still typing: Shift+V is plain, Ctrl+V is not.
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    const Qt::Key key = gesture.key();
    // Qt numbers the letter keys consecutively, so a range covers them. F7 fails the test and
    // counts as modified even with no modifier held.
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_BracketLeft || key == Qt::Key_BracketRight;
}

QString AppShortcut::ToString() const
{
    QStringList gestures;
    for (const QKeyCombination gesture : Gestures)
        gestures.append(CommandCatalog::Format(gesture, PlatformStyle::Windows));
    return RecordText(QStringLiteral("AppShortcut"))
        .Add("Id", Id)
        .Add("Label", Label)
        .Add("Gestures", QStringLiteral("[") + gestures.join(QStringLiteral(", ")) + QStringLiteral("]"))
        .Text();
}

} // namespace velmor
