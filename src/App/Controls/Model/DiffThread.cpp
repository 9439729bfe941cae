/*
 * Gives a thread's card its first line, its text form and an equality that looks at content rather
 * than at object identity.
 */
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/AnchorRange.h"
#include "Foundation/RecordText.h"

namespace velmor {

DiffThread::DiffThread(QString id, DiffSide side, int line, ReviewThread thread, CommentDraftListPtr pendingReplies)
    : DiffInlineItem(std::move(id), side, line)
    , Thread(std::move(thread))
    , PendingReplies(std::move(pendingReplies))
{
}

int DiffThread::StartLine() const
{
    return AnchorRangeStart(Line, Thread.Anchor);
}

QString DiffThread::ToString() const
{
    return RecordText(QStringLiteral("DiffThread"))
        .Add("Id", Id).Add("Side", Side).Add("Line", Line).Add("StartLine", StartLine()).Add("StartsExpanded", StartsExpanded())
        .Add("Thread", Thread).Add("PendingReplies", PendingReplies)
        .Text();
}

namespace {

bool EqualReplyLists(const CommentDraftListPtr& a, const CommentDraftListPtr& b)
{
    // The same list object, or no list on either side, settles it without comparing drafts.
    if (a == b)
        return true;
    const bool noneInA = !a || a->empty();
    const bool noneInB = !b || b->empty();
    // Null and empty count as the same, so one absent list equals one empty list. Past this point
    // both pointers are non-null and may be dereferenced.
    if (noneInA || noneInB)
        return noneInA == noneInB;
    return *a == *b;
}

} // namespace

bool DiffThread::Equals(const DiffInlineItem& other) const
{
    // The cast is unchecked, so other must be a DiffThread.
    const auto& thread = static_cast<const DiffThread&>(other);
    return SameBase(other) && Thread == thread.Thread && EqualReplyLists(PendingReplies, thread.PendingReplies);
}

} // namespace velmor
