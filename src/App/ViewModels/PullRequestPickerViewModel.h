#pragma once

#include "App/PullRequests/PullRequestTarget.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"

#include <QCoroTask>
#include <QVariant>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

class AsyncRelayCommand;
class GitRepository;
class ObjectListModel;
class PullRequestItemViewModel;
class PullRequestLocator;

// Lists the open pull requests of the clone's hosting service and reads a typed address
// or number; the choice is raised as Chosen, and the document opens it in a tab.
class PullRequestPickerViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::ObjectListModel* Items READ Items CONSTANT)
    Q_PROPERTY(QString Query READ Query WRITE SetQuery NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Message READ MessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsLoading READ IsLoading NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* LoadCommand READ LoadCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenCommand READ OpenCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenQueryCommand READ OpenQueryCommand CONSTANT)

public:
    PullRequestPickerViewModel(std::shared_ptr<PullRequestLocator> locator, std::shared_ptr<GitRepository> repository,
                               QObject* parent = nullptr);
    ~PullRequestPickerViewModel() override;

    // Rows are PullRequestItemViewModel, newest first as the service lists them.
    ObjectListModel* Items() const { return m_items; }
    const QString& Query() const { return m_query; }
    void SetQuery(const QString& query) { SetField(m_query, query, "Query"); }
    const std::optional<QString>& Message() const { return m_message; }
    void SetMessage(std::optional<QString> message) { SetField(m_message, std::move(message), "Message"); }
    bool IsLoading() const { return m_isLoading; }

    Command* LoadCommand();
    // Its parameter is the row to open.
    Command* OpenCommand();
    Command* OpenQueryCommand();

    // Lists the open pull requests of the first hosted remote. A service's failure is
    // shown in Message and keeps the rows; other failures reach the caller.
    QCoro::Task<> LoadAsync(std::stop_token token = {});
    // Chooses the row's pull request by its number; nothing without a row.
    void Open(const PullRequestItemViewModel* row);
    // Chooses what Query names (blank: the current branch's pull request), or says how
    // to name one.
    Q_INVOKABLE void OpenQuery();

signals:
    void Chosen(const velmor::PullRequestTarget& target);

private:
    QCoro::Task<> ListAsync(std::stop_token token);
    QVariant MessageValue() const;

    std::shared_ptr<PullRequestLocator> m_locator;
    std::shared_ptr<GitRepository> m_repository;
    ObjectListModel* m_items;
    QString m_query;
    std::optional<QString> m_message;
    bool m_isLoading = false;
    AsyncRelayCommand* m_load = nullptr;
    Command* m_open = nullptr;
    Command* m_openQuery = nullptr;
};

} // namespace velmor
