#pragma once

#include "App/Controls/Widgets/PartsDelegate.h"

namespace velmor {

class Command;
class LocalCommitViewModel;
class ResourceRegistry;

// Paints a commit row of the local-changes sidebar from its `LocalCommitViewModel`: a
// filled accent dot (a faint ring once pushed), the subject over its details, and "pushed".
// A click on the row runs the list's open-commit command with the row.
class LocalCommitRowDelegate final : public PartsDelegate
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 44;

    explicit LocalCommitRowDelegate(QObject* parent = nullptr);

    void SetRegistry(const ResourceRegistry* registry) { m_registry = registry; }
    // The command a click runs with the row as parameter (none: clicks do nothing).
    void SetOpenCommand(Command* command) { m_open = command; }

    std::vector<RowPart> Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static LocalCommitViewModel* RowAt(const QModelIndex& index);

protected:
    void PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const override;
    void PartClicked(const QModelIndex& index, const RowPart& part) override;

private:
    QFont SubjectFont(const QStyleOptionViewItem& option) const;
    QFont CaptionFont(const QStyleOptionViewItem& option) const;

    const ResourceRegistry* m_registry = nullptr;
    Command* m_open = nullptr;
};

} // namespace velmor
