#pragma once

#include "App/Controls/Widgets/PartsDelegate.h"

namespace velmor {

class LocalFileViewModel;
class ResourceRegistry;

// Paints a file row of the local-changes sidebar from its `LocalFileViewModel`: the status
// letter, the name with its folder in fainter type, the half-staged marker, and the
// discard (unstaged rows only) and stage or unstage buttons. Clicking the name opens the
// file's diff; the buttons run their commands.
class LocalFileRowDelegate final : public PartsDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 28;

    // `staged`: the rows are the staged list's (no discard, the move button unstages).
    explicit LocalFileRowDelegate(bool staged, QObject* parent = nullptr);

    void SetRegistry(const ResourceRegistry* registry) { m_registry = registry; }

    std::vector<RowPart> Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static LocalFileViewModel* RowAt(const QModelIndex& index);

protected:
    void PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const override;
    void PartClicked(const QModelIndex& index, const RowPart& part) override;

private:
    QFont NameFont(const QStyleOptionViewItem& option) const;
    QFont FolderFont(const QStyleOptionViewItem& option) const;
    QFont StatusFont() const;

    bool m_staged;
    const ResourceRegistry* m_registry = nullptr;
};

} // namespace velmor
