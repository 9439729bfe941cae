/*
 * Compares the command catalogue with a hand-written table for the three looks, and checks how
 * gestures are formatted, split into plain and modified ones, and shown as hints. Gestures are
 * mostly compared as text in Windows notation, whatever the look, so one table serves all. Where
 * two keys share a text, the tests compare the key combinations themselves.
 */
#include "App/Commands/CommandCatalog.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/EnumNames.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

// Gestures in failure messages as the Windows look writes them.
inline void PrintTo(QKeyCombination gesture, std::ostream* os)
{
    *os << velmor::CommandCatalog::Format(gesture, velmor::PlatformStyle::Windows).toStdString();
}

namespace velmor {
namespace {

// The rows stand in the order of the command ids, since the test pairs them with the catalogue by
// position.
struct Row
{
    AppCommandId id;
    QString label;
    // Gestures as the Windows look writes them, so that every modifier shows by name.
    QStringList windows;
    // Order counts, because the first gesture is the one hints show: V leads for "mark viewed"
    // here, Ctrl+Shift+V on Windows.
    QStringList mac;
};

// The whole table. "Win+" is the Meta modifier, which the macOS look shows as ⌘.
const Row Table[] = {
    {AppCommandId::NextChange, "next change", {"Ctrl+]", "F7", "]"}, {"]", "F7"}},
    {AppCommandId::PreviousChange, "previous change", {"Ctrl+[", "Shift+F7", "["}, {"[", "Shift+F7"}},
    {AppCommandId::NextFile, "next file", {"Alt+↓", "J"}, {"J", "Alt+↓"}},
    {AppCommandId::PreviousFile, "previous file", {"Alt+↑", "K"}, {"K", "Alt+↑"}},
    {AppCommandId::ToggleViewed, "mark viewed", {"Ctrl+Shift+V", "V"}, {"V", "Shift+Win+V"}},
    {AppCommandId::Comment, "comment", {"C"}, {"C"}},
    {AppCommandId::PostComment, "post comment", {"Ctrl+Enter"}, {"Win+Enter"}},
    {AppCommandId::AddCommentToReview, "add comment to review", {"Ctrl+Shift+Enter"}, {"Shift+Win+Enter"}},
    {AppCommandId::BoldText, "bold", {"Ctrl+B"}, {"Win+B"}},
    {AppCommandId::ItalicText, "italic", {"Ctrl+I"}, {"Win+I"}},
    {AppCommandId::ToggleLayout, "side by side or inline", {"Ctrl+\\", "Ctrl+\\"}, {"Win+\\", "Win+\\"}},
    {AppCommandId::ToggleWhitespace, "hide whitespace", {"Ctrl+Shift+W"}, {"Shift+Win+W"}},
    {AppCommandId::Refresh, "refresh", {"F5"}, {"Win+R"}},
    {AppCommandId::OpenSettings, "settings", {"Ctrl+,"}, {"Win+,"}},
    {AppCommandId::StageHunk, "stage hunk", {"Ctrl+S"}, {"Win+S"}},
    {AppCommandId::UnstageHunk, "unstage", {"Ctrl+U"}, {"Win+U"}},
    {AppCommandId::UndoDiscard, "undo discard", {"Ctrl+Z"}, {"Win+Z"}},
    {AppCommandId::Commit, "commit", {"Ctrl+Enter"}, {"Win+Enter"}},
    {AppCommandId::CommitAndPush, "commit & push", {"Ctrl+Shift+Enter"}, {"Shift+Win+Enter"}},
    {AppCommandId::NewTab, "new tab", {"Ctrl+T"}, {"Win+T"}},
    {AppCommandId::ReopenClosedTab, "reopen closed tab", {"Ctrl+Shift+T"}, {"Shift+Win+T"}},
};

// Keeps order and duplicates, so the two equal gestures of ToggleLayout stay two entries.
QStringList Texts(const std::vector<QKeyCombination>& gestures, PlatformStyle look)
{
    QStringList texts;
    for (const QKeyCombination gesture : gestures)
        texts.append(CommandCatalog::Format(gesture, look));
    return texts;
}

TEST(CommandCatalogTest, EachLookHasTheTwentyOneCommandsInOrder)
{
    for (const PlatformStyle look : {PlatformStyle::Windows, PlatformStyle::Mac, PlatformStyle::Kde}) {
        SCOPED_TRACE(EnumName(look).toStdString());
        const std::vector<AppShortcut> shortcuts = CommandCatalog::For(look);
        // Must hold before the loop, which uses the same index for both lists.
        ASSERT_EQ(shortcuts.size(), std::size(Table));
        for (size_t i = 0; i < shortcuts.size(); ++i) {
            const Row& row = Table[i];
            EXPECT_EQ(shortcuts[i].Id, row.id);
            EXPECT_EQ(shortcuts[i].Label, row.label);
            // Formatted as Windows even for the Mac look, to match the table's notation. Kde has
            // no column of its own and is held to the Windows one.
            EXPECT_EQ(Texts(shortcuts[i].Gestures, PlatformStyle::Windows), look == PlatformStyle::Mac ? row.mac : row.windows)
                << row.label.toStdString();
            // The lookup by id and the full list must give equal shortcuts.
            EXPECT_EQ(CommandCatalog::Get(look, row.id), shortcuts[i]);
        }
    }
}

// Text alone cannot tell Return from the keypad's Enter, since both are written "Enter". These
// checks therefore pin the Qt keys: Key_Return for posting a comment, and the Meta modifier, not
// Control, for the Mac layout toggle.
TEST(CommandCatalogTest, KeysAreTheToolkitsOwn)
{
    const AppShortcut layout = CommandCatalog::Get(PlatformStyle::Mac, AppCommandId::ToggleLayout);
    EXPECT_EQ(layout.Gestures,
              (std::vector{QKeyCombination(Qt::MetaModifier, Qt::Key_Backslash), QKeyCombination(Qt::MetaModifier, Qt::Key_Backslash)}));
    EXPECT_EQ(CommandCatalog::Get(PlatformStyle::Kde, AppCommandId::PostComment).Gestures,
              (std::vector{QKeyCombination(Qt::ControlModifier, Qt::Key_Return)}));
    EXPECT_EQ(CommandCatalog::Get(PlatformStyle::Windows, AppCommandId::PreviousChange).Gestures.front(),
              QKeyCombination(Qt::ControlModifier, Qt::Key_BracketLeft));
    EXPECT_EQ(CommandCatalog::Get(PlatformStyle::Windows, AppCommandId::OpenSettings).Gestures.front(),
              QKeyCombination(Qt::ControlModifier, Qt::Key_Comma));
}

// Only the first gesture counts, so one command can read differently by look: the next file is
// "Alt+↓" on Windows and "J" on the Mac, whose row lists the same two gestures the other way
// round.
TEST(CommandCatalogTest, HintsShowTheFirstGestureAndTheLabel)
{
    EXPECT_EQ(CommandCatalog::Hints(PlatformStyle::Windows, CommandCatalog::ReviewHints()),
              (QStringList{"Ctrl+] next change", "Ctrl+[ previous change", "Alt+↓ next file", "Ctrl+Shift+V mark viewed",
                           "Ctrl+Enter post comment"}));
    EXPECT_EQ(CommandCatalog::Hints(PlatformStyle::Mac, CommandCatalog::LocalHints()),
              (QStringList{"⌘S stage hunk", "⌘U unstage", "⌘↵ commit", "⇧⌘↵ commit & push"}));
    EXPECT_EQ(CommandCatalog::Hints(PlatformStyle::Mac, CommandCatalog::ReviewHints()),
              (QStringList{"] next change", "[ previous change", "J next file", "V mark viewed", "⌘↵ post comment"}));
    EXPECT_EQ(CommandCatalog::Hints(PlatformStyle::Kde, CommandCatalog::LocalHints()),
              (QStringList{"Ctrl+S stage hunk", "Ctrl+U unstage", "Ctrl+Enter commit", "Ctrl+Shift+Enter commit & push"}));
}

TEST(CommandCatalogTest, FormatWritesModifiersInEachLooksOrder)
{
    struct Case
    {
        QKeyCombination gesture;
        QString windows;
        QString mac;
    };
    // With all four modifiers at once the order becomes visible: Ctrl, Shift, Alt, Win on Windows,
    // but ⌃⌥⇧⌘ on the Mac, where no plus sign joins them. The order in which the flags are
    // combined does not matter.
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    const Case cases[] = {
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_F7), "Shift+F7", "⇧F7"},
        {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Return), "Ctrl+Shift+Enter", "⌃⇧↵"},
        {QKeyCombination(Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_Return), "Shift+Win+Enter", "⇧⌘↵"},
        {QKeyCombination(all, Qt::Key_X), "Ctrl+Shift+Alt+Win+X", "⌃⌥⇧⌘X"},
        {QKeyCombination(Qt::AltModifier, Qt::Key_Left), "Alt+←", "⌥←"},
        {QKeyCombination(Qt::Key_Right), "→", "→"},
        {QKeyCombination(Qt::Key_Enter), "Enter", "↵"},
        {QKeyCombination(Qt::Key_F5), "F5", "F5"},
        {QKeyCombination(Qt::Key_Home), "Home", "Home"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Backslash), "Ctrl+\\", "⌃\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandCatalog::Format(c.gesture, PlatformStyle::Windows), c.windows);
        // Kde shares the Windows notation, down to "Win" for the Meta modifier.
        EXPECT_EQ(CommandCatalog::Format(c.gesture, PlatformStyle::Kde), c.windows);
        EXPECT_EQ(CommandCatalog::Format(c.gesture, PlatformStyle::Mac), c.mac);
    }
}

TEST(CommandCatalogTest, PlainGesturesAreLettersAndBracketsWithoutModifiersOrWithShiftAlone)
{
    // Its gestures are Ctrl+], F7 and ]. The two lists split them without loss and keep their
    // order: ] is plain, Ctrl+] and F7 are not.
    const AppShortcut next = CommandCatalog::Get(PlatformStyle::Windows, AppCommandId::NextChange);
    // F7 is not a letter or a bracket, so it is installed as a key binding.
    EXPECT_EQ(next.PlainGestures(), (std::vector{QKeyCombination(Qt::Key_BracketRight)}));
    EXPECT_EQ(next.ModifiedGestures(),
              (std::vector{QKeyCombination(Qt::ControlModifier, Qt::Key_BracketRight), QKeyCombination(Qt::Key_F7)}));
    // The Mac row starts with the plain key, so the split does not depend on which gesture comes
    // first.
    const AppShortcut viewed = CommandCatalog::Get(PlatformStyle::Mac, AppCommandId::ToggleViewed);
    EXPECT_EQ(viewed.PlainGestures(), (std::vector{QKeyCombination(Qt::Key_V)}));
    EXPECT_EQ(viewed.ModifiedGestures(), (std::vector{QKeyCombination(Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_V)}));

    struct Case
    {
        QKeyCombination gesture;
        bool plain;
    };
    // Shift alone leaves a letter or bracket plain, but Shift with Alt does not. Digits, the comma
    // and function keys are not plain even without a modifier.
    const Case cases[] = {
        {QKeyCombination(Qt::Key_A), true},
        {QKeyCombination(Qt::Key_Z), true},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_J), true},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_BracketLeft), true},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_J), false},
        {QKeyCombination(Qt::ShiftModifier | Qt::AltModifier, Qt::Key_J), false},
        {QKeyCombination(Qt::Key_1), false},
        {QKeyCombination(Qt::Key_Comma), false},
        {QKeyCombination(Qt::Key_F7), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppShortcut::IsPlain(c.gesture), c.plain) << CommandCatalog::Format(c.gesture, PlatformStyle::Windows).toStdString();
}

TEST(CommandCatalogTest, AnUnknownIdIsRefused)
{
    // The valid ids run from 0 to 20, so these are the nearest values on either side.
    for (const int id : {-1, 21}) {
        // Caught by hand, because the name of the refused parameter is checked as well as the
        // type.
        try {
            CommandCatalog::Get(PlatformStyle::Windows, static_cast<AppCommandId>(id));
            // Reached only when Get returned without throwing.
            ADD_FAILURE() << id;
        } catch (const ArgumentOutOfRangeException& failure) {
            EXPECT_EQ(failure.ParamName(), QStringLiteral("id"));
        }
    }
    // The first id is valid, so one unknown id makes the whole call fail instead of being skipped.
    const std::vector<AppCommandId> ids = {AppCommandId::Comment, static_cast<AppCommandId>(40)};
    EXPECT_THROW(CommandCatalog::Hints(PlatformStyle::Windows, ids), ArgumentOutOfRangeException);
}

// The text takes no look as an argument; it shows the id by its enum name and writes the gestures
// in the "Alt+↓" notation, not as "⌥↓".
TEST(CommandCatalogTest, AShortcutPrintsItsGestures)
{
    EXPECT_EQ(CommandCatalog::Get(PlatformStyle::Windows, AppCommandId::NextFile).ToString(),
              QStringLiteral("AppShortcut { Id = NextFile, Label = next file, Gestures = [Alt+↓, J] }"));
}

} // namespace
} // namespace velmor
