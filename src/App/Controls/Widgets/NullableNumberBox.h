#pragma once

#include <QAbstractSpinBox>
#include <QVariant>

#include <functional>
#include <optional>

namespace velmor {

// What the spin boxes for a number that may be absent share: an empty box means "no
// value", clearing the text clears the value, typing stores each acceptable text at once,
// and leaving the box replaces what was typed and not taken by the value. Stepping from
// no value starts at 0, kept within the range. Subclasses say which texts are numbers and
// how a number shows.
class NullableNumberBox : public QAbstractSpinBox
{
    Q_OBJECT
    // The value, or a null variant when the box is empty; for bindings.
    Q_PROPERTY(QVariant Value READ ValueVariant WRITE SetValueVariant NOTIFY ValueChanged)

public:
    QVariant ValueVariant() const;
    void SetValueVariant(const QVariant& value);

    // The number that an empty box stands for (what applies without a value), read when
    // the user steps from the empty box; none, or no function, starts stepping at 0.
    void SetEmptyNumber(std::function<std::optional<double>()> number) { m_emptyNumber = std::move(number); }

    void stepBy(int steps) override;
    void fixup(QString& input) const override;

signals:
    void ValueChanged(const QVariant& value);

protected:
    explicit NullableNumberBox(QWidget* parent = nullptr);

    const std::optional<double>& Number() const { return m_value; }
    // Made fit to show and clamped into the range.
    void SetNumber(std::optional<double> value);
    double MinimumNumber() const { return m_minimum; }
    double MaximumNumber() const { return m_maximum; }
    void SetNumberRange(double minimum, double maximum);
    double Step() const { return m_singleStep; }
    void SetStep(double step);
    // Shows the value again, as after a change of how it shows.
    void ShowValue();

    StepEnabled stepEnabled() const override;

    // The number an acceptable text stands for; none for a text that stands for no value.
    virtual std::optional<double> Parse(const QString& text) const = 0;
    virtual QString TextOf(double value) const = 0;
    // The number as the box keeps it (a whole number, one decimal).
    virtual double Normalize(double value) const = 0;
    // The number as the Value property gives it.
    virtual QVariant VariantOf(double value) const = 0;

private:
    void OnTextEdited(const QString& text);
    void Store(std::optional<double> value);

    std::optional<double> m_value;
    double m_minimum = 0;
    double m_maximum = 99;
    double m_singleStep = 1;
    std::function<std::optional<double>()> m_emptyNumber;
};

} // namespace velmor
