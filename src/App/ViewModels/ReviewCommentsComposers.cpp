// The comment composers of a pull request: new threads, replies, the discussion box, and
// edits of posted comments and pending drafts.

#include "App/PullRequests/PullRequestSession.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/EnumNames.h"
#include "Review/IPullRequestProvider.h"

#include <QPointer>

#include <algorithm>

namespace velmor {

// The key under which unfinished text for this anchor is kept in the stored review state. Side and
// both line numbers are part of it, so two overlapping selections keep separate texts. The path is
// filled in last because a chained arg() would also replace a place marker such as %4 that an
// earlier value brought along.
QString ReviewCommentsViewModel::ThreadKey(const ThreadAnchor& anchor)
{
    return QStringLiteral("thread:%1:%2-%3:%4").arg(EnumName(anchor.Side)).arg(anchor.StartLine).arg(anchor.EndLine).arg(anchor.Path);
}

// The prefix keeps thread ids apart from the anchor keys of ThreadKey, as both kinds share one
// store.
QString ReviewCommentsViewModel::ReplyKey(const QString& threadId)
{
    return QStringLiteral("reply:") + threadId;
}

// Fills in what the composers here have in common. The callbacks Post and Closed are left to the
// caller, and capabilities and mention candidates are taken as they are at this moment.
ComposerSetup ReviewCommentsViewModel::BaseSetup(ComposerKind kind, std::optional<QString> anchoredText) const
{
    ComposerSetup setup;
    setup.Kind = kind;
    // The provider itself, which a composer may outlive this object to use.
    setup.FormatMention = [provider = m_pullRequest->Session().Located().Provider](const ReviewIdentity& identity) {
        return provider->FormatMention(identity);
    };
    setup.Style = m_style;
    setup.AnchoredText = std::move(anchoredText);
    setup.CanSuggest = Capabilities().Suggestions;
    setup.MentionCandidates = MentionCandidates();
    return setup;
}

// Shared by the composers whose text becomes a new draft. Post sends the draft at once,
// AddToReview keeps it for the pending review, and Persist saves the unfinished text under the key
// that InitialText is read from, so a composer reopened with the same key resumes where it
// stopped.
std::unique_ptr<CommentComposerViewModel> ReviewCommentsViewModel::DraftingComposer(ComposerKind kind, const QString& key,
                                                                                    std::optional<QString> anchoredText,
                                                                                    std::function<CommentDraft(QString)> draftOf,
                                                                                    std::function<void()> close)
{
    ComposerSetup setup = BaseSetup(kind, std::move(anchoredText));
    // The caller owns the composer and may keep it longer than this object, so each callback tests
    // the pointer before use.
    const QPointer self(this);
    setup.InitialText = ComposingText(key);
    setup.Post = [self, draftOf](QString text) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        // The draftOf functions use their own pointer to this object unchecked, so they may only
        // run after the test above.
        CommentDraft draft = draftOf(std::move(text));
        co_return co_await self->PostAsync(std::move(draft));
    };
    // Detached, as this callback returns nothing to wait on. The draft is still built at once,
    // from the text as handed over.
    setup.AddToReview = [self, draftOf](QString text) {
        if (self)
            Detach(self->AddToReview(draftOf(std::move(text))));
    };
    setup.Persist = [self, key](QString text) {
        if (self)
            Detach(self->SetComposing(key, std::move(text)));
    };
    setup.Closed = std::move(close);
    return std::make_unique<CommentComposerViewModel>(std::move(setup));
}

std::unique_ptr<CommentComposerViewModel> ReviewCommentsViewModel::ThreadComposer(ThreadAnchor anchor,
                                                                                  std::optional<QString> anchoredText,
                                                                                  std::function<void()> close)
{
    const QPointer self(this);
    const QString key = ThreadKey(anchor);
    return DraftingComposer(ComposerKind::NewThread, key, std::move(anchoredText),
                            [self, anchor](QString text) { return self->DraftThread(anchor, std::move(text)); }, std::move(close));
}

// The draft carries a thread id and no anchor, since the thread itself says where the reply
// belongs. There is no close callback.
std::unique_ptr<CommentComposerViewModel> ReviewCommentsViewModel::ReplyComposer(QString threadId, std::optional<QString> anchoredText)
{
    const QPointer self(this);
    const QString key = ReplyKey(threadId);
    return DraftingComposer(ComposerKind::Reply, key, std::move(anchoredText),
                            [self, threadId](QString text) { return self->DraftReply(threadId, std::move(text)); }, {});
}

// Made at the first call and kept, unlike the other composers, which are handed to the caller to
// own. Its drafts have neither an anchor nor a thread id.
CommentComposerViewModel* ReviewCommentsViewModel::PullRequestComposer()
{
    if (!m_pullRequestComposer) {
        const QPointer self(this);
        m_pullRequestComposer = DraftingComposer(ComposerKind::PullRequest, PullRequestKey(), std::nullopt,
                                                 [self](QString text) { return self->DraftThread(std::nullopt, std::move(text)); }, {})
                                    .release();
        // release() gave up ownership above, so the parent is what deletes the composer.
        m_pullRequestComposer->setParent(this);
    }
    return m_pullRequestComposer;
}

// Returns null if the provider can't edit comments, or if the thread or comment is not among those
// loaded, so the caller must check. Persist and AddToReview are not set: an unfinished edit is not
// stored.
std::unique_ptr<CommentComposerViewModel> ReviewCommentsViewModel::EditComposer(QString threadId, QString commentId,
                                                                                std::optional<QString> anchoredText,
                                                                                std::function<void()> close)
{
    if (!Capabilities().EditComments)
        return nullptr;
    const auto thread = std::find_if(m_threads.begin(), m_threads.end(), [&](const ReviewThread& t) { return t.Id == threadId; });
    if (thread == m_threads.end())
        return nullptr;
    const auto comment = std::find_if(thread->Comments.begin(), thread->Comments.end(),
                                      [&](const ReviewComment& c) { return c.Id == commentId; });
    if (comment == thread->Comments.end())
        return nullptr;
    ComposerSetup setup = BaseSetup(ComposerKind::Edit, std::move(anchoredText));
    setup.InitialText = comment->Content;
    // Captures ids and not the iterators found above, because ApplyThreads replaces m_threads and
    // would leave them dangling.
    setup.Post = [self = QPointer(this), threadId, commentId](QString text) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->EditCommentAsync(threadId, commentId, std::move(text));
    };
    setup.Closed = std::move(close);
    return std::make_unique<CommentComposerViewModel>(std::move(setup));
}

// Edits a draft that is still pending. The kind is the same as for a posted comment, but Post
// changes the stored draft through UpdateDraft and sends nothing to the provider. Returns null for
// an unknown id.
std::unique_ptr<CommentComposerViewModel> ReviewCommentsViewModel::DraftComposer(QString draftId, std::optional<QString> anchoredText,
                                                                                 std::function<void()> close)
{
    const auto draft = std::find_if(m_drafts.begin(), m_drafts.end(), [&](const CommentDraft& d) { return d.Id == draftId; });
    if (draft == m_drafts.end())
        return nullptr;
    ComposerSetup setup = BaseSetup(ComposerKind::Edit, std::move(anchoredText));
    setup.InitialText = draft->Content;
    setup.Post = [self = QPointer(this), draftId](QString text) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_await self->UpdateDraft(draftId, std::move(text));
        co_return true;
    };
    setup.Closed = std::move(close);
    return std::make_unique<CommentComposerViewModel>(std::move(setup));
}

} // namespace velmor
