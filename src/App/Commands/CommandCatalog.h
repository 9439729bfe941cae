#pragma once

#include "App/Commands/AppShortcut.h"
#include "App/Settings/PlatformStyle.h"

#include <QStringList>

#include <span>
#include <vector>

namespace velmor {

// The one table of the application's keyboard commands: labels and the default key
// gestures of each window look. The gestures are fixed per look; nothing here reads the
// settings. The macOS look has its own table and glyphs; Windows and KDE share the rest.
class CommandCatalog
{
public:
    // The 21 commands in AppCommandId order, as a new list.
    static std::vector<AppShortcut> For(PlatformStyle platform);
    // One command; fails with ArgumentOutOfRangeException ("id") for an unknown id.
    static AppShortcut Get(PlatformStyle platform, AppCommandId id);
    // Per id, its first gesture as shown, a space and its label ("Ctrl+] next change").
    static QStringList Hints(PlatformStyle platform, std::span<const AppCommandId> ids);

    // "Ctrl+Shift+Enter" in the Windows and KDE looks, "⇧⌘↵" in the macOS look.
    static QString Format(QKeyCombination gesture, PlatformStyle platform);
    static QString KeyName(Qt::Key key, bool isMac);

    // The status bar's hints for review documents and for local changes.
    static std::span<const AppCommandId> ReviewHints();
    static std::span<const AppCommandId> LocalHints();
};

} // namespace velmor
