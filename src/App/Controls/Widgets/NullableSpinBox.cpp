#include "App/Controls/Widgets/NullableSpinBox.h"

#include <QLineEdit>

#include <algorithm>

namespace velmor {

NullableSpinBox::NullableSpinBox(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textEdited, this, &NullableSpinBox::OnTextEdited);
    // What was typed and not taken (out of range, a lone "-") is replaced by the value.
    connect(this, &QAbstractSpinBox::editingFinished, this, &NullableSpinBox::ShowValue);
}

void NullableSpinBox::SetValue(std::optional<int> value)
{
    if (value)
        value = std::clamp(*value, m_minimum, m_maximum);
    Store(value);
    ShowValue();
}

QVariant NullableSpinBox::ValueVariant() const
{
    return m_value ? QVariant(*m_value) : QVariant();
}

void NullableSpinBox::SetValueVariant(const QVariant& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    SetValue(value.isValid() && !value.isNull() && ok ? std::optional<int>(number) : std::nullopt);
}

void NullableSpinBox::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    if (m_value)
        SetValue(m_value);
}

void NullableSpinBox::SetSingleStep(int step)
{
    m_singleStep = std::max(1, step);
}

void NullableSpinBox::SetGroupSeparatorShown(bool shown)
{
    m_groupSeparatorShown = shown;
    ShowValue();
}

void NullableSpinBox::stepBy(int steps)
{
    const qint64 start = m_value ? *m_value : std::clamp(0, m_minimum, m_maximum);
    const qint64 next = m_value ? start + qint64(steps) * m_singleStep : start;
    SetValue(static_cast<int>(std::clamp<qint64>(next, m_minimum, m_maximum)));
    selectAll();
}

QValidator::State NullableSpinBox::validate(QString& input, int&) const
{
    const QString text = Digits(input);
    if (text.isEmpty())
        return QValidator::Acceptable;
    if (text == QLatin1String("-") || text == QLatin1String("+"))
        return m_minimum < 0 || text == QLatin1String("+") ? QValidator::Intermediate : QValidator::Invalid;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        return QValidator::Invalid;
    if (number >= m_minimum && number <= m_maximum)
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
    const qlonglong low = number < 0 ? -qlonglong(m_maximum) : m_minimum;
    const qlonglong high = number < 0 ? -qlonglong(m_minimum) : m_maximum;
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

void NullableSpinBox::fixup(QString& input) const
{
    input = m_value ? TextOf(*m_value) : QString();
}

QAbstractSpinBox::StepEnabled NullableSpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    if (!m_value)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (*m_value < m_maximum)
        enabled |= StepUpEnabled;
    if (*m_value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void NullableSpinBox::OnTextEdited(const QString& text)
{
    QString input = text;
    int position = 0;
    if (validate(input, position) != QValidator::Acceptable)
        return;
    const QString digits = Digits(text);
    Store(digits.isEmpty() ? std::nullopt : std::optional<int>(digits.toInt()));
}

void NullableSpinBox::ShowValue()
{
    const QString text = m_value ? TextOf(*m_value) : QString();
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void NullableSpinBox::Store(std::optional<int> value)
{
    if (value == m_value)
        return;
    m_value = value;
    update(); // the arrows' enabled state
    emit ValueChanged(ValueVariant());
}

QString NullableSpinBox::TextOf(int value) const
{
    if (!m_groupSeparatorShown)
        return QString::number(value);
    QLocale shown = locale();
    shown.setNumberOptions(shown.numberOptions() & ~QLocale::OmitGroupSeparator);
    return shown.toString(value);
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
