/*
 * Turns a loosely typed value into a brush in two stages: the value must convert to text, and the
 * text must parse as a colour. Failure at either stage gives an empty optional, never a default
 * colour.
 */
#include "Views/SetupConverters.h"

#include <QColor>

namespace velmor {

namespace {

// True for an empty text as well, so a lone "#" passes here and is turned away by its length.
bool IsHexDigits(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

// Qt reads "#RGB", "#RRGGBB", "#AARRGGBB" and names, but not "#ARGB", and it also takes
// forms the window does not ("#RRRGGGBBB", twelve digits): hexadecimal texts are read here.
std::optional<QColor> ParseColorText(const QString& text)
{
    if (text.startsWith(QLatin1Char('#'))) {
        const QStringView digits = QStringView(text).mid(1);
        // Must come before the conversions: toInt accepts a sign and would read the pair "+F" as
        // 15.
        if (!IsHexDigits(digits))
            return std::nullopt;
        const auto nibble = [&digits](qsizetype i) { return QStringView(digits).mid(i, 1).toInt(nullptr, 16); };
        const auto pair = [&digits](qsizetype i) { return QStringView(digits).mid(i, 2).toInt(nullptr, 16); };
        switch (digits.size()) {
        case 3:
            // Times 17 doubles a digit: A is 10, giving 170, which is AA.
            return QColor(nibble(0) * 17, nibble(1) * 17, nibble(2) * 17);
        case 4:
            // Alpha is written first but QColor takes it last: "#8F00" becomes red 255, green 0,
            // blue 0, alpha 136.
            return QColor(nibble(1) * 17, nibble(2) * 17, nibble(3) * 17, nibble(0) * 17);
        case 6:
            return QColor(pair(0), pair(2), pair(4));
        case 8:
            return QColor(pair(2), pair(4), pair(6), pair(0));
        default:
            return std::nullopt;
        }
    }
    if (!QColor::isValidColorName(text))
        return std::nullopt;
    return QColor::fromString(text);
}

} // namespace

std::optional<QBrush> SetupConverters::ColorToBrush(const QVariant& text)
{
    if (!text.isValid() || text.isNull() || !text.canConvert<QString>())
        return std::nullopt;
    const std::optional<QColor> color = ParseColorText(text.toString());
    if (!color)
        return std::nullopt;
    return QBrush(*color);
}

} // namespace velmor
