#pragma once

#include <QWidget>

namespace velmor {

class ResourceRegistry;

// The column headers over the merge panes: one row of cells per layout (ours, result,
// theirs; ours, base, result, theirs; the result alone), of which the view model's layout
// shows one. A cell is a pill naming its column and, for some, the side's label or the
// file's path. Bound to the page's data context.
class MergeHeaders final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CellHeight = 40;
    static constexpr int CellPadding = 14;
    static constexpr int CellSpacing = 8;
    static constexpr double LabelPixels = 12.5;
    static constexpr double PillPixels = 11;
    static constexpr double PillRadius = 4;

    // `view` is the page whose data context the headers read.
    MergeHeaders(const ResourceRegistry& resources, QObject* view, QWidget* parent = nullptr);

private:
    enum class Column
    {
        Ours,
        Base,
        Result,
        Theirs,
    };

    QWidget* Row(const QString& name, const QString& visiblePath, std::initializer_list<std::pair<Column, QString>> cells);
    QWidget* Cell(Column column, const QString& labelPath);

    const ResourceRegistry& m_resources;
    QObject* m_view;
};

} // namespace velmor
