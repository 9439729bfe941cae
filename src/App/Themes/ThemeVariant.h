#pragma once

#include <QObject>

namespace velmor {
namespace ThemeVariantMeta {
Q_NAMESPACE

// Which of a dictionary's two colour maps answers: the light one or the dark one.
enum class ThemeVariant {
    Light = 0,
    Dark = 1,
};
Q_ENUM_NS(ThemeVariant)

} // namespace ThemeVariantMeta
using ThemeVariantMeta::ThemeVariant;
} // namespace velmor
