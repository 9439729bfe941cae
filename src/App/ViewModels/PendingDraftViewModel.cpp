/*
 * Derives the display texts of one draft row from the stored draft and thread on each call, so
 * equality stays a plain comparison of the stored values.
 */
#include "App/ViewModels/PendingDraftViewModel.h"

#include "App/ViewModels/ThreadSummaryViewModel.h"

namespace velmor {

PendingDraftViewModel::PendingDraftViewModel(std::optional<ReviewThread> thread, CommentDraft draft, bool isElsewhere)
    : m_thread(std::move(thread))
    , m_draft(std::move(draft))
    , m_isElsewhere(isElsewhere)
{
}

QString PendingDraftViewModel::Location() const
{
    // A reply takes its place from its thread, through a temporary summary object; when the thread
    // is unknown the text is just "Reply", without falling back to the draft's anchor.
    if (m_draft.IsReply())
        return m_thread ? QStringLiteral("Reply on ") + ThreadSummaryViewModel(*m_thread, false).Location() : QStringLiteral("Reply");
    return LocationOf(m_draft.Anchor);
}

QString PendingDraftViewModel::Excerpt() const
{
    return FirstLineOf(m_draft.Content);
}

QString PendingDraftViewModel::ComparisonText() const
{
    if (m_draft.BaseIteration)
        return QStringLiteral("Iterations %1 \u2192 %2").arg(*m_draft.BaseIteration).arg(m_draft.Iteration);
    return QStringLiteral("Iteration %1").arg(m_draft.Iteration);
}

} // namespace velmor
