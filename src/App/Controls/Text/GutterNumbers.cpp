/*
 * Measures the ten digit advances once per font, then builds each number's text and width from
 * that table; Measure has to run before Format, or every width is 0.
 */
#include "App/Controls/Text/GutterNumbers.h"

#include <QFontMetricsF>

namespace velmor {

void GutterNumbers::Measure(const QFont& textFont)
{
    m_font = textFont;
    m_font.setItalic(false);
    m_font.setWeight(QFont::Normal);
    m_font.setStretch(QFont::Unstretched);
    const QFontMetricsF metrics(m_font);
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
    for (int digit = 0; digit < 10; ++digit)
        m_digitAdvance[static_cast<size_t>(digit)] = metrics.horizontalAdvance(QChar(u'0' + digit));
    m_text.reserve(12);
}

const QString& GutterNumbers::Format(int number, double& width)
{
    char digits[12];
    int count = 0;
    // Digits come out lowest first, 120 as 0, 2, 1, and are reversed below; the count test gives 0
    // its one digit.
    for (int rest = number; rest > 0 || count == 0; rest /= 10)
        digits[count++] = static_cast<char>('0' + rest % 10);
    m_text.resize(count);
    width = 0;
    for (int i = 0; i < count; ++i) {
        const char digit = digits[count - 1 - i];
        m_text[i] = QLatin1Char(digit);
        width += m_digitAdvance[static_cast<size_t>(digit - '0')];
    }
    return m_text;
}

} // namespace velmor
