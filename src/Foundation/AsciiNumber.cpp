/*
 * Converts digits to an int, reporting bad input as nullopt.
 */
#include "Foundation/AsciiNumber.h"

#include <limits>

namespace velmor {

std::optional<int> ParseAsciiInt32(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Wider than the result: 2147483647 * 10 + 9 still fits, so the check after each digit catches
    // the overflow.
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace velmor
