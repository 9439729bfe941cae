#pragma once

#include <QPlainTextEdit>

namespace velmor {

// The free-text editor of the merge result: a plain-text editor with the line numbers of
// its own in a margin on the left, in the editor's font.
class MergeEditBox final : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Space on each side of the numbers.
    static constexpr int NumberPadding = 8;

    explicit MergeEditBox(QWidget* parent = nullptr);

    int NumberAreaWidth() const;
    void PaintNumbers(QPaintEvent* event);
    void SetNumberColor(const QColor& color);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateNumberArea(const QRect& rect, int dy);
    void UpdateMargins();

    QWidget* m_numbers;
    QColor m_numberColor;
};

} // namespace velmor
