#pragma once

#include <QAbstractListModel>

#include <vector>

namespace velmor {

// A list of view-model objects for a view to show, one row per object. The model owns
// its rows: it becomes their parent, and a row it drops (removed, or left out of a reset)
// is deleted once control returns to the event loop, so a row may drop itself from one
// of its own commands.
//
// A model made with RowOwnership::None only lists rows that something else owns: it
// neither parents nor deletes them.
//
// Signals: each change is one insert, remove or move of the rows named; "cleared and
// refilled" is one reset, after which rows that are still in the list are the same
// objects as before. Rows are in the order the owner gave; the model never sorts.
enum class RowOwnership
{
    Owns,
    None,
};

class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int Count READ Count NOTIFY CountChanged)

public:
    enum Role
    {
        ObjectRole = Qt::UserRole + 1,
    };

    explicit ObjectListModel(QObject* parent = nullptr, RowOwnership ownership = RowOwnership::Owns);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The row object for ObjectRole, its objectName for Qt::DisplayRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const { return static_cast<int>(m_rows.size()); }
    QObject* At(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    template <typename T>
    T* At(int row) const
    {
        return qobject_cast<T*>(At(row));
    }
    int IndexOf(const QObject* row) const;
    const std::vector<QObject*>& Rows() const { return m_rows; }

    void Append(QObject* row);
    void Insert(int index, QObject* row);
    void RemoveAt(int index);
    // Moves one row so that it ends up at index `to`.
    void Move(int from, int to);
    void Clear();
    // Replaces every row at once; rows not in `rows` are dropped.
    void Reset(std::vector<QObject*> rows);
    // Empties the list without dropping its rows and hands them over; an owning model's
    // rows keep it as their parent until another model adopts them.
    std::vector<QObject*> TakeAll();

signals:
    void CountChanged();

private:
    void Adopt(QObject* row);
    void Drop(QObject* row);

    std::vector<QObject*> m_rows;
    RowOwnership m_ownership;
};

} // namespace velmor
