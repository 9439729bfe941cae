#pragma once

#include <QAccessibleWidget>

namespace velmor {

class RowTextArea;

// What assistive technology reads of a `RowTextArea`: its rows as one read-only text, rows
// joined by a line feed, with the selection and the caret as offsets into it. Only the
// rows a request covers are read.
class RowTextAreaAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit RowTextAreaAccessible(RowTextArea* area);

    // Gives every `RowTextArea` this interface (installed once, by the first text area).
    static void Install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    RowTextArea& Area() const;
};

} // namespace velmor
