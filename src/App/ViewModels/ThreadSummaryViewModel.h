#pragma once

#include "Review/ReviewThread.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace velmor {

// One thread of the pull request's thread list. Immutable; a new set is built whenever
// the threads are applied again.
class ThreadSummaryViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Author READ Author CONSTANT)
    Q_PROPERTY(QString Excerpt READ Excerpt CONSTANT)
    Q_PROPERTY(QString CommentCount READ CommentCount CONSTANT)
    Q_PROPERTY(QString Location READ Location CONSTANT)
    Q_PROPERTY(bool IsActive READ IsActive CONSTANT)
    Q_PROPERTY(bool IsOutdated READ IsOutdated CONSTANT)

public:
    ThreadSummaryViewModel() = default;
    ThreadSummaryViewModel(ReviewThread thread, bool isOutdated);

    const ReviewThread& Thread() const { return m_thread; }
    bool IsOutdated() const { return m_isOutdated; }
    // The first comment a person wrote.
    std::optional<ReviewComment> FirstComment() const;
    QString Author() const;
    QString Excerpt() const;
    // "1 comment", "3 comments": the comments people wrote.
    QString CommentCount() const;
    // "Pull request", a path, or a path and the 1-based last line ("a.txt:12").
    QString Location() const;
    bool IsActive() const { return !m_thread.IsResolved(); }

    bool operator==(const ThreadSummaryViewModel&) const = default;

private:
    ReviewThread m_thread;
    bool m_isOutdated = false;
};

// The first line of a comment's text.
QString FirstLineOf(const QString& text);
// Where an anchor is: "Pull request" without one, the path for a whole file, else the path
// and the 1-based last line.
QString LocationOf(const std::optional<ThreadAnchor>& anchor);

} // namespace velmor

Q_DECLARE_METATYPE(velmor::ThreadSummaryViewModel)
