#pragma once

#include <QObject>

namespace velmor {
namespace DiffLayoutMeta {
Q_NAMESPACE

// How a file's diff is laid out: two panes side by side, or one inline pane.
enum class DiffLayout {
    SideBySide = 0,
    Unified = 1, // shown as "inline"
};
Q_ENUM_NS(DiffLayout)

} // namespace DiffLayoutMeta
using DiffLayoutMeta::DiffLayout;
} // namespace velmor
