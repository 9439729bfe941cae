#pragma once

#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Controls/Model/DiffSide.h"
#include "App/Settings/PlatformStyle.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/ComposerSetup.h"
#include "App/ViewModels/ICommentsPullRequest.h"
#include "App/ViewModels/PendingDraftViewModel.h"
#include "App/ViewModels/ThreadSummaryViewModel.h"
#include "Core/FileChange.h"
#include "Review/ProviderCapabilities.h"
#include "Review/ReviewComment.h"
#include "Review/ReviewVote.h"
#include "Review/ThreadStatus.h"

#include <QCoroTask>
#include <QSet>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class AsyncRelayCommand;
class CommentComposerViewModel;
class FileDiff;
class PullRequestViewModel;
class ReviewStateSlot;
class TimeProvider;

// Where an anchor lands in a shown diff.
struct PlacedAnchor
{
    bool Placed = false;
    DiffSide Side = DiffSide::Right;
    int Line = -1;

    bool operator==(const PlacedAnchor&) const = default;
};

// The conversation of one open pull request: the threads of the compared iterations, the
// discussion on the pull request itself, the user's pending review (drafts kept in the
// review state, so they survive restarts), the comment composers, posting at once and
// submitting the pending review, thread statuses, edits and deletions, and the threads and
// drafts that the diff shows as cards.
//
// Every change of the review state goes through the document's slot at once. Those writes
// are tasks: Drafts changes (and Changed is raised) once the slot kept the change.
class ReviewCommentsViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList Threads READ ThreadsValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList ThreadSummaries READ ThreadSummariesValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList Discussion READ DiscussionValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList Drafts READ DraftsValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList PendingDrafts READ PendingDraftsValue NOTIFY PropertyChanged)
    Q_PROPERTY(int ActiveThreadCount READ ActiveThreadCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasActiveThreads READ HasActiveThreads NOTIFY PropertyChanged)
    Q_PROPERTY(int PendingCount READ PendingCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasPending READ HasPending NOTIFY PropertyChanged)
    Q_PROPERTY(QString PendingSummary READ PendingSummary NOTIFY PropertyChanged)
    Q_PROPERTY(QString SubmitText READ SubmitText NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanComment READ CanComment CONSTANT)
    Q_PROPERTY(velmor::CommentComposerViewModel* PullRequestComposer READ PullRequestComposer CONSTANT)
    Q_PROPERTY(velmor::Command* SubmitPendingCommand READ SubmitPendingCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DiscardPendingCommand READ DiscardPendingCommand CONSTANT)

public:
    // Whether posted comments that came from agent suggestions carry the attribution footer.
    using AttributionSwitch = std::function<bool()>;

    // `slot` and `time` outlive this object; nothing is loaded yet.
    ReviewCommentsViewModel(std::unique_ptr<ICommentsPullRequest> pullRequest, ReviewStateSlot& slot,
                            AttributionSwitch attribute, TimeProvider& time, QObject* parent = nullptr);
    // Over the pull-request panel it belongs to, which outlives it.
    ReviewCommentsViewModel(PullRequestViewModel& pullRequest, ReviewStateSlot& slot, AttributionSwitch attribute, TimeProvider& time,
                            QObject* parent = nullptr);
    ~ReviewCommentsViewModel() override;

    // Composer keys, as stored in the review state's unsent texts.
    static QString ThreadKey(const ThreadAnchor& anchor);
    static QString ReplyKey(const QString& threadId);
    static QString PullRequestKey() { return QStringLiteral("pr"); }

    PlatformStyle Style() const { return m_style; }
    void SetStyle(PlatformStyle style) { m_style = style; }
    // Every old and new path of the compared files; set after each refresh.
    const std::optional<QSet<QString>>& ComparisonPaths() const { return m_comparisonPaths; }
    void SetComparisonPaths(std::optional<QSet<QString>> paths) { m_comparisonPaths = std::move(paths); }

    const std::vector<ReviewThread>& Threads() const { return m_threads; }
    const std::vector<ThreadSummaryViewModel>& ThreadSummaries() const { return m_summaries; }
    const std::vector<ReviewThread>& Discussion() const { return m_discussion; }
    const std::vector<CommentDraft>& Drafts() const { return m_drafts; }
    const std::vector<PendingDraftViewModel>& PendingDrafts() const { return m_pendingDrafts; }
    int ActiveThreadCount() const;
    bool HasActiveThreads() const { return ActiveThreadCount() > 0; }
    int PendingCount() const { return static_cast<int>(m_drafts.size()); }
    bool HasPending() const { return PendingCount() > 0; }
    QString PendingSummary() const;
    QString SubmitText() const;
    bool CanComment() const { return Capabilities().Comments; }
    // Whether the service lets the user edit a posted comment.
    bool CanEditComments() const { return Capabilities().EditComments; }
    CommentComposerViewModel* PullRequestComposer();
    // The people a comment may mention: the author, the reviewers and everyone who wrote
    // in a thread, each once, without the signed-in user, by display name.
    std::vector<ReviewIdentity> MentionCandidates() const;
    Command* SubmitPendingCommand();
    Command* DiscardPendingCommand();

    // Threads.
    QCoro::Task<> LoadThreadsAsync(IterationComparison comparison, std::stop_token stop = {});
    void ApplyThreads(std::vector<ReviewThread> threads);
    void ApplySummaries();

    // Composers; none when their thread, comment or draft is missing.
    std::unique_ptr<CommentComposerViewModel> ThreadComposer(ThreadAnchor anchor, std::optional<QString> anchoredText,
                                                             std::function<void()> close);
    std::unique_ptr<CommentComposerViewModel> ReplyComposer(QString threadId, std::optional<QString> anchoredText);
    std::unique_ptr<CommentComposerViewModel> EditComposer(QString threadId, QString commentId,
                                                           std::optional<QString> anchoredText, std::function<void()> close);
    std::unique_ptr<CommentComposerViewModel> DraftComposer(QString draftId, std::optional<QString> anchoredText,
                                                            std::function<void()> close);

    // What every composer of this pull request shares: the kind, the service's mentions
    // and suggested changes, the platform style and who can be mentioned.
    ComposerSetup BaseSetup(ComposerKind kind, std::optional<QString> anchoredText) const;

    // Drafts.
    CommentDraft DraftReply(QString threadId, QString text) const;
    CommentDraft DraftThread(std::optional<ThreadAnchor> anchor, QString text) const;
    QCoro::Task<> AddToReview(CommentDraft draft);
    QCoro::Task<> UpdateDraft(QString draftId, QString text);
    QCoro::Task<> DiscardDraft(QString draftId);
    QCoro::Task<> DiscardPending(PendingDraftViewModel pending);
    QCoro::Task<> SetDrafts(std::vector<CommentDraft> drafts);

    // Writes to the pull request; each gives whether it went through.
    QCoro::Task<bool> WriteAsync(std::function<QCoro::Task<>()> action);
    QCoro::Task<bool> PostAsync(CommentDraft draft);
    // The text sent for a draft: with the attribution footer when it came from an agent.
    QString ContentFor(const CommentDraft& draft) const;
    QCoro::Task<> RecordPosted(std::map<QString, ReviewComment> posted, std::vector<CommentDraft> attempted);
    QCoro::Task<bool> SubmitReviewAsync(std::optional<ReviewVote> vote);
    QCoro::Task<> SubmitPendingAsync();
    QCoro::Task<bool> SetThreadStatusAsync(QString threadId, ThreadStatus status);
    QCoro::Task<bool> EditCommentAsync(QString threadId, QString commentId, QString text);
    QCoro::Task<bool> DeleteCommentAsync(QString threadId, QString commentId);
    bool IsMine(const ReviewComment& comment) const;

    // Cards and counts.
    DiffInlineItemList ItemsFor(const FileChange& change, const FileDiff& diff) const;
    int OutdatedIn(const FileChange& change, const FileDiff& diff) const;
    std::map<QString, int> FileCommentCounts() const;
    static PlacedAnchor Place(const ThreadAnchor& anchor, const FileChange& change, const FileDiff& diff);

    // Unsent composer texts.
    Q_INVOKABLE QString ComposingText(const QString& key) const;
    QCoro::Task<> SetComposing(QString key, QString text);

signals:
    // After the drafts were set and after threads were applied.
    void Changed();

private:
    using DraftsChange = std::function<std::vector<CommentDraft>(const std::vector<CommentDraft>&)>;

    ProviderCapabilities Capabilities() const;
    QCoro::Task<> ChangeDrafts(DraftsChange change);
    void SetDraftsField(std::vector<CommentDraft> drafts);
    void RebuildPendingRows();
    CommentDraft NewDraft(QString text) const;
    // A composer that posts or adds the draft that `draftOf` makes of its text and keeps its
    // unsent text under `key`.
    std::unique_ptr<CommentComposerViewModel> DraftingComposer(ComposerKind kind, const QString& key,
                                                               std::optional<QString> anchoredText,
                                                               std::function<CommentDraft(QString)> draftOf,
                                                               std::function<void()> close);
    QVariantList ThreadsValue() const;
    QVariantList ThreadSummariesValue() const;
    QVariantList DiscussionValue() const;
    QVariantList DraftsValue() const;
    QVariantList PendingDraftsValue() const;

    std::unique_ptr<ICommentsPullRequest> m_pullRequest;
    ReviewStateSlot& m_slot;
    AttributionSwitch m_attribute;
    TimeProvider& m_time;
    PlatformStyle m_style = PlatformStyle::Windows;
    std::optional<QSet<QString>> m_comparisonPaths;

    std::vector<ReviewThread> m_threads;
    std::vector<ThreadSummaryViewModel> m_summaries;
    std::vector<ReviewThread> m_discussion;
    std::vector<CommentDraft> m_drafts;
    std::vector<PendingDraftViewModel> m_pendingDrafts;

    CommentComposerViewModel* m_pullRequestComposer = nullptr;
    AsyncRelayCommand* m_submitPending = nullptr;
    Command* m_discardPending = nullptr;
};

} // namespace velmor
