#pragma once

#include <QObject>

namespace velmor {
namespace ComparisonKindMeta {
Q_NAMESPACE

// What a file comparison turned out to be, decided in this order of precedence: image,
// binary by attribute, too many bytes, binary by content, too many lines, text.
enum class ComparisonKind : qint32 {
    Text = 0,     // both sides decoded and diffed
    Binary = 1,   // git's attributes or a NUL byte say binary
    Image = 2,    // an image extension; raw bytes kept for the image view
    TooLarge = 3, // a side is over the byte or the line limit; not diffed
};
Q_ENUM_NS(ComparisonKind)

} // namespace ComparisonKindMeta
using ComparisonKindMeta::ComparisonKind;
} // namespace velmor
