#pragma once

#include "App/Commands/AppCommandId.h"

#include <QKeyCombination>
#include <QString>

#include <vector>

namespace velmor {

// One command of the catalog with its label and default key gestures for one window look.
struct AppShortcut
{
    AppCommandId Id = AppCommandId::NextChange;
    QString Label;
    // The first gesture is the one hints and tips show.
    std::vector<QKeyCombination> Gestures;

    // The gestures that the window handles only while the user is not typing in a text box.
    std::vector<QKeyCombination> PlainGestures() const;
    // The others, installed as ordinary key bindings.
    std::vector<QKeyCombination> ModifiedGestures() const;

    // A letter or bracket key with no modifier or Shift alone: typing would produce it.
    static bool IsPlain(QKeyCombination gesture);

    bool operator==(const AppShortcut&) const = default;

    // Gestures are written as the Windows look shows them.
    QString ToString() const;
};

} // namespace velmor
