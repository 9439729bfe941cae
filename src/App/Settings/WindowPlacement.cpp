/*
 * Compares and hashes window placements by one rule, that NaN sizes equal each other, so that
 * equal placements hash alike.
 */
#include "App/Settings/WindowPlacement.h"

#include <cmath>

namespace velmor {

namespace {

bool SameSize(double a, double b)
{
    // NaN == NaN is false, hence the second test.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// NaNs of any payload hash alike, as they compare alike.
size_t HashSize(double size, size_t seed)
{
    return std::isnan(size) ? ::qHash(0x7ff8, seed) : ::qHash(size, seed);
}

} // namespace

bool WindowPlacement::operator==(const WindowPlacement& other) const
{
    return X == other.X && Y == other.Y && SameSize(Width, other.Width) && SameSize(Height, other.Height)
        && Maximized == other.Maximized;
}

size_t qHash(const WindowPlacement& placement, size_t seed)
{
    seed = qHashMulti(seed, placement.X, placement.Y, placement.Maximized);
    // Each hash seeds the next, so 800 by 600 and 600 by 800 normally differ.
    seed = HashSize(placement.Width, seed);
    return HashSize(placement.Height, seed);
}

} // namespace velmor
