#pragma once

#include <QObject>

namespace velmor {
namespace LineEndingMeta {
Q_NAMESPACE

// How a line was terminated. Only the last line of a text can have `None`.
enum class LineEnding : qint32 {
    None = 0,
    LineFeed = 1,               // "\n"
    CarriageReturnLineFeed = 2, // "\r\n"
    CarriageReturn = 3,         // "\r"
};
Q_ENUM_NS(LineEnding)

} // namespace LineEndingMeta
using LineEndingMeta::LineEnding;
} // namespace velmor
