/*
 * Gives the nullable box its whole numbers, while the base holds the number as a double. Typed
 * text passes through Digits first, both in validate, which judges it against the range, and in
 * Parse, which reads the number. Normalize, TextOf and VariantOf take a number the other way, to
 * its kept form, its text and an int.
 */
#include "App/Controls/Widgets/NullableSpinBox.h"

#include <cmath>

namespace velmor {

NullableSpinBox::NullableSpinBox(QWidget* parent)
    : NullableNumberBox(parent)
{
}

std::optional<int> NullableSpinBox::Value() const
{
    return Number() ? std::optional<int>(static_cast<int>(*Number())) : std::nullopt;
}

void NullableSpinBox::SetValue(std::optional<int> value)
{
    SetNumber(value ? std::optional<double>(*value) : std::nullopt);
}

void NullableSpinBox::SetGroupSeparatorShown(bool shown)
{
    m_groupSeparatorShown = shown;
    ShowValue();
}

QValidator::State NullableSpinBox::validate(QString& input, int&) const
{
    const QString text = Digits(input);
    // Blank text, or separators alone, is a finished entry: Parse reads it as no value.
    if (text.isEmpty())
        return QValidator::Acceptable;
    // A lone sign can still become a number, a minus only when the range reaches below zero.
    if (text == QLatin1String("-") || text == QLatin1String("+"))
        return Minimum() < 0 || text == QLatin1String("+") ? QValidator::Intermediate : QValidator::Invalid;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        return QValidator::Invalid;
    if (number >= Minimum() && number <= Maximum())
        return QValidator::Acceptable;
    return CouldGrowIntoRange(number) ? QValidator::Intermediate : QValidator::Invalid;
}

bool NullableSpinBox::CouldGrowIntoRange(qlonglong number) const
{
    // Typing more digits turns n into n·10^k + [0, 10^k − 1] (mirrored for negative n):
    // "1" is on its way to 10..19 when the minimum is 10, "9" is not when the maximum is 50.
    if (number == 0)
        return false;
    const qlonglong magnitude = number < 0 ? -number : number;
    // Negative numbers are compared by magnitude, so the bounds swap and change sign: in a range
    // of -50 to -10, "-1" is tested against 10 to 50 and passes with 10 to 19. Widening before
    // negating keeps the lowest int from overflowing.
    const qlonglong low = number < 0 ? -qlonglong(Maximum()) : Minimum();
    const qlonglong high = number < 0 ? -qlonglong(Minimum()) : Maximum();
    qlonglong from = magnitude;
    qlonglong to = magnitude;
    while (from <= high) {
        from *= 10;
        to = to * 10 + 9;
        if (from <= high && to >= low)
            return true;
    }
    return false;
}

std::optional<double> NullableSpinBox::Parse(const QString& text) const
{
    const QString digits = Digits(text);
    return digits.isEmpty() ? std::nullopt : std::optional<double>(digits.toInt());
}

QString NullableSpinBox::TextOf(double value) const
{
    const int whole = static_cast<int>(value);
    if (!m_groupSeparatorShown)
        return QString::number(whole);
    QLocale shown = locale();
    shown.setNumberOptions(shown.numberOptions() & ~QLocale::OmitGroupSeparator);
    return shown.toString(whole);
}

double NullableSpinBox::Normalize(double value) const
{
    // 2.6 becomes 3 here; the int casts in TextOf and VariantOf alone would cut it to 2.
    return std::round(value);
}

QVariant NullableSpinBox::VariantOf(double value) const
{
    return QVariant(static_cast<int>(value));
}

QString NullableSpinBox::Digits(const QString& text) const
{
    QString digits = text.trimmed();
    const QString separator = locale().groupSeparator();
    if (!separator.isEmpty())
        digits.remove(separator);
    return digits;
}

} // namespace velmor
