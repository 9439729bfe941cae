#pragma once

#include <QFont>
#include <QString>

#include <array>

namespace velmor {

// What a gutter needs to paint line numbers without laying text out: the text font made
// upright, of normal weight and stretch, its ascent and descent, and each digit's advance.
// Measured again whenever the font changes; numbers are written into one reused string.
class GutterNumbers
{
public:
    void Measure(const QFont& textFont);

    const QFont& Font() const { return m_font; }
    double Ascent() const { return m_ascent; }
    double Descent() const { return m_descent; }
    double DigitAdvance(int digit) const { return m_digitAdvance[static_cast<size_t>(digit)]; }

    // The decimal text of a non-negative number, and its width in `width`; valid until the
    // next call.
    const QString& Format(int number, double& width);

private:
    QFont m_font;
    double m_ascent = 0;
    double m_descent = 0;
    std::array<double, 10> m_digitAdvance{};
    QString m_text;
};

} // namespace velmor
