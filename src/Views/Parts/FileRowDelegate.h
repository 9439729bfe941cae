#pragma once

#include "App/Controls/Widgets/PartsDelegate.h"

namespace velmor {

class FileTreeNodeViewModel;
class ResourceRegistry;

// Paints a row of the changed-files tree from its node: for a folder the amber folder
// icon and the name; for a file the viewed box (while files can be marked viewed), the
// name, the since-vote dot, the comment count, the line statistics and the status letter.
// Brushes and fonts are read from the registry at paint time, so a theme switch recolours
// the rows without a rebuild.
class FileRowDelegate final : public PartsDelegate
{
    Q_OBJECT

public:
    // Rows are at least this high.
    static constexpr int MinimumRowHeight = 32;
    // The grid's column spacing.
    static constexpr int Spacing = 8;

    explicit FileRowDelegate(QObject* parent = nullptr);

    // The registry to read (null: the current one).
    void SetRegistry(const ResourceRegistry* registry) { m_registry = registry; }
    // Whether file rows show their viewed box.
    bool CanMarkViewed() const { return m_canMarkViewed; }
    void SetCanMarkViewed(bool can) { m_canMarkViewed = can; }

    std::vector<RowPart> Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const override;
    void PartClicked(const QModelIndex& index, const RowPart& part) override;

private:
    QFont NameFont(const QStyleOptionViewItem& option) const;
    QFont SmallFont(const QStyleOptionViewItem& option) const;
    QFont StatusFont() const;
    QColor StatusColor(const FileTreeNodeViewModel& node) const;

    const ResourceRegistry* m_registry = nullptr;
    bool m_canMarkViewed = false;
};

} // namespace velmor
