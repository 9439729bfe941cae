#pragma once

#include "Git/CommitInfo.h"

#include <QObject>
#include <QString>

namespace velmor {

// One commit row of the local-changes panel: an unpushed commit, or a commit of the
// branch against the default branch. Rows compare by commit, age and pushed flag.
class LocalCommitViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ShortId READ ShortId CONSTANT)
    Q_PROPERTY(QString Subject READ Subject CONSTANT)
    Q_PROPERTY(QString Details READ Details CONSTANT)
    Q_PROPERTY(QString Age READ Age CONSTANT)
    Q_PROPERTY(bool IsPushed READ IsPushed CONSTANT)

public:
    LocalCommitViewModel(CommitInfo commit, QString age, bool isPushed, QObject* parent = nullptr);

    const CommitInfo& Commit() const { return m_commit; }
    // The author date's age against now ("5m", "3d", "5 Mar").
    const QString& Age() const { return m_age; }
    bool IsPushed() const { return m_isPushed; }
    // The first 7 characters of the id (all of it when shorter).
    QString ShortId() const { return m_commit.Id.left(7); }
    const QString& Subject() const { return m_commit.Subject; }
    // "1a2b3c4 · 5m".
    QString Details() const { return ShortId() + QStringLiteral(" \u00B7 ") + m_age; }

    bool operator==(const LocalCommitViewModel& other) const
    {
        return m_commit == other.m_commit && m_age == other.m_age && m_isPushed == other.m_isPushed;
    }

private:
    CommitInfo m_commit;
    QString m_age;
    bool m_isPushed;
};

} // namespace velmor
