#pragma once

#include <QObject>

namespace velmor {
namespace WhitespaceModeMeta {
Q_NAMESPACE

// When two lines count as equal.
enum class WhitespaceMode {
    Exact = 0,     // same text and same line ending
    IgnoreAll = 1, // same text once every white-space character is removed; endings ignored
};
Q_ENUM_NS(WhitespaceMode)

} // namespace WhitespaceModeMeta
using WhitespaceModeMeta::WhitespaceMode;
} // namespace velmor
