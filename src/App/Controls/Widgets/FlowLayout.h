#pragma once

#include <QLayout>
#include <QList>

namespace velmor {

// Places items left to right at their size hints and starts a new line when the next one
// would cross the right edge (labels, chips, reviewers). Each line is as tall as its
// tallest item; items are top-aligned within it. An item wider than the layout gets a
// line of its own, at its full width.
class FlowLayout final : public QLayout
{
    Q_OBJECT

public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 6, int verticalSpacing = 6);
    ~FlowLayout() override;

    void InsertWidget(int index, QWidget* widget);

    int HorizontalSpacing() const { return m_horizontalSpacing; }
    int VerticalSpacing() const { return m_verticalSpacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` (or only measures, when `apply` is false) and returns
    // the height used, margins included.
    int Arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};

} // namespace velmor
