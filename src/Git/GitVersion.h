#pragma once

#include <QString>

#include <compare>

namespace velmor {

// A git version as far as Velmor compares it: major and minor.
struct GitVersion
{
    int Major = 0;
    int Minor = 0;

    auto operator<=>(const GitVersion&) const = default;

    // "2.39"
    QString ToString() const { return QString::number(Major) + QLatin1Char('.') + QString::number(Minor); }
};

} // namespace velmor
