#pragma once

#include "App/Controls/Diff/InlineCardState.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "Diffing/FileDiff.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <vector>

namespace velmor {

class ResourceRegistry;

// The base of the review cards shown between the lines of a diff pane. It works out how
// many rows of the pane it needs and says when that number changes; the pane places it
// over the rows the display model reserved for it. Every card has one look: a fill of
// "DiffThreadBackground" with corners of radius 10 that also clip its children, and a
// 1-pixel border in the key the card names, if any.
class InlineCard : public QFrame
{
    Q_OBJECT

public:
    // Rows a card takes at least and at most (a longer card scrolls inside).
    static constexpr int MinRows = 2;
    static constexpr int MaxRows = 30;
    static constexpr double CornerRadius = 10;

    InlineCard(DiffInlineItemPtr item, InlineCardState state, QWidget* parent = nullptr);

    const DiffInlineItemPtr& Item() const { return m_item; }
    const InlineCardState& State() const { return m_state; }

    // The rows the pane gives the card now and its line height; set by the pane when it
    // lays the cards out, 0 until then.
    int Rows() const { return m_rows; }
    double LineHeight() const { return m_lineHeight; }
    void SetPlacement(int rows, double lineHeight);

    // The rows the card needs at a width: its content's height for that width plus the
    // border and 6 pixels, in whole lines, between `MinRows` and `MaxRows`; `MinRows`
    // without content or without a line height.
    virtual int RowsAt(int width, double lineHeight) const;
    // The rows to reserve before any width is known.
    virtual int EstimateRows() const = 0;

    // The registry the look is read from (repainting when it changes); null, the default,
    // reads the current one.
    void SetRegistry(const ResourceRegistry* registry);
    // The key of the 1-pixel border; empty (the default) draws none.
    const QString& BorderKey() const { return m_borderKey; }

signals:
    void RowsChanged();

protected:
    // Names the border's key; a border keeps the content 1 pixel inside it.
    void SetBorderKey(const QString& key);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CheckRows();
    void ClipToCorners();

    DiffInlineItemPtr m_item;
    InlineCardState m_state;
    int m_rows = 0;
    double m_lineHeight = 0;
    QString m_borderKey;
    QPointer<const ResourceRegistry> m_registry;
    QMetaObject::Connection m_registryChanged;
};

// Where the diff control gets the cards of its items: the same card object for an item
// whose card is kept. Without one there are no cards.
using CardSource = std::function<std::vector<InlineCard*>(const FileDiffPtr& diff, const DiffInlineItemList& items)>;

} // namespace velmor
