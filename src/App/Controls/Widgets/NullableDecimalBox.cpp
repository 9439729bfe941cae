/*
 * Gives the base number box its one-decimal text rules: validate judges what is typed, Parse reads
 * it, TextOf writes it back and Normalize rounds it. Reading and writing both go through the
 * widget's locale, so the decimal separator is the same in each direction.
 */
#include "App/Controls/Widgets/NullableDecimalBox.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

namespace velmor {

NullableDecimalBox::NullableDecimalBox(QWidget* parent)
    : NullableNumberBox(parent)
{
}

QString NullableDecimalBox::PlaceholderText() const
{
    return lineEdit()->placeholderText();
}

void NullableDecimalBox::SetPlaceholderText(const QString& text)
{
    lineEdit()->setPlaceholderText(text);
}

QValidator::State NullableDecimalBox::validate(QString& input, int&) const
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return QValidator::Acceptable;
    // Digits with at most one decimal; a trailing decimal point is on its way to one.
    const QRegularExpression number(QStringLiteral("^\\d+(%1\\d?)?$").arg(QRegularExpression::escape(locale().decimalPoint())));
    if (!number.match(text).hasMatch())
        return QValidator::Invalid;
    const std::optional<double> value = Parse(text);
    // More digits can't make the number smaller, so one above the maximum is refused at once.
    if (!value || *value > Maximum())
        return QValidator::Invalid;
    // Below the minimum, more digits may still bring it into the range.
    const bool complete = !text.endsWith(locale().decimalPoint());
    // With a minimum of 10, "5" is intermediate because it may become "50"; "12." is intermediate
    // too, whatever the range.
    return complete && *value >= Minimum() ? QValidator::Acceptable : QValidator::Intermediate;
}

std::optional<double> NullableDecimalBox::Parse(const QString& text) const
{
    QString number = text.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    if (number.endsWith(locale().decimalPoint()))
        number.chop(locale().decimalPoint().size());
    bool ok = false;
    const double value = locale().toDouble(number, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString NullableDecimalBox::TextOf(double value) const
{
    // "0.#": a whole number has no decimal part.
    QLocale shown = locale();
    // The pattern in validate takes no group separators, so a shown "1,000" could not be edited
    // further.
    shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
    return value == std::trunc(value) ? shown.toString(static_cast<qlonglong>(value)) : shown.toString(value, 'f', 1);
}

double NullableDecimalBox::Normalize(double value) const
{
    // 12.34 becomes 123.4, then 123, then 12.3; halves round away from zero, so 0.25 gives 0.3.
    return std::round(value * 10) / 10;
}

QVariant NullableDecimalBox::VariantOf(double value) const
{
    return QVariant(value);
}

} // namespace velmor
