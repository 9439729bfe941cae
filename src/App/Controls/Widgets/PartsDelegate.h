#pragma once

#include <QPersistentModelIndex>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

class QAbstractItemView;

namespace velmor {

// One named part of a painted row: where it lies (view coordinates, like the row's
// rectangle), what it says, and whether it shows.
struct RowPart
{
    QString Name;
    QRect Rect;
    QString Text;
    QString ToolTip;
    QString AccessibleName;
    bool Visible = false;
    // For a box that can be ticked; none for every other part.
    std::optional<bool> Checked;
    // A click on the part goes to the delegate instead of selecting the row.
    bool Clickable = false;

    bool operator==(const RowPart&) const = default;
};

// A row delegate whose rows are made of named parts that a subclass lays out. Painting,
// hit-testing, part tooltips, clicks and the probe all ask the same `Parts`, so what is
// painted is what is hit. The row's own background (selection, hover) is the style's.
class PartsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PartsDelegate(QObject* parent = nullptr);

    // Becomes the view's delegate and takes the presses on clickable parts, which then
    // neither select nor expand the row.
    void Attach(QAbstractItemView* view);

    // The parts of a row laid out in `option.rect`, every part of the row's kind in
    // painting order, hidden ones with `Visible` false.
    virtual std::vector<RowPart> Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;
    // The visible part under a point, or none.
    std::optional<RowPart> PartAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint point) const;
    // The part of that name, or none.
    std::optional<RowPart> PartNamed(const QStyleOptionViewItem& option, const QModelIndex& index, const QString& name) const;
    // The option the view paints a row with: its rectangle, state, font and palette.
    QStyleOptionViewItem OptionFor(const QAbstractItemView& view, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

protected:
    // Draws one visible part over the row's background.
    virtual void PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const = 0;
    // The user clicked a clickable part.
    virtual void PartClicked(const QModelIndex& index, const RowPart& part) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view = nullptr;
    // The clickable part a press landed on, until its release.
    QPersistentModelIndex m_pressedIndex;
    QString m_pressedPart;
};

} // namespace velmor
