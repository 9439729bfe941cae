/*
 * Lets a script inspect and click the rows of item views, which are painted and so have no widgets
 * of their own to address. "items" prints the shown rows as JSON lines, and the click words take a
 * row number from that list. Printing and clicking both number rows through ShownRows, so a number
 * stays valid only until rows are added, removed, opened or closed. Views are looked up by object
 * name each time a word runs.
 */
#include "ItemViewWords.h"

#include "ScriptSession.h"

#include "App/Controls/Widgets/PartsDelegate.h"
#include "Foundation/Json.h"
#include "Foundation/VelmorException.h"

#include <QAbstractItemView>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <vector>

namespace velmor::probe {
namespace {

// Searches all descendants of the root, but not the root itself. Two views with the same name are
// an error, because picking one would make a script depend on the order of the widgets.
QAbstractItemView& ItemViewNamed(QWidget* root, const QString& name)
{
    const QList<QAbstractItemView*> found = root->findChildren<QAbstractItemView*>(name);
    if (found.size() != 1)
        throw VelmorException(found.isEmpty() ? QStringLiteral("There is no item view named %1.").arg(name)
                                              : QStringLiteral("Several item views are named %1.").arg(name));
    return *found.first();
}

// The rows the view shows, in order: a tree's rows under open folders, a list's rows.
std::vector<QModelIndex> ShownRows(const QAbstractItemView& view)
{
    std::vector<QModelIndex> rows;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return rows;
    if (const auto* tree = qobject_cast<const QTreeView*>(&view)) {
        // indexBelow follows what is on screen, entering open folders and skipping closed ones.
        // With A open over a1 and a2, and B after it, B is row 3; once A is closed, B is row 1. An
        // empty model gives an invalid first index, so the loop does not start.
        for (QModelIndex index = model->index(0, 0, tree->rootIndex()); index.isValid(); index = tree->indexBelow(index))
            rows.push_back(index);
        return rows;
    }
    for (int row = 0; row < model->rowCount(view.rootIndex()); ++row)
        rows.push_back(model->index(row, 0, view.rootIndex()));
    return rows;
}

QModelIndex ShownRow(const QAbstractItemView& view, const QString& text)
{
    bool ok = false;
    const int row = text.toInt(&ok);
    const std::vector<QModelIndex> rows = ShownRows(view);
    // toInt returns 0 for text that is no number, so without the ok test "abc" would mean the
    // first row.
    if (!ok || row < 0 || row >= static_cast<int>(rows.size()))
        throw VelmorException(QStringLiteral("The view shows no row %1.").arg(text));
    return rows[static_cast<size_t>(row)];
}

// Takes a rectangle in viewport coordinates and gives x, y, width and height in window
// coordinates. With the viewport at (10, 40) in its window, a rectangle at (0, 20) sized 200 by 18
// becomes [10, 60, 200, 18].
Json Box(const QAbstractItemView& view, const QRect& rect)
{
    const QPoint topLeft = view.viewport()->mapTo(view.window(), rect.topLeft());
    return Json::array({topLeft.x(), topLeft.y(), rect.width(), rect.height()});
}

Json PartsJson(const QAbstractItemView& view, const PartsDelegate& delegate, const QModelIndex& index)
{
    Json parts = Json::object();
    for (const RowPart& part : delegate.Parts(delegate.OptionFor(view, index), index)) {
        Json line = Json::object();
        line["text"] = part.Text.toStdString();
        line["toolTip"] = part.ToolTip.toStdString();
        line["accessibleName"] = part.AccessibleName.toStdString();
        line["visible"] = part.Visible;
        // Null marks a part that has no check state, as distinct from false for an unchecked one.
        line["checked"] = part.Checked ? Json(*part.Checked) : Json(nullptr);
        line["geometry"] = Box(view, part.Rect);
        parts[part.Name.toStdString()] = line;
    }
    return parts;
}

void PrintRows(const QAbstractItemView& view)
{
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    // Null for any other kind of delegate; such rows are printed with an empty "parts" object.
    const auto* delegate = qobject_cast<const PartsDelegate*>(view.itemDelegate());
    const std::vector<QModelIndex> rows = ShownRows(view);
    for (size_t row = 0; row < rows.size(); ++row) {
        const QModelIndex& index = rows[row];
        int depth = 0;
        // Counts ancestors up to the model's invisible root, so a top-level row has depth 0.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        Json line = Json::object();
        line["row"] = row;
        line["depth"] = depth;
        line["text"] = index.data(Qt::DisplayRole).toString().toStdString();
        line["selected"] = view.selectionModel() && view.selectionModel()->isSelected(index);
        // Null for lists and for rows without children; true or false only for a tree row that can
        // open.
        line["expanded"] = tree && view.model()->hasChildren(index) ? Json(tree->isExpanded(index)) : Json(nullptr);
        line["geometry"] = Box(view, view.visualRect(index));
        line["parts"] = delegate ? PartsJson(view, *delegate, index) : Json::object();
        // An indent of -1 keeps each row on one line. The replace handler substitutes invalid
        // UTF-8, where the default one would throw.
        PrintLine(QString::fromStdString(line.dump(-1, ' ', false, Json::error_handler_t::replace)));
    }
}

// The point to click on row `index`: a part's centre, else the row's.
QPoint ClickPoint(QAbstractItemView& view, const QModelIndex& index, const QString& partName)
{
    // Must come before any rectangle is read, since scrolling moves the rows and a point outside
    // the viewport would miss.
    view.scrollTo(index);
    const QRect row = view.visualRect(index);
    if (partName.isEmpty())
        return row.center();
    const auto* delegate = qobject_cast<const PartsDelegate*>(view.itemDelegate());
    const std::optional<RowPart> part = delegate ? delegate->PartNamed(delegate->OptionFor(view, index), index, partName) : std::nullopt;
    if (!part)
        throw VelmorException(QStringLiteral("The row has no part %1.").arg(partName));
    // A hidden part can still be listed by the delegate, and an empty rectangle has no point to
    // click, so both are refused.
    if (!part->Visible || part->Rect.isEmpty())
        throw VelmorException(QStringLiteral("The part %1 of the row is not shown.").arg(partName));
    return part->Rect.center();
}

} // namespace

void AddItemViewWords(ScriptSession& session, QWidget* root)
{
    // The words may run after the window was destroyed. The guarded pointer then turns null and
    // the word reports it, where a plain pointer would dangle.
    const QPointer<QWidget> guard(root);
    const auto viewNamed = [guard](const QString& name) -> QAbstractItemView& {
        if (!guard)
            throw VelmorException(QStringLiteral("The window is gone."));
        return ItemViewNamed(guard, name);
    };
    session.AddWord(QStringLiteral("items"), [viewNamed](ScriptSession&, const QString& rest) {
        if (rest.trimmed().isEmpty())
            throw VelmorException(QStringLiteral("Write items NAME."));
        PrintRows(viewNamed(rest.trimmed()));
    });
    session.AddWord(QStringLiteral("item-click"), [viewNamed](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2 || words.size() > 3)
            throw VelmorException(QStringLiteral("Write item-click NAME ROW [PART]."));
        QAbstractItemView& view = viewNamed(words[0]);
        // value(2) gives an empty string when no part was named, which makes ClickPoint choose the
        // centre of the row.
        const QPoint point = ClickPoint(view, ShownRow(view, words[1]), words.value(2));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    });
    session.AddWord(QStringLiteral("item-dblclick"), [viewNamed](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2)
            throw VelmorException(QStringLiteral("Write item-dblclick NAME ROW."));
        QAbstractItemView& view = viewNamed(words[0]);
        const QPoint point = ClickPoint(view, ShownRow(view, words[1]), QString());
        // Press, release, double-click press, release, as the platform delivers them.
        const QPointer<QWidget> viewport(view.viewport());
        // A handler of any of these events may close the view, hence the guarded viewport and the
        // test before each later event. The point is not recomputed, so all events land on the
        // same spot.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        if (viewport)
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        if (viewport)
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    });
}

} // namespace velmor::probe
