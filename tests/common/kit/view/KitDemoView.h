/*
 * Declares a widget that hands out its bound child widgets, so a caller can operate and inspect
 * each one directly. Only pointers appear here, so a caller that uses a widget must include its
 * header.
 */
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmor {

class ElidedLabel;
class ItemsHost;
class OneWayToggle;

namespace test {

// The view of KitDemoViewModel: one column of bound widgets at the top.
class KitDemoView final : public QWidget
{
    Q_OBJECT

public:
    // In pixels.
    static constexpr int ElidedWidth = 80;

    explicit KitDemoView(QWidget* parent = nullptr);

    QLabel* Label() const { return m_label; }
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* Button() const { return m_button; }
    QLabel* ChildName() const { return m_childName; }
    QComboBox* Choices() const { return m_choices; }
    OneWayToggle* Toggle() const { return m_toggle; }
    ElidedLabel* Elided() const { return m_elided; }
    ItemsHost* Items() const { return m_items; }

private:
    // These pointers are not deleted by hand: adding the widgets to the layout makes them children
    // of the view, which deletes them with itself.
    QLabel* m_label;
    QLineEdit* m_edit;
    QPushButton* m_button;
    QLabel* m_childName;
    QComboBox* m_choices;
    OneWayToggle* m_toggle;
    ElidedLabel* m_elided;
    ItemsHost* m_items;
};

} // namespace test
} // namespace velmor
