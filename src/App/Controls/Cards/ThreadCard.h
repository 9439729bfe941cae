#pragma once

#include "App/Controls/Cards/ThreadCardActions.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Widgets/Flyout.h"
#include "Foundation/TimePoint.h"

#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QGridLayout;
class QMenu;

namespace velmor {

class Pill;
class ResourceRegistry;
class TimeProvider;

// A comment thread between the diff lines: its status, every comment (author, age and
// Markdown body), the user's pending replies, and a footer to reply and to resolve or
// reactivate. Folded it is one line; a resolved thread folds and unfolds by a press on that
// line or on its first comment. Without actions it is read-only. Service notes (system
// comments) are left out of everything it shows or counts.
class ThreadCard : public InlineCard
{
    Q_OBJECT

public:
    using MentionResolver = MarkdownView::MentionResolverFunction;

    // `toggle` folds or unfolds the card; `time` gives "now" for the ages, read once here.
    // Composers in `actions` are adopted.
    ThreadCard(std::shared_ptr<const DiffThread> item, InlineCardState state, std::function<void()> toggle, const TimeProvider& time,
               std::optional<ThreadCardActions> actions, const ResourceRegistry& resources, QWidget* parent = nullptr);

    const DiffThread& Thread() const { return *m_thread; }
    int EstimateRows() const override { return EstimateRowsFor(m_thread->Thread, State()); }

    // "Resolved", "Won't fix", … ; "Active" for an active, unknown or plain comment status.
    static QString StatusName(ThreadStatus status);
    // Status and comment count; folded and resolved, after a "✓ " and before a preview of
    // the first comment (its author and first line).
    static QString HeaderText(const ReviewThread& thread, bool expanded);
    // The rows to reserve: 2 folded, else one per 60 characters of each line of each comment
    // plus 3 a comment and 3 for the footer, between 3 and 30.
    static int EstimateRowsFor(const ReviewThread& thread, const InlineCardState& state);
    // Maps an author's identity id (without case; the first author wins) to their name.
    static MentionResolver MentionResolverFor(const ReviewThread& thread);
    // "Unresolved" or the status name, outlined, dim for a resolved thread.
    static Pill* StatusPill(const ReviewThread& thread, const ResourceRegistry& resources, QWidget* parent = nullptr);
    // One pending draft: "In your review", a "Pending" pill, "Edit" and "Discard" (with
    // actions and no editor), and its body or the editor, which it adopts.
    static QWidget* PendingBlock(const CommentDraft& draft, const MentionResolver& resolver, const std::optional<QString>& anchoredText,
                                 QWidget* editComposer, const ThreadCardActions* actions, const ResourceRegistry& resources,
                                 QWidget* parent = nullptr);
    // A text button of size 12 that calls `action` when clicked.
    static QAbstractButton* LinkButton(const QString& text, const QString& objectName, std::function<void()> action,
                                       QWidget* parent = nullptr);

    // The open delete confirmation, if any.
    Flyout* Confirmation() const { return m_confirmation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFolded();
    void BuildUnfolded(const std::vector<const ReviewComment*>& comments);
    // The parts are made in their places: a widget made without a parent is a window
    // until a layout reparents it, and that costs as much again.
    QWidget* CommentBlock(const ReviewComment& comment, bool first, QWidget* parent);
    QWidget* CommentMenu(const ReviewComment& comment, QWidget* parent);
    void ConfirmDelete(const ReviewComment& comment, QWidget* anchor);
    QWidget* Footer(QWidget* parent);
    // A press on this widget folds or unfolds a resolved thread.
    void MakeToggling(QWidget* widget);
    // The comment or draft with this editing key is edited here now.
    bool IsEditing(const QString& key) const;

    std::shared_ptr<const DiffThread> m_thread;
    std::function<void()> m_toggle;
    std::optional<ThreadCardActions> m_actions;
    const ResourceRegistry& m_resources;
    TimePoint m_now;
    MentionResolver m_resolver;
    QPointer<Flyout> m_confirmation;
};

} // namespace velmor
