/*
 * Presents a vector of QObject pointers as a flat list model. Each change to the rows is bracketed
 * by Qt's matching begin and end calls, so attached views stay in step. Under Owns, rows coming in
 * are parented to the model and rows removed or replaced are deleted later, while TakeAll hands
 * rows out without deleting them. Arguments are checked before a change begins, so a rejected call
 * leaves the list as it was.
 */
#include "App/Ui/ObjectListModel.h"

#include "Foundation/ArgumentException.h"

#include <unordered_set>

namespace velmor {

namespace {

void CheckIndex(int index, int size, const char* name)
{
    if (index < 0 || index >= size)
        throw ArgumentOutOfRangeException(QString::fromLatin1(name));
}

} // namespace

ObjectListModel::ObjectListModel(QObject* parent, RowOwnership ownership)
    : QAbstractListModel(parent)
    , m_ownership(ownership)
{
}

int ObjectListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : Count();
}

QVariant ObjectListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    QObject* row = At(index.row());
    switch (role) {
    case ObjectRole:
        return QVariant::fromValue(row);
    case Qt::DisplayRole:
        return row->objectName();
    default:
        return {};
    }
}

QHash<int, QByteArray> ObjectListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ObjectRole, QByteArrayLiteral("object"));
    return names;
}

int ObjectListModel::IndexOf(const QObject* row) const
{
    // A linear search; the first match wins and an absent row gives -1.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i] == row)
            return static_cast<int>(i);
    }
    return -1;
}

void ObjectListModel::Append(QObject* row)
{
    Insert(Count(), row);
}

void ObjectListModel::Insert(int index, QObject* row)
{
    if (!row)
        throw ArgumentNullException(QStringLiteral("row"));
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > Count())
        throw ArgumentOutOfRangeException(QStringLiteral("index"));
    beginInsertRows(QModelIndex(), index, index);
    Adopt(row);
    m_rows.insert(m_rows.begin() + index, row);
    endInsertRows();
    emit CountChanged();
}

void ObjectListModel::RemoveAt(int index)
{
    CheckIndex(index, Count(), "index");
    beginRemoveRows(QModelIndex(), index, index);
    QObject* row = m_rows[static_cast<size_t>(index)];
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
    // Dropped after the removal is announced, when the model no longer lists the row.
    Drop(row);
    emit CountChanged();
}

void ObjectListModel::Move(int from, int to)
{
    CheckIndex(from, Count(), "from");
    CheckIndex(to, Count(), "to");
    if (from == to)
        return;
    // Qt names the row the moved one is placed before, counted before the move.
    const int destination = to > from ? to + 1 : to;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
    QObject* row = m_rows[static_cast<size_t>(from)];
    m_rows.erase(m_rows.begin() + from);
    // `to` is the row's final index. Moving 0 to 2 in A, B, C tells Qt 3; erasing leaves B, C, and
    // inserting at 2 gives B, C, A.
    m_rows.insert(m_rows.begin() + to, row);
    endMoveRows();
}

void ObjectListModel::Clear()
{
    Reset({});
}

void ObjectListModel::Reset(std::vector<QObject*> rows)
{
    // Built before `rows` is moved from; a row in both the old and the new list is found here and
    // survives the reset.
    const std::unordered_set<QObject*> kept(rows.begin(), rows.end());
    if (kept.count(nullptr))
        throw ArgumentNullException(QStringLiteral("rows"));
    const int oldCount = Count();
    beginResetModel();
    std::vector<QObject*> old = std::exchange(m_rows, std::move(rows));
    for (QObject* row : m_rows)
        Adopt(row);
    endResetModel();
    for (QObject* row : old) {
        if (!kept.count(row))
            Drop(row);
    }
    if (Count() != oldCount)
        emit CountChanged();
}

// Owned rows keep the model as parent, so they are still destroyed with it unless the caller
// reparents them.
std::vector<QObject*> ObjectListModel::TakeAll()
{
    if (m_rows.empty())
        return {};
    beginResetModel();
    std::vector<QObject*> rows = std::exchange(m_rows, {});
    endResetModel();
    emit CountChanged();
    return rows;
}

void ObjectListModel::Adopt(QObject* row)
{
    if (m_ownership == RowOwnership::Owns && row->parent() != this)
        row->setParent(this);
}

void ObjectListModel::Drop(QObject* row)
{
    // Deferred to the event loop, so a row can be removed from within one of its own signal
    // handlers.
    if (m_ownership == RowOwnership::Owns)
        row->deleteLater();
}

} // namespace velmor
