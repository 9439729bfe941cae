/*
 * Turns a review thread into the short texts of a list row, worked out from the held copy on each
 * read. Author and excerpt both come from FirstComment and the count leaves out system comments
 * too, so the three agree on what counts as a comment. The two free functions at the end also
 * serve the suggestion rows.
 */
#include "App/ViewModels/ThreadSummaryViewModel.h"

#include <algorithm>

namespace velmor {

ThreadSummaryViewModel::ThreadSummaryViewModel(ReviewThread thread, bool isOutdated)
    : m_thread(std::move(thread))
    , m_isOutdated(isOutdated)
{
}

std::optional<ReviewComment> ThreadSummaryViewModel::FirstComment() const
{
    const auto found = std::find_if(m_thread.Comments.begin(), m_thread.Comments.end(),
                                    [](const ReviewComment& comment) { return !comment.IsSystem; });
    // A thread with system comments only has no first comment; its author and excerpt are then
    // empty and its count reads "0 comments".
    return found == m_thread.Comments.end() ? std::nullopt : std::optional(*found);
}

QString ThreadSummaryViewModel::Author() const
{
    const std::optional<ReviewComment> first = FirstComment();
    return first ? first->Author.DisplayName : QString();
}

QString ThreadSummaryViewModel::Excerpt() const
{
    const std::optional<ReviewComment> first = FirstComment();
    return first ? FirstLineOf(first->Content) : QString();
}

QString ThreadSummaryViewModel::CommentCount() const
{
    const auto count = std::count_if(m_thread.Comments.begin(), m_thread.Comments.end(),
                                     [](const ReviewComment& comment) { return !comment.IsSystem; });
    return count == 1 ? QStringLiteral("1 comment") : QString::number(count) + QStringLiteral(" comments");
}

QString ThreadSummaryViewModel::Location() const
{
    return LocationOf(m_thread.Anchor);
}

QString FirstLineOf(const QString& text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

QString LocationOf(const std::optional<ThreadAnchor>& anchor)
{
    if (!anchor)
        return QStringLiteral("Pull request");
    if (anchor->IsFileLevel())
        return anchor->Path;
    // Anchor lines count from 0, so an EndLine of 11 is shown as ":12".
    return anchor->Path + QLatin1Char(':') + QString::number(anchor->EndLine + 1);
}

} // namespace velmor
