#pragma once

#include "App/Controls/Widgets/NullableNumberBox.h"

#include <QLocale>

#include <algorithm>

namespace velmor {

// A spin box for a whole number that may be absent: an empty box means "no value" (a
// limit that is not set), and clearing the text clears the value.
class NullableSpinBox final : public NullableNumberBox
{
    Q_OBJECT

public:
    explicit NullableSpinBox(QWidget* parent = nullptr);

    std::optional<int> Value() const;
    // Clamped into the range.
    void SetValue(std::optional<int> value);

    int Minimum() const { return static_cast<int>(MinimumNumber()); }
    int Maximum() const { return static_cast<int>(MaximumNumber()); }
    void SetRange(int minimum, int maximum) { SetNumberRange(minimum, maximum); }
    // What one arrow step adds or takes (1 unless set).
    int SingleStep() const { return static_cast<int>(Step()); }
    void SetSingleStep(int step) { SetStep(std::max(1, step)); }
    // Shows the value with the locale's group separators ("500,000"); typed separators
    // are read either way.
    bool GroupSeparatorShown() const { return m_groupSeparatorShown; }
    void SetGroupSeparatorShown(bool shown);

    QValidator::State validate(QString& input, int& position) const override;

protected:
    std::optional<double> Parse(const QString& text) const override;
    QString TextOf(double value) const override;
    double Normalize(double value) const override;
    QVariant VariantOf(double value) const override;

private:
    bool CouldGrowIntoRange(qlonglong number) const;
    // The typed text without blanks and group separators.
    QString Digits(const QString& text) const;

    bool m_groupSeparatorShown = false;
};

} // namespace velmor
