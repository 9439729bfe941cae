#pragma once

#include "App/Controls/Widgets/NullableNumberBox.h"

namespace velmor {

// A spin box for a number with at most one decimal that may be absent: an empty box shows
// its placeholder. Whole numbers show without a decimal part, others with one ("13",
// "12.5").
class NullableDecimalBox final : public NullableNumberBox
{
    Q_OBJECT

public:
    explicit NullableDecimalBox(QWidget* parent = nullptr);

    std::optional<double> Value() const { return Number(); }
    // Clamped into the range and rounded to one decimal.
    void SetValue(std::optional<double> value) { SetNumber(value); }

    double Minimum() const { return MinimumNumber(); }
    double Maximum() const { return MaximumNumber(); }
    void SetRange(double minimum, double maximum) { SetNumberRange(minimum, maximum); }
    // What one arrow step adds or takes (1 unless set).
    double SingleStep() const { return Step(); }
    void SetSingleStep(double step) { SetStep(step); }
    // Shown while the box is empty.
    QString PlaceholderText() const;
    void SetPlaceholderText(const QString& text);

    QValidator::State validate(QString& input, int& position) const override;

protected:
    std::optional<double> Parse(const QString& text) const override;
    QString TextOf(double value) const override;
    double Normalize(double value) const override;
    QVariant VariantOf(double value) const override;
};

} // namespace velmor
