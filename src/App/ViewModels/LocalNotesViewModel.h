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
// raises Changed once it is kept.
class LocalNotesViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(int OpenCount READ OpenCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasOpen READ HasOpen NOTIFY PropertyChanged)
    Q_PROPERTY(QString Heading READ Heading NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* ResolveAllCommand READ ResolveAllCommand CONSTANT)

public:
    // The working tree's stored state now (the empty state when nothing is stored).
    using Load = std::function<ReviewState()>;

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
    // and raises nothing when there are none.
    QCoro::Task<> Retain(const QSet<QString>* changedPaths);
    // Reads the stored state again, so that notes an agent stored meanwhile appear.
    void Reload();

signals:
    void Changed();

private:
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
    int m_openCount = 0;
    Command* m_resolveAll = nullptr;
    mutable ShownContent m_shown;
};

} // namespace velmor
