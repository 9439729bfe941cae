/*
 * Lists a repository's history page by page and turns either the selected rows or a typed revision
 * into a ChangeSource, emitted through SourceChosen. Typing starts a delayed check for each new
 * text, and m_validation identifies the current one so that older checks drop out. ShowRevision
 * emits only once that check has marked the text valid. Both coroutines hold a lifetime token and
 * test it after each await, before touching members.
 */
#include "App/ViewModels/CommitPickerViewModel.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "Foundation/Delay.h"
#include "Foundation/Detach.h"
#include "Foundation/FormatException.h"
#include "Git/IGitRepository.h"
#include "Git/RevisionExpression.h"

#include <algorithm>

namespace velmor {

CommitPickerViewModel::CommitPickerViewModel(std::shared_ptr<IGitRepository> repository, TimeProvider& time, QObject* parent)
    : ObservableObject(parent)
    , m_repository(std::move(repository))
    , m_time(time)
    , m_commits(new ObjectListModel(this))
{
}

CommitPickerViewModel::~CommitPickerViewModel() = default;

void CommitPickerViewModel::SetSelectedCommits(QList<CommitItemViewModel*> rows)
{
    SetField(m_selected, std::move(rows), "SelectedCommits");
}

Command* CommitPickerViewModel::LoadMoreCommand()
{
    return CommandOnce(m_loadMore, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token token) { return LoadMoreAsync(token); });
    });
}

Command* CommitPickerViewModel::ShowSelectionCommand()
{
    return CommandOnce(m_showSelection, [this] { return new RelayCommand([this](const QVariant&) { ShowSelection(); }); });
}

// The button follows m_isRevisionValid, while ShowRevision tests the flag again because QML can
// also invoke it directly.
Command* CommitPickerViewModel::ShowRevisionCommand()
{
    return CommandOnce(m_showRevision, [this] {
        return new RelayCommand([this](const QVariant&) { ShowRevision(); }, [this](const QVariant&) { return m_isRevisionValid; });
    });
}

QCoro::Task<> CommitPickerViewModel::LoadMoreAsync(std::stop_token token)
{
    // An empty list asks again: the history may have its first commit by now.
    if (!m_hasMore && m_commits->Count() > 0)
        co_return;
    const LifetimeToken alive = Lifetime();
    const std::optional<QString> head; // HEAD's history
    // The rows already loaded are the offset of the next page: with 200 rows, the next request
    // skips 200.
    const int skip = m_commits->Count();
    const std::vector<CommitInfo> page = co_await m_repository->GetLogAsync(head, skip, PageSize, token);
    if (!alive)
        co_return;
    for (const CommitInfo& commit : page)
        m_commits->Append(new CommitItemViewModel(commit));
    // A full page is taken to mean that more may follow. A history of exactly 400 commits
    // therefore needs a third, empty page before HasMore turns false.
    m_hasMore = static_cast<int>(page.size()) == PageSize;
    RaisePropertyChanged("HasMore");
}

std::optional<ChangeSource> CommitPickerViewModel::SourceForSelection() const
{
    if (m_selected.size() == 1)
        return ChangeSource::Commit(m_selected.front()->Commit().Id);
    if (m_selected.size() != 2)
        return std::nullopt;
    // The list is newest first: the row further down is the older one.
    const int first = m_commits->IndexOf(m_selected.at(0));
    const int second = m_commits->IndexOf(m_selected.at(1));
    // Rows at positions 5 and 2 give the row at 5 as the older one, whichever was selected first.
    const CommitItemViewModel* older = first > second ? m_selected.at(0) : m_selected.at(1);
    const CommitItemViewModel* newer = first > second ? m_selected.at(1) : m_selected.at(0);
    return ChangeSource::Range(older->Commit().Id, newer->Commit().Id);
}

// With no row or more than two selected there is no source, and nothing is emitted.
void CommitPickerViewModel::ShowSelection()
{
    if (const std::optional<ChangeSource> source = SourceForSelection())
        emit SourceChosen(*source);
}

void CommitPickerViewModel::ShowRevision()
{
    // The command runs only for a text that was checked; parsing it again cannot fail.
    if (m_isRevisionValid)
        emit SourceChosen(RevisionExpression::Parse(m_revisionText));
}

void CommitPickerViewModel::SetRevisionText(const QString& text)
{
    if (!SetField(m_revisionText, text, "RevisionText"))
        return;
    // Each text replaces the check of the one before; an overtaken check stops at its
    // next await and writes nothing.
    const OperationRun run = m_validation.Start();
    // Validity is withdrawn at once, before the delay, so the command cannot run with a new text
    // on the strength of the old one's check.
    SetIsRevisionValid(false);
    SetField(m_validationMessage, std::optional<QString>(), "ValidationMessage");
    // Blank text gets neither a check nor a message. The return comes after Start so that a check
    // still running for the previous text is overtaken too.
    if (text.trimmed().isEmpty())
        return;
    Detach(ValidateAsync(text, run));
}

// The text and run are taken by value because the coroutine outlives the call that started it, and
// a reference to the caller's string could dangle after the first await.
QCoro::Task<> CommitPickerViewModel::ValidateAsync(QString text, OperationRun run)
{
    const LifetimeToken alive = Lifetime();
    const std::stop_token token = run.Token();
    co_await DelayAsync(&m_time, ValidationDelay, token);
    // If more text arrived during the delay, this run is no longer current and git is not asked,
    // so fast typing leads to a check of the last text only.
    if (!alive || !m_validation.IsCurrent(run))
        co_return;
    ChangeSource source;
    try {
        source = RevisionExpression::Parse(text);
    } catch (const FormatException& failure) {
        SetField(m_validationMessage, std::optional<QString>(failure.Message()), "ValidationMessage");
        co_return;
    }
    QStringList revisions;
    // A range has two ends to resolve, From and then To; any other source has only To.
    if (source.Kind == ChangeSourceKind::Range)
        revisions << *source.From;
    revisions << *source.To;
    for (const QString& revision : revisions) {
        const std::optional<QString> commit = co_await m_repository->ResolveCommitAsync(revision, token);
        // Each lookup can outlast the picker or the text it was started for, so both are tested
        // again before the result is used.
        if (!alive || !m_validation.IsCurrent(run))
            co_return;
        // The first revision that cannot be resolved is reported and the rest are not looked up.
        // IsRevisionValid stays false, as SetRevisionText left it.
        if (!commit) {
            SetField(m_validationMessage, std::optional<QString>(QLatin1Char('\'') + revision + QStringLiteral("' is not a commit.")),
                     "ValidationMessage");
            co_return;
        }
    }
    // Reached only when each revision resolved to a commit.
    SetIsRevisionValid(true);
}

void CommitPickerViewModel::SetIsRevisionValid(bool valid)
{
    // The command does not exist until the view asks for it, so it is notified only when present.
    if (SetField(m_isRevisionValid, valid, "IsRevisionValid") && m_showRevision)
        m_showRevision->RaiseCanExecuteChanged();
}

QVariant CommitPickerViewModel::ValidationMessageValue() const
{
    return m_validationMessage ? QVariant(*m_validationMessage) : QVariant();
}

} // namespace velmor
