#pragma once

#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionProblem.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Reviews/ReviewStateSlot.h"
#include "App/Reviews/SuggestionReaction.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"
#include "Core/FileChange.h"
#include "Diffing/FileDiff.h"

#include <QCoroTask>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmor {

// The private notes that review agents left on the user's own uncommitted changes, kept
// in the working tree's local review state. A note is shown while its file still has the
// content the agent saw, is counted as outdated otherwise, and is dropped while open once
// its file is no longer changed. Every change is written through the review state and
// raises Changed once it is kept. The stored state is read on the thread pool: the notes
// are empty until the first read arrives, which raises Changed.
class LocalNotesViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(int OpenCount READ OpenCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasOpen READ HasOpen NOTIFY PropertyChanged)
    Q_PROPERTY(QString Heading READ Heading NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* ResolveAllCommand READ ResolveAllCommand CONSTANT)

public:
    // The working tree's stored state now (the empty state when nothing is stored). Runs
    // on the thread pool, so it must not touch objects of the UI thread.
    using Load = std::function<ReviewState()>;

    // Returns at once; the first read of the stored state (see Reload) starts when the
    // event loop next runs.
    LocalNotesViewModel(Load load, ReviewStateSlot::WriteThrough write, QObject* parent = nullptr);
    ~LocalNotesViewModel() override;

    int OpenCount() const { return m_openCount; }
    bool HasOpen() const { return m_openCount > 0; }
    QString Heading() const;
    Command* ResolveAllCommand();

    const std::vector<StoredSuggestion>& Notes() const { return m_slot.State().Suggestions; }
    // The stored note with that card key, or null.
    const StoredSuggestion* Find(const QString& key) const;

    // Cards of the open notes made on the content the change and diff show now (both not
    // null), where their lines are.
    DiffInlineItemList ItemsFor(const FileChange* change, const FileDiffPtr& diff) const;
    // Open line notes of the change's file (by its new or old path) whose side no longer
    // has the content the agent saw. `change` must not be null.
    int OutdatedIn(const FileChange* change, const FileDiffPtr& diff) const;
    // Whether the note was made on the content the change and diff show now; never for a
    // note without the content it was made on, or without a diff.
    static bool Matches(const StoredSuggestion& note, const FileChange& change, const FileDiffPtr& diff);

    // Merges an agent's delivery (its open notes replaced by the delivered ones) and
    // returns at once the delivered notes it ignores, those the user already resolved. The
    // merge is written through the review state. `delivery` must not be null.
    std::vector<SuggestionProblem> Import(const SuggestionDelivery* delivery);
    Q_INVOKABLE QCoro::Task<> Resolve(QString key);
    QCoro::Task<> React(QString key, std::optional<SuggestionReaction> reaction);
    // The reaction by name ("Liked", "Disliked") or an empty value for none; another name
    // changes nothing.
    Q_INVOKABLE QCoro::Task<> React(QString key, QVariant reaction);
    QCoro::Task<> ResolveAll();
    // Drops the open notes of files that are not among `changedPaths` (not null); writes
    // and raises nothing when there are none. The paths are kept and applied again to
    // each read of the stored state that is shown later.
    QCoro::Task<> Retain(const QSet<QString>* changedPaths);
    // Reads the stored state again off the UI thread, so that notes an agent stored
    // meanwhile appear, and raises Changed when the read is shown. A read is dropped when
    // another reload started or a change was kept after it began: what it read is older
    // than what is shown by then.
    void Reload();

signals:
    void Changed();

private:
    QCoro::Task<> ReloadAsync();
    // Applies `change` through the review state, then recounts and raises Changed.
    QCoro::Task<> ApplyAsync(ReviewStateSlot::Change change);
    void Recount();
    // The fingerprints of the change as the diff shows it, kept for the diff last asked
    // about: the cards and the outdated count of one shown file hash its text once.
    std::optional<LocalAnchor> Fingerprints(const FileChange& change, const FileDiffPtr& diff) const;

    struct ShownContent
    {
        std::weak_ptr<const FileDiff> Diff;
        bool HasOld = false;
        bool HasNew = false;
        std::optional<LocalAnchor> Fingerprints;
    };

    Load m_load;
    ReviewStateSlot::WriteThrough m_write;
    ReviewStateSlot m_slot;
    // Counts the reloads started and the changes kept; a read is shown only while it is
    // unchanged since the read began.
    quint64 m_readGeneration = 0;
    // Counts the slots replaced; a change kept after the slot it began on was replaced
    // keeps its result in a new one.
    quint64 m_slotReplacements = 0;
    // The changed paths that Retain was given last.
    std::optional<QSet<QString>> m_changedPaths;
    int m_openCount = 0;
    Command* m_resolveAll = nullptr;
    mutable ShownContent m_shown;
};

} // namespace velmor
