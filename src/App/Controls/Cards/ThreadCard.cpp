/*
 * Builds the widget for one comment thread once, in the constructor, as either a folded row or a
 * scrolling column of comment blocks, pending replies and a footer. A press on a toggling part
 * calls the callback the card was given instead of changing the card in place. The header count,
 * the row estimate, the mention names and the blocks all draw on WrittenComments, so they agree on
 * which comments count. Whether m_actions holds a value decides if the footer and the editing
 * links appear.
 */
#include "App/Controls/Cards/ThreadCard.h"

#include "App/Controls/Cards/CardParts.h"
#include "App/Controls/Cards/CardScrollArea.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Themes/ResourceKeys.h"
#include "Foundation/TimeProvider.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// A resolved thread is drawn this opaque, so that open threads stand out.
constexpr double ResolvedOpacity = 0.85;
// Characters of a comment line that one estimated row holds.
constexpr int EstimatedLineCharacters = 60;

// The comments a person wrote, in order: service notes are left out everywhere.
std::vector<const ReviewComment*> WrittenComments(const ReviewThread& thread)
{
    // The pointers lead into thread.Comments, so the result is good only while that thread lives
    // unchanged; the card's own m_thread holds it for the builders.
    std::vector<const ReviewComment*> written;
    for (const ReviewComment& comment : thread.Comments) {
        if (!comment.IsSystem)
            written.push_back(&comment);
    }
    return written;
}

QString CommentCountText(std::size_t count)
{
    return count == 1 ? QStringLiteral("1 comment") : QStringLiteral("%1 comments").arg(count);
}

} // namespace

// The item goes to the base unmoved because m_thread takes it next, and m_resolver then reads
// m_thread, so the members must keep that order. The time is read once, so that all ages on the
// card are measured from the same instant.
ThreadCard::ThreadCard(std::shared_ptr<const DiffThread> item, InlineCardState state, std::function<void()> toggle, const TimeProvider& time,
                       std::optional<ThreadCardActions> actions, const ResourceRegistry& resources, QWidget* parent)
    : InlineCard(item, std::move(state), parent)
    , m_thread(std::move(item))
    , m_toggle(std::move(toggle))
    , m_actions(std::move(actions))
    , m_resources(resources)
    , m_now(time.GetUtcNow())
    , m_resolver(MentionResolverFor(m_thread->Thread))
{
    setObjectName(QStringLiteral("Card:") + m_thread->Id);
    SetRegistry(&resources);
    SetBorderKey(ResourceKeys::DiffThreadBorder.toString());
    if (m_thread->Thread.IsResolved()) {
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(ResolvedOpacity);
        setGraphicsEffect(dim);
    }
    const std::vector<const ReviewComment*> comments = WrittenComments(m_thread->Thread);
    // An expanded thread that holds only service notes has no block to show, so it takes the
    // folded form too.
    if (State().Expanded && !comments.empty())
        BuildUnfolded(comments);
    else
        BuildFolded();
    // Composers the chosen form has no place for still belong to the card.
    if (m_actions) {
        // The folded row places neither composer. The unfolded form places the reply composer in
        // its footer, but the editor only if a block matches the editing key.
        CardParts::AdoptUnplaced(this, m_actions->Composer);
        CardParts::AdoptUnplaced(this, m_actions->EditComposer);
    }
}

QString ThreadCard::StatusName(ThreadStatus status)
{
    switch (status) {
    case ThreadStatus::Pending:
        return QStringLiteral("Pending");
    case ThreadStatus::Resolved:
        return QStringLiteral("Resolved");
    case ThreadStatus::WontFix:
        return QStringLiteral("Won't fix");
    case ThreadStatus::ByDesign:
        return QStringLiteral("By design");
    case ThreadStatus::Closed:
        return QStringLiteral("Closed");
    default:
        return QStringLiteral("Active");
    }
}

QString ThreadCard::HeaderText(const ReviewThread& thread, bool expanded)
{
    const std::vector<const ReviewComment*> comments = WrittenComments(thread);
    const QString summary = StatusName(thread.Status) + QStringLiteral(" · ") + CommentCountText(comments.size());
    if (expanded || !thread.IsResolved())
        return summary;
    QString preview;
    if (!comments.empty()) {
        const ReviewComment& first = *comments.front();
        preview = first.Author.DisplayName + QStringLiteral(": ") + first.Content.section(QLatin1Char('\n'), 0, 0);
    }
    // Only the first line of the first written comment is previewed, as in "✓ Resolved · 2
    // comments · Author: Looks good".
    return QStringLiteral("\u2713 ") + summary + QStringLiteral(" · ") + preview;
}

int ThreadCard::EstimateRowsFor(const ReviewThread& thread, const InlineCardState& state)
{
    if (!state.Expanded)
        return 2;
    int rows = 1;
    for (const ReviewComment* comment : WrittenComments(thread)) {
        rows += 3;
        // A blank line still takes a row, hence the minimum of 1. One comment with a single line
        // of 130 characters gives ceil(130 / 60) = 3 rows, plus 3 for the comment and 1 to start
        // with: 7, or 10 when commenting is allowed.
        for (const QStringView line : QStringView(comment->Content).split(QLatin1Char('\n')))
            rows += std::max(1, static_cast<int>(std::ceil(static_cast<double>(line.size()) / EstimatedLineCharacters)));
    }
    if (state.CanComment)
        rows += 3;
    return std::clamp(rows, 3, MaxRows);
}

ThreadCard::MentionResolver ThreadCard::MentionResolverFor(const ReviewThread& thread)
{
    QHash<QString, QString> names;
    for (const ReviewComment* comment : WrittenComments(thread)) {
        const QString key = comment->Author.Id.toCaseFolded();
        if (!names.contains(key))
            names.insert(key, comment->Author.DisplayName);
    }
    // The function owns the table, so it does not depend on the thread afterwards. An id that
    // wrote no comment here yields no name.
    return [names = std::move(names)](const QString& id) -> std::optional<QString> {
        const auto found = names.constFind(id.toCaseFolded());
        return found == names.constEnd() ? std::nullopt : std::optional(*found);
    };
}

Pill* ThreadCard::StatusPill(const ReviewThread& thread, const ResourceRegistry& resources, QWidget* parent)
{
    const bool resolved = thread.IsResolved();
    return CardParts::OutlinedPill(resolved ? StatusName(thread.Status) : QStringLiteral("Unresolved"),
                                   resolved ? ResourceKeys::DiffDimForeground : ResourceKeys::DiffCommentAccent, resources,
                                   QStringLiteral("StatusPill"), parent);
}

void ThreadCard::BuildFolded()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("FoldedRow"));
    auto* header = new ElidedLabel(row);
    header->setObjectName(QStringLiteral("Header"));
    // The state is passed on, not a plain false: an expanded thread without written comments also
    // ends up here, and then gets the short summary.
    header->SetText(HeaderText(m_thread->Thread, State().Expanded));
    CardParts::SetWeight(header, QFont::DemiBold);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 8, 14, 8);
    line->setSpacing(0);
    line->addWidget(header, 1, Qt::AlignVCenter);
    line->addSpacing(8);
    line->addWidget(StatusPill(m_thread->Thread, m_resources, row), 0, Qt::AlignVCenter);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(row);
    MakeToggling(row);
}

void ThreadCard::BuildUnfolded(const std::vector<const ReviewComment*>& comments)
{
    auto* scroll = new CardScrollArea(this);
    scroll->setObjectName(QStringLiteral("Scroll"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(scroll);
    QWidget* content = scroll->Content();
    content->setObjectName(QStringLiteral("Content"));
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(0);
    for (const ReviewComment* comment : comments)
        blocks->addWidget(CommentBlock(*comment, comment == comments.front(), content));
    if (m_thread->PendingReplies) {
        for (const CommentDraft& reply : *m_thread->PendingReplies) {
            // IsEditing holds only if m_actions has a value and its editor is alive, which the
            // dereference below relies on. A reply being edited gets the editor and no actions;
            // the others get the actions, if there are any.
            const bool edited = IsEditing(reply.Id);
            QWidget* block = PendingBlock(reply, m_resolver, State().AnchoredText, edited ? m_actions->EditComposer.data() : nullptr,
                                          edited || !m_actions ? nullptr : &*m_actions, m_resources, content);
            // The cast relies on PendingBlock creating a CardSection behind its QWidget pointer.
            // The separator is set here because PendingBlock makes its section without a top line.
            static_cast<CardSection*>(block)->SetTopLineKey(ResourceKeys::DiffSeparator);
            blocks->addWidget(block);
        }
    }
    if (m_actions)
        blocks->addWidget(Footer(content));
    blocks->addStretch(1);
}

// The filter sits on this widget alone, yet a press on a child that ignores it reaches the widget
// too, as Qt passes it up to the parent. A child that accepts the press, such as a button, keeps
// it.
void ThreadCard::MakeToggling(QWidget* widget)
{
    if (!m_thread->Thread.IsResolved())
        return;
    widget->setCursor(Qt::PointingHandCursor);
    widget->installEventFilter(this);
}

bool ThreadCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_toggle && watched != this) {
        // The toggle rebuilds the diff's cards: this card is replaced (and deleted later).
        m_toggle();
        // The press is consumed, so the widget being replaced does not handle it as well.
        return true;
    }
    return InlineCard::eventFilter(watched, event);
}

bool ThreadCard::IsEditing(const QString& key) const
{
    // The editor is held weakly, so once it is destroyed nothing counts as edited, even if the key
    // still matches.
    return m_actions && m_actions->EditComposer && State().Editing == key;
}

} // namespace velmor
