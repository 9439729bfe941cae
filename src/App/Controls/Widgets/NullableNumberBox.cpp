/*
 * Holds an optional number and keeps it in step with the line edit. Values set by code or by
 * stepping go through SetNumber, which normalizes, clamps, stores and rewrites the text. Typing
 * goes through OnTextEdited, which stores acceptable input but leaves the text alone until editing
 * finishes. Both end in Store, which signals real changes only.
 */
#include "App/Controls/Widgets/NullableNumberBox.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace velmor {

NullableNumberBox::NullableNumberBox(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &NullableNumberBox::OnTextEdited);
    // What was typed and not taken (out of range, a lone "-") is replaced by the value.
    connect(this, &QAbstractSpinBox::editingFinished, this, &NullableNumberBox::ShowValue);
}

QVariant NullableNumberBox::ValueVariant() const
{
    return m_value ? VariantOf(*m_value) : QVariant();
}

void NullableNumberBox::SetValueVariant(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Null, non-numeric and non-finite values all empty the box.
    SetNumber(value.isValid() && !value.isNull() && ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt);
}

void NullableNumberBox::SetNumber(std::optional<double> value)
{
    // Clamping comes after rounding, so that rounding can't carry the value out of the range.
    if (value)
        value = std::clamp(Normalize(*value), m_minimum, m_maximum);
    Store(value);
    ShowValue();
}

void NullableNumberBox::SetNumberRange(double minimum, double maximum)
{
    m_minimum = minimum;
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it.
    m_maximum = std::max(minimum, maximum);
    if (m_value)
        SetNumber(m_value);
}

void NullableNumberBox::SetStep(double step)
{
    m_singleStep = step > 0 ? step : 1;
}

void NullableNumberBox::stepBy(int steps)
{
    const std::optional<double> from = m_value ? m_value : m_emptyNumber ? m_emptyNumber() : std::nullopt;
    // From an empty box without a starting number, the first step in either direction lands on
    // zero or the bound nearest to it: 5 for a range of 5 to 20.
    SetNumber(from ? *from + steps * m_singleStep : std::clamp(0.0, m_minimum, m_maximum));
    selectAll();
}

void NullableNumberBox::fixup(QString& input) const
{
    input = m_value ? TextOf(*m_value) : QString();
}

QAbstractSpinBox::StepEnabled NullableNumberBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    // An empty box can step both ways, as stepBy finds a start for it.
    if (!m_value)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (*m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (*m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void NullableNumberBox::OnTextEdited(const QString& text)
{
    QString input = text;
    int position = 0;
    if (validate(input, position) != QValidator::Acceptable)
        return;
    const std::optional<double> number = Parse(text);
    // The text is not rewritten here, which would disturb typing: "5." must not turn into "5"
    // before the next digit.
    Store(number ? std::optional<double>(Normalize(*number)) : std::nullopt);
}

void NullableNumberBox::ShowValue()
{
    const QString text = m_value ? TextOf(*m_value) : QString();
    // Setting the text moves the cursor, so equal text is left alone. setText doesn't emit
    // textEdited, so this never comes back through OnTextEdited.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void NullableNumberBox::Store(std::optional<double> value)
{
    if (value == m_value)
        return;
    m_value = value;
    update(); // the arrows' enabled state
    emit ValueChanged(ValueVariant());
}

} // namespace velmor
