#pragma once

#include "App/Ui/ObservableObject.h"

#include <QVariant>

#include <optional>

namespace velmor {

// One row of the merge's file list.
class MergeFileViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Path READ Path CONSTANT)
    Q_PROPERTY(QString FileName READ FileName CONSTANT)
    Q_PROPERTY(QString Folder READ Folder CONSTANT)
    // Null until the file was opened once.
    Q_PROPERTY(QVariant ConflictsLeft READ ConflictsLeftValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsResolved READ IsResolved NOTIFY PropertyChanged)
    Q_PROPERTY(QString Status READ Status NOTIFY PropertyChanged)

public:
    // `path`: relative to the repository's root with "/" separators (or the file name of
    // git's MERGED when there is no repository).
    explicit MergeFileViewModel(QString path, QObject* parent = nullptr);

    const QString& Path() const { return m_path; }
    QString FileName() const;
    QString Folder() const;

    std::optional<int> ConflictsLeft() const { return m_conflictsLeft; }
    QVariant ConflictsLeftValue() const { return m_conflictsLeft ? QVariant(*m_conflictsLeft) : QVariant(); }
    void SetConflictsLeft(std::optional<int> count) { SetField(m_conflictsLeft, count, "ConflictsLeft", {"Status"}); }

    // Saved and staged, or deleted, since the merge began.
    bool IsResolved() const { return m_isResolved; }
    void SetIsResolved(bool resolved) { SetField(m_isResolved, resolved, "IsResolved", {"Status"}); }

    // "resolved", "conflicted" before the first open, else how many conflicts are left;
    // after the folder and " · " when there is one.
    QString Status() const;

private:
    QString m_path;
    std::optional<int> m_conflictsLeft;
    bool m_isResolved = false;
};

} // namespace velmor
