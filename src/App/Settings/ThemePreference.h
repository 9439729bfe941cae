#pragma once

#include <QObject>

namespace velmor {
namespace ThemePreferenceMeta {
Q_NAMESPACE

// Light or dark colours, or whichever the operating system uses.
enum class ThemePreference {
    System = 0,
    Light = 1,
    Dark = 2,
};
Q_ENUM_NS(ThemePreference)

} // namespace ThemePreferenceMeta
using ThemePreferenceMeta::ThemePreference;
} // namespace velmor
