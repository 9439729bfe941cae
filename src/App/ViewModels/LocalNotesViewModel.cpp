#include "App/ViewModels/LocalNotesViewModel.h"

#include "App/Controls/Model/SuggestionItem.h"
#include "App/Reviews/ContentFingerprint.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/SuggestionChanges.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/Detach.h"
#include "Foundation/ThreadPoolRun.h"

#include <algorithm>

namespace velmor {

namespace {

// Whether the note's side (or, for a file-level note, its file) still has the content
// the agent saw, given the fingerprints of the file as shown now.
bool SameContent(const StoredSuggestion& note, const LocalAnchor& current)
{
    const LocalAnchor& seen = *note.Local;
    const ThreadAnchor& anchor = note.Suggestion.Anchor;
    if (anchor.IsFileLevel()) {
        if (seen.Right && seen.Right == current.Right)
            return true;
        return seen.Left && seen.Left == current.Left;
    }
    if (anchor.Side == ThreadSide::Left)
        return seen.Left && seen.Left == current.Left;
    return seen.Right && seen.Right == current.Right;
}

} // namespace

LocalNotesViewModel::LocalNotesViewModel(Load load, ReviewStateSlot::WriteThrough write, QObject* parent)
    : ObservableObject(parent)
    , m_load(std::move(load))
    , m_write(std::move(write))
    , m_slot(ReviewState::Empty(), m_write)
{
    Recount();
    // Started from the event loop: a read that ends at once still raises Changed after the
    // creator has connected to it.
    QMetaObject::invokeMethod(this, &LocalNotesViewModel::Reload, Qt::QueuedConnection);
}

LocalNotesViewModel::~LocalNotesViewModel() = default;

QString LocalNotesViewModel::Heading() const
{
    return m_openCount == 1 ? QStringLiteral("1 private note") : QString::number(m_openCount) + QStringLiteral(" private notes");
}

Command* LocalNotesViewModel::ResolveAllCommand()
{
    return CommandOnce(m_resolveAll, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return ResolveAll(); });
    });
}

const StoredSuggestion* LocalNotesViewModel::Find(const QString& key) const
{
    for (const StoredSuggestion& note : Notes()) {
        if (SuggestionItem::KeyOf(note) == key)
            return &note;
    }
    return nullptr;
}

bool LocalNotesViewModel::Matches(const StoredSuggestion& note, const FileChange& change, const FileDiffPtr& diff)
{
    if (!note.Local)
        return false;
    const std::optional<LocalAnchor> current = ContentFingerprint::Of(change, diff);
    return current && SameContent(note, *current);
}

DiffInlineItemList LocalNotesViewModel::ItemsFor(const FileChange* change, const FileDiffPtr& diff) const
{
    if (!change)
        throw ArgumentNullException(QStringLiteral("change"));
    if (!diff)
        throw ArgumentNullException(QStringLiteral("diff"));
    const std::optional<QString> newPath = change->New ? std::optional<QString>(change->New->Path) : std::nullopt;
    const std::optional<QString> oldPath = change->Old ? std::optional<QString>(change->Old->Path) : std::nullopt;
    std::optional<std::optional<LocalAnchor>> current; // fingerprinted once, on the first open note of the file
    DiffInlineItemList items;
    for (const StoredSuggestion& note : Notes()) {
        const QString& path = note.Suggestion.Anchor.Path;
        if (!SuggestionChanges::IsOpen(note) || !note.Local || (path != newPath && path != oldPath))
            continue;
        if (!current)
            current = Fingerprints(*change, diff);
        if (!*current || !SameContent(note, **current))
            continue;
        const PlacedAnchor placed = ReviewCommentsViewModel::Place(note.Suggestion.Anchor, *change, *diff);
        if (placed.Placed)
            items.push_back(std::make_shared<SuggestionItem>(SuggestionItem::KeyOf(note), placed.Side, placed.Line, note));
    }
    return items;
}

int LocalNotesViewModel::OutdatedIn(const FileChange* change, const FileDiffPtr& diff) const
{
    if (!change)
        throw ArgumentNullException(QStringLiteral("change"));
    const std::optional<QString> newPath = change->New ? std::optional<QString>(change->New->Path) : std::nullopt;
    const std::optional<QString> oldPath = change->Old ? std::optional<QString>(change->Old->Path) : std::nullopt;
    std::optional<std::optional<LocalAnchor>> current; // fingerprinted once, on the first note of the file
    int outdated = 0;
    for (const StoredSuggestion& note : Notes()) {
        const ThreadAnchor& anchor = note.Suggestion.Anchor;
        if (!SuggestionChanges::IsOpen(note) || anchor.IsFileLevel() || (anchor.Path != newPath && anchor.Path != oldPath))
            continue;
        if (!current)
            current = Fingerprints(*change, diff);
        if (!note.Local || !*current || !SameContent(note, **current))
            ++outdated;
    }
    return outdated;
}

std::vector<SuggestionProblem> LocalNotesViewModel::Import(const SuggestionDelivery* delivery)
{
    if (!delivery)
        throw ArgumentNullException(QStringLiteral("delivery"));
    // The answer comes from the state this tab holds; the same merge is then made on the
    // stored state, where an agent command may have stored more meanwhile.
    std::vector<SuggestionProblem> ignored = SuggestionChanges::IgnoredBy(m_slot.State(), *delivery);
    Detach(ApplyAsync(SuggestionChanges::Merging(*delivery)));
    return ignored;
}

QCoro::Task<> LocalNotesViewModel::Resolve(QString key)
{
    return ApplyAsync(SuggestionChanges::OfKey(std::move(key), [](StoredSuggestion& note) { note.Status = SuggestionStatus::Dismissed; }));
}

QCoro::Task<> LocalNotesViewModel::React(QString key, std::optional<SuggestionReaction> reaction)
{
    return ApplyAsync(SuggestionChanges::OfKey(std::move(key), [reaction](StoredSuggestion& note) { note.Reaction = reaction; }));
}

QCoro::Task<> LocalNotesViewModel::React(QString key, QVariant reaction)
{
    bool known = false;
    const std::optional<SuggestionReaction> named = SuggestionChanges::ReactionNamed(reaction, known);
    if (known)
        co_await React(std::move(key), named);
}

QCoro::Task<> LocalNotesViewModel::ResolveAll()
{
    return ApplyAsync(SuggestionChanges::OfOpen([](StoredSuggestion& note) { note.Status = SuggestionStatus::Dismissed; }));
}

QCoro::Task<> LocalNotesViewModel::Retain(const QSet<QString>* changedPaths)
{
    if (!changedPaths)
        throw ArgumentNullException(QStringLiteral("changedPaths"));
    m_changedPaths = *changedPaths;
    const auto isGone = [paths = *changedPaths](const StoredSuggestion& note) {
        return SuggestionChanges::IsOpen(note) && !paths.contains(note.Suggestion.Anchor.Path);
    };
    if (std::none_of(Notes().begin(), Notes().end(), isGone))
        return []() -> QCoro::Task<> { co_return; }();
    return ApplyAsync([isGone](const ReviewState& state) {
        ReviewState next = state;
        std::erase_if(next.Suggestions, isGone);
        return next;
    });
}

void LocalNotesViewModel::Reload()
{
    Detach(ReloadAsync());
}

QCoro::Task<> LocalNotesViewModel::ReloadAsync()
{
    const LifetimeToken alive = Lifetime();
    const quint64 generation = ++m_readGeneration;
    // reviews.json may be megabytes: read and parsed on the pool, from a copy of the reader
    // that outlives this model.
    Load load = m_load;
    QCoro::Task<ReviewState> reading = RunOnThreadPoolAsync(std::move(load), {});
    ReviewState state = co_await std::move(reading);
    if (!alive || generation != m_readGeneration)
        co_return;
    // A new slot, not a new value in the old one: a change under way may be reading the
    // old slot's state on the pool right now.
    m_slot = ReviewStateSlot(std::move(state), m_write);
    ++m_slotReplacements;
    Recount();
    emit Changed();
    // The panel may have listed its changes before this read arrived.
    if (m_changedPaths) {
        const QSet<QString> changedPaths = *m_changedPaths;
        Detach(Retain(&changedPaths));
    }
}

std::optional<LocalAnchor> LocalNotesViewModel::Fingerprints(const FileChange& change, const FileDiffPtr& diff) const
{
    const bool hasOld = change.Old.has_value();
    const bool hasNew = change.New.has_value();
    if (m_shown.Diff.lock() != diff || m_shown.HasOld != hasOld || m_shown.HasNew != hasNew)
        m_shown = ShownContent{diff, hasOld, hasNew, ContentFingerprint::Of(change, diff)};
    return m_shown.Fingerprints;
}

QCoro::Task<> LocalNotesViewModel::ApplyAsync(ReviewStateSlot::Change change)
{
    const LifetimeToken alive = Lifetime();
    const quint64 replacements = m_slotReplacements;
    QCoro::Task<ReviewState> update = m_slot.Update(std::move(change));
    ReviewState kept = co_await std::move(update);
    if (!alive)
        co_return;
    // A read still under way may have begun before this change was stored.
    ++m_readGeneration;
    // The slot this change began on was replaced meanwhile, by a read that may not hold it
    // or by an earlier change that does not.
    if (replacements != m_slotReplacements) {
        m_slot = ReviewStateSlot(std::move(kept), m_write);
        ++m_slotReplacements;
    }
    Recount();
    emit Changed();
}

void LocalNotesViewModel::Recount()
{
    const int open = static_cast<int>(std::count_if(Notes().begin(), Notes().end(), SuggestionChanges::IsOpen));
    SetField(m_openCount, open, "OpenCount", {"HasOpen", "Heading"});
}

} // namespace velmor
