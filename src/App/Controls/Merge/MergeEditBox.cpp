/*
 * A plain text editor with a column of line numbers on its left. The editor reserves a viewport
 * margin for the column, and a child widget fills that margin but hands its painting back to the
 * editor, which knows the block positions. Changes in block count or font adjust the margin, while
 * the editor's update requests scroll or repaint the column along with the text.
 */
#include "App/Controls/Merge/MergeEditBox.h"

#include <QPainter>
#include <QTextBlock>

namespace velmor {

namespace {

class NumberArea final : public QWidget
{
public:
    explicit NumberArea(MergeEditBox& box)
        : QWidget(&box)
        , m_box(box)
    {
        setObjectName(QStringLiteral("EditBoxNumbers"));
    }

    QSize sizeHint() const override { return {m_box.NumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_box.PaintNumbers(event); }

private:
    MergeEditBox& m_box;
};

} // namespace

MergeEditBox::MergeEditBox(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_numbers(new NumberArea(*this))
{
    setObjectName(QStringLiteral("EditBox"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &MergeEditBox::UpdateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, &MergeEditBox::UpdateNumberArea);
    // The signal reports only later changes, so the first margin is set here.
    UpdateMargins();
}

int MergeEditBox::NumberAreaWidth() const
{
    const int digits = QString::number(std::max(1, blockCount())).size();
    // Room for at least three digits keeps the text from shifting as a short file grows: 7 and 999
    // lines give the same width, and 1000 lines add a fourth digit.
    return 2 * NumberPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void MergeEditBox::SetNumberColor(const QColor& color)
{
    m_numberColor = color;
    m_numbers->update();
}

void MergeEditBox::UpdateMargins()
{
    setViewportMargins(NumberAreaWidth(), 0, 0, 0);
}

void MergeEditBox::UpdateNumberArea(const QRect& rect, int dy)
{
    // A scroll moves the painted numbers by the same distance; otherwise only the strip beside the
    // changed text is repainted.
    if (dy != 0)
        m_numbers->scroll(0, dy);
    else
        m_numbers->update(0, rect.y(), m_numbers->width(), rect.height());
}

void MergeEditBox::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    m_numbers->setGeometry(QRect(contents.left(), contents.top(), NumberAreaWidth(), contents.height()));
}

void MergeEditBox::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateMargins();
        m_numbers->setFont(font());
    }
}

void MergeEditBox::PaintNumbers(QPaintEvent* event)
{
    QPainter painter(m_numbers);
    painter.fillRect(event->rect(), palette().base());
    painter.setPen(m_numberColor.isValid() ? m_numberColor : palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    // The content offset turns document coordinates into viewport ones, which fit the column
    // because both start at the same top edge.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int right = m_numbers->width() - NumberPadding;
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        // Hidden blocks are not drawn but still counted, so later numbers stay right. Block
        // numbers start at 0, hence the added 1.
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, right, fontMetrics().height(), Qt::AlignRight, QString::number(number + 1));
        block = block.next();
        top += height;
        ++number;
    }
}

} // namespace velmor
