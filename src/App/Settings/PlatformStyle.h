#pragma once

#include <QObject>

namespace velmor {
namespace PlatformStyleMeta {
Q_NAMESPACE

// The window look: which system's conventions the shell, controls and key gestures follow.
enum class PlatformStyle {
    Windows = 0,
    Mac = 1,
    Kde = 2,
};
Q_ENUM_NS(PlatformStyle)

} // namespace PlatformStyleMeta
using PlatformStyleMeta::PlatformStyle;
} // namespace velmor
