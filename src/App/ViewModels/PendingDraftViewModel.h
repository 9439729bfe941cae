#pragma once

#include "Review/CommentDraft.h"
#include "Review/ReviewThread.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace velmor {

// One draft of the pending review's list. Immutable; rebuilt with the list.
class PendingDraftViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Location READ Location CONSTANT)
    Q_PROPERTY(QString Excerpt READ Excerpt CONSTANT)
    Q_PROPERTY(QString ComparisonText READ ComparisonText CONSTANT)
    Q_PROPERTY(bool IsElsewhere READ IsElsewhere CONSTANT)

public:
    PendingDraftViewModel() = default;
    // `thread` is the thread a reply belongs to, when it is known.
    PendingDraftViewModel(std::optional<ReviewThread> thread, CommentDraft draft, bool isElsewhere);

    const std::optional<ReviewThread>& Thread() const { return m_thread; }
    const CommentDraft& Draft() const { return m_draft; }
    // Made on other iterations than the ones compared now (never a reply or a comment on
    // the pull request).
    bool IsElsewhere() const { return m_isElsewhere; }
    QString Location() const;
    QString Excerpt() const;
    // "Iteration 4", or "Iterations 2 → 4" with a base iteration.
    QString ComparisonText() const;

    bool operator==(const PendingDraftViewModel&) const = default;

private:
    std::optional<ReviewThread> m_thread;
    CommentDraft m_draft;
    bool m_isElsewhere = false;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::PendingDraftViewModel)
