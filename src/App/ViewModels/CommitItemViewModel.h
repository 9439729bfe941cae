#pragma once

#include "Git/CommitInfo.h"

#include <QObject>
#include <QString>

namespace velmor {

// One row of a commit history: the commit picker's list and a pull request's commits.
// Rows compare by their commit.
class CommitItemViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ShortId READ ShortId CONSTANT)
    Q_PROPERTY(QString Subject READ Subject CONSTANT)
    Q_PROPERTY(QString Details READ Details CONSTANT)

public:
    explicit CommitItemViewModel(CommitInfo commit, QObject* parent = nullptr);

    const CommitInfo& Commit() const { return m_commit; }
    // The first 8 characters of the id (all of it when shorter).
    QString ShortId() const { return m_commit.Id.left(8); }
    const QString& Subject() const { return m_commit.Subject; }
    // "Ada Tester · 2026-01-01": the author and the author's own calendar day.
    QString Details() const;

    bool operator==(const CommitItemViewModel& other) const { return m_commit == other.m_commit; }

private:
    CommitInfo m_commit;
};

} // namespace velmor
