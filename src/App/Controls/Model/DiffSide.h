#pragma once

#include <QObject>

namespace velmor {
namespace DiffSideMeta {
Q_NAMESPACE

// One side of a two-way diff. The values index per-side arrays.
enum class DiffSide {
    Left = 0,
    Right = 1,
};
Q_ENUM_NS(DiffSide)

} // namespace DiffSideMeta
using DiffSideMeta::DiffSide;
} // namespace velmor
