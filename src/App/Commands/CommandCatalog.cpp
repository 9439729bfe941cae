/*
 * Holds the table of commands with their labels and key gestures for each window look, and turns
 * gestures into the text that hints show. A command's number is its row position, so lookups check
 * the number and then index the table directly. The table is built anew on each request and handed
 * out by value, so callers may change their copy. Hints combine the two halves: they take a row's
 * first gesture, format it for the look and add the label.
 */
#include "App/Commands/CommandCatalog.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/EnumNames.h"

#include <array>

namespace velmor {
namespace {

// One more than the highest AppCommandId. It must grow together with the enum and the rows of
// Table, because IndexOf lets through any number below it and the row access that follows has no
// check of its own.
constexpr int CommandCount = 21;

// Hints appear in the order of these ids, not in table order.
constexpr std::array<AppCommandId, 5> ReviewHintIds = {AppCommandId::NextChange, AppCommandId::PreviousChange, AppCommandId::NextFile,
                                                       AppCommandId::ToggleViewed, AppCommandId::PostComment};
// Commit and PostComment share one gesture, as do CommitAndPush and AddCommentToReview, so which
// command a key press means depends on where the user is working.
constexpr std::array<AppCommandId, 4> LocalHintIds = {AppCommandId::StageHunk, AppCommandId::UnstageHunk, AppCommandId::Commit,
                                                      AppCommandId::CommitAndPush};

struct ModifierText
{
    Qt::KeyboardModifier Modifier;
    // Points at a string literal, which lives as long as the program, so the tables below can be
    // constants.
    const char16_t* Text;
};

// Modifiers in the order each look writes them.
constexpr std::array<ModifierText, 4> MacGlyphs = {{{Qt::ControlModifier, u"\u2303"},
                                                    {Qt::AltModifier, u"\u2325"},
                                                    {Qt::ShiftModifier, u"\u21E7"},
                                                    {Qt::MetaModifier, u"\u2318"}}};
// Shift stands before Alt here but after it in the macOS table. Both tables need the same length,
// since Format picks one of them in a single conditional expression.
constexpr std::array<ModifierText, 4> TextPrefixes = {{{Qt::ControlModifier, u"Ctrl+"},
                                                       {Qt::ShiftModifier, u"Shift+"},
                                                       {Qt::AltModifier, u"Alt+"},
                                                       {Qt::MetaModifier, u"Win+"}}};

// Turns an id into a row position, and throws for a number outside 0 to 20, which a cast from an
// integer could produce.
size_t IndexOf(AppCommandId id)
{
    const int index = static_cast<int>(id);
    if (index < 0 || index >= CommandCount)
        throw ArgumentOutOfRangeException(QStringLiteral("id"), QStringLiteral("There is no command with the id %1.").arg(index));
    return static_cast<size_t>(index);
}

QKeyCombination Key(Qt::Key key)
{
    return QKeyCombination(key);
}

QKeyCombination With(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    return QKeyCombination(modifiers, key);
}

// "Cmd" is the Meta modifier: the Command key on macOS (and the Super key here).
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Cmd = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// The table of one look. Navigation puts the modified gesture first on Windows and KDE
// and the plain one first on macOS, so that hints show the platform's habit. Qt has no
// key of its own for the extra backslash key of ISO keyboards, so both layout-toggle
// gestures are the backslash key; the two entries stay so that the lists keep their shape.
std::vector<AppShortcut> Table(bool mac)
{
    // Most commands differ between the looks only in this modifier: bold is Cmd+B on macOS and
    // Ctrl+B elsewhere.
    const Qt::KeyboardModifiers primary = mac ? Cmd : Ctrl;
    const auto entry = [](AppCommandId id, const char* label, std::vector<QKeyCombination> gestures) {
        return AppShortcut{id, QString::fromUtf8(label), std::move(gestures)};
    };
    using Id = AppCommandId;
    // The rows must stand in the order of the enum's numbers: CommitAndPush is 18 and so has to be
    // the nineteenth row. A row also needs at least one gesture, because Hints reads the first
    // without checking.
    return {
        entry(Id::NextChange, "next change",
              mac ? std::vector{Key(Qt::Key_BracketRight), Key(Qt::Key_F7)}
                  : std::vector{With(Ctrl, Qt::Key_BracketRight), Key(Qt::Key_F7), Key(Qt::Key_BracketRight)}),
        entry(Id::PreviousChange, "previous change",
              mac ? std::vector{Key(Qt::Key_BracketLeft), With(Shift, Qt::Key_F7)}
                  : std::vector{With(Ctrl, Qt::Key_BracketLeft), With(Shift, Qt::Key_F7), Key(Qt::Key_BracketLeft)}),
        entry(Id::NextFile, "next file",
              mac ? std::vector{Key(Qt::Key_J), With(Alt, Qt::Key_Down)} : std::vector{With(Alt, Qt::Key_Down), Key(Qt::Key_J)}),
        entry(Id::PreviousFile, "previous file",
              mac ? std::vector{Key(Qt::Key_K), With(Alt, Qt::Key_Up)} : std::vector{With(Alt, Qt::Key_Up), Key(Qt::Key_K)}),
        entry(Id::ToggleViewed, "mark viewed",
              mac ? std::vector{Key(Qt::Key_V), With(Cmd | Shift, Qt::Key_V)} : std::vector{With(Ctrl | Shift, Qt::Key_V), Key(Qt::Key_V)}),
        entry(Id::Comment, "comment", {Key(Qt::Key_C)}),
        entry(Id::PostComment, "post comment", {With(primary, Qt::Key_Return)}),
        entry(Id::AddCommentToReview, "add comment to review", {With(primary | Shift, Qt::Key_Return)}),
        entry(Id::BoldText, "bold", {With(primary, Qt::Key_B)}),
        entry(Id::ItalicText, "italic", {With(primary, Qt::Key_I)}),
        entry(Id::ToggleLayout, "side by side or inline", {With(primary, Qt::Key_Backslash), With(primary, Qt::Key_Backslash)}),
        entry(Id::ToggleWhitespace, "hide whitespace", {With(primary | Shift, Qt::Key_W)}),
        entry(Id::Refresh, "refresh", {mac ? With(Cmd, Qt::Key_R) : Key(Qt::Key_F5)}),
        entry(Id::OpenSettings, "settings", {With(primary, Qt::Key_Comma)}),
        entry(Id::StageHunk, "stage hunk", {With(primary, Qt::Key_S)}),
        entry(Id::UnstageHunk, "unstage", {With(primary, Qt::Key_U)}),
        entry(Id::UndoDiscard, "undo discard", {With(primary, Qt::Key_Z)}),
        entry(Id::Commit, "commit", {With(primary, Qt::Key_Return)}),
        entry(Id::CommitAndPush, "commit & push", {With(primary | Shift, Qt::Key_Return)}),
        entry(Id::NewTab, "new tab", {With(primary, Qt::Key_T)}),
        entry(Id::ReopenClosedTab, "reopen closed tab", {With(primary | Shift, Qt::Key_T)}),
    };
}

} // namespace

std::vector<AppShortcut> CommandCatalog::For(PlatformStyle platform)
{
    // Only the macOS look has a table of its own; any other style gets the Ctrl one.
    return Table(platform == PlatformStyle::Mac);
}

AppShortcut CommandCatalog::Get(PlatformStyle platform, AppCommandId id)
{
    const size_t index = IndexOf(id);
    // The row is copied out, so the result outlives the temporary table.
    return For(platform)[index];
}

QStringList CommandCatalog::Hints(PlatformStyle platform, std::span<const AppCommandId> ids)
{
    const std::vector<AppShortcut> table = For(platform);
    QStringList hints;
    for (const AppCommandId id : ids) {
        // The reference is good for the loop because the table is a local that outlives it. An
        // unknown id throws here, and the hints gathered so far are lost.
        const AppShortcut& shortcut = table[IndexOf(id)];
        // NextChange gives "Ctrl+] next change" on Windows and "] next change" on macOS, where the
        // plain bracket is listed first.
        hints.append(Format(shortcut.Gestures.front(), platform) + QLatin1Char(' ') + shortcut.Label);
    }
    return hints;
}

QString CommandCatalog::Format(QKeyCombination gesture, PlatformStyle platform)
{
    const bool mac = platform == PlatformStyle::Mac;
    QString text;
    // The order of the text comes from the chosen table, not from the gesture: Ctrl+Shift+V reads
    // the same whichever way its modifiers were combined. A modifier that the table lacks, such as
    // Qt's keypad flag, leaves no trace in the text.
    for (const ModifierText& modifier : mac ? MacGlyphs : TextPrefixes) {
        if (gesture.keyboardModifiers().testFlag(modifier.Modifier))
            text += QString::fromUtf16(modifier.Text);
    }
    return text + KeyName(gesture.key(), mac);
}

QString CommandCatalog::KeyName(Qt::Key key, bool isMac)
{
    // These keys need their own text because the fallback would show Qt's word for them:
    // Key_BracketLeft would read "BracketLeft" instead of the sign.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return isMac ? QStringLiteral("\u21B5") : QStringLiteral("Enter");
    case Qt::Key_Left:
        return QStringLiteral("\u2190");
    case Qt::Key_Up:
        return QStringLiteral("\u2191");
    case Qt::Key_Right:
        return QStringLiteral("\u2192");
    case Qt::Key_Down:
        return QStringLiteral("\u2193");
    case Qt::Key_Comma:
        return QStringLiteral(",");
    case Qt::Key_BracketLeft:
        return QStringLiteral("[");
    case Qt::Key_BracketRight:
        return QStringLiteral("]");
    case Qt::Key_Backslash:
        return QStringLiteral("\\");
    default:
        break;
    }
    const QString name = EnumName(key);
    // Cuts the four characters of the prefix, so Key_F7 becomes "F7"; a name without the prefix is
    // shown whole.
    return name.startsWith(QLatin1String("Key_")) ? name.mid(4) : name;
}

std::span<const AppCommandId> CommandCatalog::ReviewHints()
{
    // The span looks into a constant array that lives as long as the program, so callers may keep
    // it.
    return ReviewHintIds;
}

std::span<const AppCommandId> CommandCatalog::LocalHints()
{
    return LocalHintIds;
}

} // namespace velmor
