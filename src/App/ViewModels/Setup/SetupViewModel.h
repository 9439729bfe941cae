#pragma once

#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/Setup/SetupServices.h"

#include <QCoroTask>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <stop_token>

namespace velmor {

class Command;
class IUiContext;
class ObjectListModel;
class SetupAgent;
class SetupChoice;
class SetupServiceAccounts;

// The first-run setup wizard: where the user reviews, their accounts, git's merge tool
// and the command on the PATH, the review skill for coding agents, privacy, and a
// summary. Each step writes its own choices when the user continues from it (the accounts,
// git and privacy steps), or at once (an enterprise host, a server account, a skill);
// finishing or skipping stamps the setup as completed and raises Finished. UI thread only.
class SetupViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_MOC_INCLUDE("App/Ui/ObjectListModel.h")
    Q_MOC_INCLUDE("App/ViewModels/Setup/SetupChoice.h")
    Q_MOC_INCLUDE("App/ViewModels/Setup/SetupServiceAccounts.h")
    Q_PROPERTY(int Step READ Step NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsBusy READ IsBusy NOTIFY PropertyChanged)
    Q_PROPERTY(bool OpensInbox READ OpensInbox NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* StepItems READ StepItems CONSTANT)
    Q_PROPERTY(QString Kicker READ Kicker NOTIFY PropertyChanged)
    Q_PROPERTY(QString Title READ Title NOTIFY PropertyChanged)
    Q_PROPERTY(QString Subtitle READ Subtitle NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant FootNote READ FootNoteValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasBack READ HasBack NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasPrimary READ HasPrimary NOTIFY PropertyChanged)
    Q_PROPERTY(QString PrimaryLabel READ PrimaryLabel NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasSecondary READ HasSecondary NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant SecondaryLabel READ SecondaryLabelValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Error READ ErrorValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsWhere READ IsWhere NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsAccounts READ IsAccounts NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsGit READ IsGit NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsAgents READ IsAgents NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsPrivacy READ IsPrivacy NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSummary READ IsSummary NOTIFY PropertyChanged)
    // Step 1.
    Q_PROPERTY(velmor::ObjectListModel* Services READ Services CONSTANT)
    Q_PROPERTY(bool AnyPicked READ AnyPicked NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant PickInfoTitle READ PickInfoTitleValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant PickInfoText READ PickInfoTextValue NOTIFY PropertyChanged)
    // Step 3.
    Q_PROPERTY(velmor::SetupServiceAccounts* AzureDevOpsAccounts READ AzureDevOpsAccounts CONSTANT)
    Q_PROPERTY(velmor::SetupServiceAccounts* GitHubAccounts READ GitHubAccounts CONSTANT)
    Q_PROPERTY(velmor::SetupChoice* GitHubEnterprise READ GitHubEnterprise CONSTANT)
    Q_PROPERTY(QVariant EnterpriseUrl READ EnterpriseUrlValue WRITE SetEnterpriseUrlValue NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* AddEnterpriseCommand READ AddEnterpriseCommand CONSTANT)
    Q_PROPERTY(velmor::SetupChoice* AzureDevOpsServer READ AzureDevOpsServer CONSTANT)
    Q_PROPERTY(QVariant ServerUrl READ ServerUrlValue WRITE SetServerUrlValue NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* AddServerCommand READ AddServerCommand CONSTANT)
    Q_PROPERTY(QVariant AddedServers READ AddedServersValue WRITE SetAddedServersValue NOTIFY PropertyChanged)
    // Step 4.
    Q_PROPERTY(QString MergetoolStatus READ MergetoolStatus NOTIFY PropertyChanged)
    Q_PROPERTY(bool UseMergetool READ UseMergetool WRITE SetUseMergetool NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowsPathOption READ ShowsPathOption NOTIFY PropertyChanged)
    Q_PROPERTY(QString PathDescription READ PathDescription CONSTANT)
    Q_PROPERTY(bool AddToPath READ AddToPath WRITE SetAddToPath NOTIFY PropertyChanged)
    Q_PROPERTY(QString GitConfigLabel READ GitConfigLabel NOTIFY PropertyChanged)
    Q_PROPERTY(QString GitConfigPreview READ GitConfigPreview NOTIFY PropertyChanged)
    // Step 5.
    Q_PROPERTY(velmor::ObjectListModel* Agents READ Agents CONSTANT)
    Q_PROPERTY(QString ShownCommand READ ShownCommand NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* CopyCommandCommand READ CopyCommandCommand CONSTANT)
    Q_PROPERTY(QVariantList HowItWorks READ HowItWorks CONSTANT)
    // Step 6.
    Q_PROPERTY(bool SendCrashReports READ SendCrashReports WRITE SetSendCrashReports NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShareUsageStatistics READ ShareUsageStatistics WRITE SetShareUsageStatistics NOTIFY PropertyChanged)
    Q_PROPERTY(bool CheckForUpdates READ CheckForUpdates WRITE SetCheckForUpdates NOTIFY PropertyChanged)
    Q_PROPERTY(QString UpdateCheckDescription READ UpdateCheckDescription CONSTANT)
    Q_PROPERTY(QStringList NeverSent READ NeverSent CONSTANT)
    // Step 7.
    Q_PROPERTY(velmor::ObjectListModel* Summary READ Summary NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* NextCommand READ NextCommand CONSTANT)
    Q_PROPERTY(velmor::Command* SecondaryCommand READ SecondaryCommand CONSTANT)
    Q_PROPERTY(velmor::Command* BackCommand READ BackCommand CONSTANT)
    Q_PROPERTY(velmor::Command* SkipCommand READ SkipCommand CONSTANT)

public:
    // The wizard's steps, in the order it passes them (2 is not one of them).
    static constexpr std::array<int, 6> Sequence = {1, 3, 4, 5, 6, 7};

    // `uiContext` is the UI thread's queue that Refresh posts itself to when called from
    // another thread; without one it is queued to this object's thread.
    explicit SetupViewModel(SetupServices services, IUiContext* uiContext = nullptr, QObject* parent = nullptr);
    ~SetupViewModel() override;

    const SetupServices& Given() const { return m_services; }

    int Step() const { return m_step; }
    bool IsBusy() const { return m_isBusy; }
    bool OpensInbox() const { return m_opensInbox; }
    ObjectListModel* StepItems() const { return m_stepItems; }
    QString Kicker() const;
    QString Title() const;
    QString Subtitle() const;
    std::optional<QString> FootNote() const;
    bool HasBack() const { return m_step >= 2 && m_step <= 6; }
    bool HasPrimary() const { return true; }
    QString PrimaryLabel() const;
    bool HasSecondary() const { return SecondaryLabel().has_value(); }
    std::optional<QString> SecondaryLabel() const;
    const std::optional<QString>& Error() const { return m_error; }
    bool IsWhere() const { return m_step == 1; }
    bool IsAccounts() const { return m_step == 3; }
    bool IsGit() const { return m_step == 4; }
    bool IsAgents() const { return m_step == 5; }
    bool IsPrivacy() const { return m_step == 6; }
    bool IsSummary() const { return m_step == 7; }

    ObjectListModel* Services() const { return m_choices; }
    bool AnyPicked() const;
    std::optional<QString> PickInfoTitle() const;
    std::optional<QString> PickInfoText() const;

    SetupServiceAccounts* AzureDevOpsAccounts() const { return m_azureDevOpsAccounts; }
    SetupServiceAccounts* GitHubAccounts() const { return m_gitHubAccounts; }
    SetupChoice* GitHubEnterprise() const;
    SetupChoice* AzureDevOpsServer() const;
    const std::optional<QString>& EnterpriseUrl() const { return m_enterpriseUrl; }
    void SetEnterpriseUrl(const std::optional<QString>& url) { SetField(m_enterpriseUrl, url, "EnterpriseUrl"); }
    const std::optional<QString>& ServerUrl() const { return m_serverUrl; }
    void SetServerUrl(const std::optional<QString>& url) { SetField(m_serverUrl, url, "ServerUrl"); }
    const std::optional<QString>& AddedServers() const { return m_addedServers; }
    void SetAddedServers(const std::optional<QString>& servers) { SetField(m_addedServers, servers, "AddedServers"); }
    Command* AddEnterpriseCommand();
    Command* AddServerCommand();

    const QString& MergetoolStatus() const { return m_mergetoolStatus; }
    bool UseMergetool() const { return m_useMergetool; }
    void SetUseMergetool(bool use) { SetField(m_useMergetool, use, "UseMergetool", {"GitConfigPreview", "GitConfigLabel"}); }
    // git's merge tool is this program already, or this wizard registered it.
    bool MergetoolRegistered() const { return m_mergetoolRegistered; }
    bool ShowsPathOption() const;
    QString PathDescription() const;
    bool AddToPath() const { return m_addToPath; }
    void SetAddToPath(bool add) { SetField(m_addToPath, add, "AddToPath"); }
    QString GitConfigLabel() const;
    QString GitConfigPreview() const;

    ObjectListModel* Agents() const { return m_agents; }
    const QString& ShownCommand() const { return m_shownCommand; }
    Command* CopyCommandCommand();
    QVariantList HowItWorks() const;
    // Puts a text on the clipboard; set by the setup window, none until then.
    std::function<QCoro::Task<>(QString text)> CopyToClipboard;

    bool SendCrashReports() const { return m_sendCrashReports; }
    void SetSendCrashReports(bool send);
    bool ShareUsageStatistics() const { return m_shareUsageStatistics; }
    void SetShareUsageStatistics(bool share);
    bool CheckForUpdates() const { return m_checkForUpdates; }
    void SetCheckForUpdates(bool check);
    QString UpdateCheckDescription() const;
    QStringList NeverSent() const;

    ObjectListModel* Summary() const { return m_summary; }

    Command* NextCommand();
    Command* SecondaryCommand();
    Command* BackCommand();
    Command* SkipCommand();

    // Reads git's merge-tool state; git that cannot run turns the merge-tool switch off.
    QCoro::Task<> LoadAsync(std::stop_token token = {});
    // Applies the current step and moves on when that worked; on the summary, completes
    // the wizard opening the inbox.
    QCoro::Task<> NextAsync();
    // Moves on without applying the step.
    Q_INVOKABLE void Secondary();
    Q_INVOKABLE void Back();
    // Completes the wizard without opening the inbox.
    QCoro::Task<> SkipAsync();
    Q_INVOKABLE void Skip();
    // Goes to a step of Sequence; any other value does nothing.
    Q_INVOKABLE void GoTo(int step);
    void Advance();
    // Stamps the setup as completed, then raises Finished; a failed write shows in Error
    // and nothing is raised.
    QCoro::Task<> CompleteAsync(bool openInbox);
    // Whether to move on after applying the current step.
    QCoro::Task<bool> ApplyAsync();
    QCoro::Task<bool> ApplyGitAsync();
    QCoro::Task<> AddEnterpriseAsync();
    QCoro::Task<> AddServerAsync();
    QCoro::Task<> AddServerAsync(std::optional<QString> text, QString message);
    QCoro::Task<> CopyCommandAsync();
    // The shown account searches, one after the other, without sign-in prompts.
    QCoro::Task<> FindQuietlyAsync();
    // Recomputes the step markers and announces every derived member.
    void Refresh();

    // The directory of a provider id, or none.
    std::shared_ptr<IAccountDirectory> Directory(const QString& providerId) const;

    // Addresses shown as examples in the two address boxes and their messages.
    static QString EnterpriseExample();
    static QString ServerExample();
    static QString EnterpriseMessage();
    static QString ServerMessage();

signals:
    void Finished();

private:
    // The five service choices, in the order of Services.
    enum ChoiceIndex
    {
        GitHubChoice = 0,
        GitHubEnterpriseChoice = 1,
        AzureDevOpsServicesChoice = 2,
        AzureDevOpsServerChoice = 3,
        LocalGitChoice = 4,
    };

    void BuildChoices();
    void BuildSteps();
    SetupAgent* Agent(const QString& id, const QString& name);
    void SetStep(int step);
    void SetIsBusy(bool busy);
    void SetError(const std::optional<QString>& error) { SetField(m_error, error, "Error"); }
    void SetMergetoolStatus(const QString& status) { SetField(m_mergetoolStatus, status, "MergetoolStatus"); }
    void SetShownCommand(const QString& command) { SetField(m_shownCommand, command, "ShownCommand"); }
    // Recomputes the summary's values, then announces it.
    void AnnounceSummary();
    std::optional<QString> NoteOf(int step) const;
    QString SummaryValue(int step) const;
    QStringList InstalledAgentNames() const;
    SetupChoice* Choice(int index) const;
    // Stores a change through Apply; false, with the sentence in Error, when it failed.
    QCoro::Task<bool> StoreAsync(SettingsChange change);

    QVariant FootNoteValue() const;
    QVariant SecondaryLabelValue() const;
    QVariant ErrorValue() const;
    QVariant PickInfoTitleValue() const;
    QVariant PickInfoTextValue() const;
    QVariant EnterpriseUrlValue() const;
    void SetEnterpriseUrlValue(const QVariant& url);
    QVariant ServerUrlValue() const;
    void SetServerUrlValue(const QVariant& url);
    QVariant AddedServersValue() const;
    void SetAddedServersValue(const QVariant& servers);

    SetupServices m_services;
    IUiContext* m_uiContext;
    int m_step = 1;
    bool m_isBusy = false;
    bool m_opensInbox = false;
    bool m_completing = false; // Finished is raised once
    std::optional<QString> m_error;
    ObjectListModel* m_stepItems = nullptr;
    ObjectListModel* m_choices = nullptr;
    SetupServiceAccounts* m_azureDevOpsAccounts = nullptr;
    SetupServiceAccounts* m_gitHubAccounts = nullptr;
    std::optional<QString> m_enterpriseUrl;
    std::optional<QString> m_serverUrl;
    std::optional<QString> m_addedServers;
    QString m_mergetoolStatus = QStringLiteral("Checking git's configuration…");
    bool m_useMergetool = true;
    bool m_mergetoolRegistered = false;
    bool m_addToPath = false;
    ObjectListModel* m_agents = nullptr;
    QString m_shownCommand = QStringLiteral("velmor skill install --agent claude");
    bool m_sendCrashReports = false;
    bool m_shareUsageStatistics = false;
    bool m_checkForUpdates = true;
    ObjectListModel* m_summary = nullptr;
    Command* m_nextCommand = nullptr;
    Command* m_secondaryCommand = nullptr;
    Command* m_backCommand = nullptr;
    Command* m_skipCommand = nullptr;
    Command* m_addEnterpriseCommand = nullptr;
    Command* m_addServerCommand = nullptr;
    Command* m_copyCommandCommand = nullptr;
};

} // namespace velmor
