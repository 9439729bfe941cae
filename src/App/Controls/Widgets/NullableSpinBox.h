#pragma once

#include <QAbstractSpinBox>
#include <QLocale>
#include <QVariant>

#include <optional>

namespace velmor {

// A spin box for a whole number that may be absent: an empty box means "no value" (a
// limit that is not set), and clearing the text clears the value. Stepping from no value
// starts at 0, kept within the range.
class NullableSpinBox final : public QAbstractSpinBox
{
    Q_OBJECT
    // The value, or a null variant when the box is empty; for bindings.
    Q_PROPERTY(QVariant Value READ ValueVariant WRITE SetValueVariant NOTIFY ValueChanged)

public:
    explicit NullableSpinBox(QWidget* parent = nullptr);

    std::optional<int> Value() const { return m_value; }
    // Clamped into the range.
    void SetValue(std::optional<int> value);
    QVariant ValueVariant() const;
    void SetValueVariant(const QVariant& value);

    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    void SetRange(int minimum, int maximum);
    // What one arrow step adds or takes (1 unless set).
    int SingleStep() const { return m_singleStep; }
    void SetSingleStep(int step);
    // Shows the value with the locale's group separators ("500,000"); typed separators
    // are read either way.
    bool GroupSeparatorShown() const { return m_groupSeparatorShown; }
    void SetGroupSeparatorShown(bool shown);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

signals:
    void ValueChanged(const QVariant& value);

protected:
    StepEnabled stepEnabled() const override;

private:
    bool CouldGrowIntoRange(qlonglong number) const;
    void OnTextEdited(const QString& text);
    void ShowValue();
    void Store(std::optional<int> value);
    QString TextOf(int value) const;
    // The typed text without blanks and group separators.
    QString Digits(const QString& text) const;

    std::optional<int> m_value;
    int m_minimum = 0;
    int m_maximum = 99;
    int m_singleStep = 1;
    bool m_groupSeparatorShown = false;
};

} // namespace velmor
