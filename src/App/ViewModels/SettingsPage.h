#pragma once

#include <QObject>

namespace velmor {
namespace SettingsPageMeta {
Q_NAMESPACE

// The page the settings screen shows. The navigation lists give Updates the seventh place
// (position 6), whatever its value.
enum class SettingsPage {
    General = 0,
    Accounts = 1,
    Appearance = 2,
    DiffAndMerge = 3,
    GitIntegration = 4,
    Keyboard = 5,
    Updates = 7,
};
Q_ENUM_NS(SettingsPage)

} // namespace SettingsPageMeta
using SettingsPageMeta::SettingsPage;
} // namespace velmor
