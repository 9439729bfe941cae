#pragma once

#include <QObject>

namespace velmor {
namespace DiffStagingModeMeta {
Q_NAMESPACE

// Whether and how the lines of a shown diff can be staged.
enum class DiffStagingMode {
    None = 0,     // no staging
    Unstaged = 1, // unstaged changes are shown: lines can be staged or discarded
    Staged = 2,   // staged changes are shown: lines can be unstaged
};
Q_ENUM_NS(DiffStagingMode)

} // namespace DiffStagingModeMeta
using DiffStagingModeMeta::DiffStagingMode;
} // namespace velmor
