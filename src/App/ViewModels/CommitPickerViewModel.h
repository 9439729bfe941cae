#pragma once

#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"
#include "App/Ui/OperationSlot.h"
#include "Core/ChangeSource.h"

#include <QCoroTask>
#include <QList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

class AsyncRelayCommand;
class CommitItemViewModel;
class IGitRepository;
class ObjectListModel;
class TimeProvider;

// Chooses what a document compares instead of its local changes: one commit or the range
// between two commits of the history, or a revision typed as text. The choice is raised
// as SourceChosen; the picker itself changes nothing.
class CommitPickerViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::ObjectListModel* Commits READ Commits CONSTANT)
    Q_PROPERTY(QList<velmor::CommitItemViewModel*> SelectedCommits READ SelectedCommits WRITE SetSelectedCommits NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasMore READ HasMore NOTIFY PropertyChanged)
    Q_PROPERTY(QString RevisionText READ RevisionText WRITE SetRevisionText NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ValidationMessage READ ValidationMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsRevisionValid READ IsRevisionValid NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* LoadMoreCommand READ LoadMoreCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowSelectionCommand READ ShowSelectionCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowRevisionCommand READ ShowRevisionCommand CONSTANT)

public:
    // A page of the history; a shorter page is the last one.
    static constexpr int PageSize = 200;
    // Typing settles for this long before git checks the text.
    static constexpr std::chrono::milliseconds ValidationDelay{250};

    // `time` is the window's clock and outlives the picker.
    CommitPickerViewModel(std::shared_ptr<IGitRepository> repository, TimeProvider& time, QObject* parent = nullptr);
    ~CommitPickerViewModel() override;

    // Newest first, filled page by page; rows are CommitItemViewModel.
    ObjectListModel* Commits() const { return m_commits; }
    // The rows the user selected in the list (the view keeps this in step).
    const QList<CommitItemViewModel*>& SelectedCommits() const { return m_selected; }
    void SetSelectedCommits(QList<CommitItemViewModel*> rows);
    bool HasMore() const { return m_hasMore; }
    const QString& RevisionText() const { return m_revisionText; }
    void SetRevisionText(const QString& text);
    const std::optional<QString>& ValidationMessage() const { return m_validationMessage; }
    bool IsRevisionValid() const { return m_isRevisionValid; }

    Command* LoadMoreCommand();
    Command* ShowSelectionCommand();
    Command* ShowRevisionCommand();

    // Appends the next page of HEAD's history; nothing once the last page came, unless
    // that left the list empty.
    QCoro::Task<> LoadMoreAsync(std::stop_token token = {});
    // One selected row: that commit; two: the range older..newer by their place in the
    // list; anything else: none.
    std::optional<ChangeSource> SourceForSelection() const;
    Q_INVOKABLE void ShowSelection();
    Q_INVOKABLE void ShowRevision();

signals:
    void SourceChosen(const velmor::ChangeSource& source);

private:
    QCoro::Task<> ValidateAsync(QString text, OperationRun run);
    QVariant ValidationMessageValue() const;
    void SetIsRevisionValid(bool valid);

    std::shared_ptr<IGitRepository> m_repository;
    TimeProvider& m_time;
    ObjectListModel* m_commits;
    QList<CommitItemViewModel*> m_selected;
    bool m_hasMore = true;
    QString m_revisionText;
    std::optional<QString> m_validationMessage;
    bool m_isRevisionValid = false;
    OperationSlot m_validation;
    AsyncRelayCommand* m_loadMore = nullptr;
    Command* m_showSelection = nullptr;
    Command* m_showRevision = nullptr;
};

} // namespace velmor
