#pragma once

#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/AgentActivityViewModel.h"
#include "App/ViewModels/ClosedTabViewModel.h"
#include "App/ViewModels/RecentItemViewModel.h"
#include "Review/PullRequestRef.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace velmor {

class Command;
class DocumentViewModel;
class MainWindowViewModel;

// The page of a new tab: what to open next. Its own tab is the one every opening from it
// replaces. The window shows here why the clone named on the command line did not open
// (LaunchError) and why an opening from this page failed (ErrorMessage). It lists the
// recent folders and pull requests, what review agents left waiting and the tabs closed
// since the start; the window refreshes it whenever its tab shows. UI thread only.
class StartPageViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(QVariant LaunchError READ LaunchErrorValue CONSTANT)
    Q_PROPERTY(bool HasLaunchError READ HasLaunchError CONSTANT)
    Q_PROPERTY(int InboxCount READ InboxCount NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasInboxCount READ HasInboxCount NOTIFY PropertyChanged)
    Q_PROPERTY(QString LinkText READ LinkText WRITE SetLinkText NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant LinkActionLabel READ LinkActionLabelValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanOpenLink READ CanOpenLink NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsLinkInvalid READ IsLinkInvalid NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant ErrorMessage READ ErrorMessageValue WRITE SetErrorMessageValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList Recent READ RecentValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasRecent READ HasRecent NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList AgentActivity READ AgentActivityValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasAgentActivity READ HasAgentActivity NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList RecentlyClosed READ RecentlyClosedValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasRecentlyClosed READ HasRecentlyClosed NOTIFY PropertyChanged)
    Q_PROPERTY(QString ReopenShortcut READ ReopenShortcut NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* OpenLinkCommand READ OpenLinkCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenFolderCommand READ OpenFolderCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ShowInboxCommand READ ShowInboxCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenRecentCommand READ OpenRecentCommand CONSTANT)
    Q_PROPERTY(velmor::Command* TogglePinCommand READ TogglePinCommand CONSTANT)
    Q_PROPERTY(velmor::Command* OpenActivityCommand READ OpenActivityCommand CONSTANT)
    Q_PROPERTY(velmor::Command* DismissActivityCommand READ DismissActivityCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ReopenCommand READ ReopenCommand CONSTANT)

public:
    // What a pasted or dropped text names: a web address (with the pull request a provider
    // finds in it, if any), or a folder; or nothing.
    struct Recognition
    {
        std::optional<PullRequestRef> PullRequest;
        std::optional<QUrl> Address;
        std::optional<QString> Folder;

        bool operator==(const Recognition&) const = default;
    };

    static const QString UnrecognizedMessage;

    StartPageViewModel(MainWindowViewModel* window, DocumentViewModel* tab, std::optional<QString> launchError, QObject* parent = nullptr);
    ~StartPageViewModel() override;

    MainWindowViewModel* Window() const { return m_window; }
    DocumentViewModel* Tab() const { return m_tab; }

    const std::optional<QString>& LaunchError() const { return m_launchError; }
    bool HasLaunchError() const { return m_launchError.has_value(); }
    const std::optional<QString>& ErrorMessage() const { return m_errorMessage; }
    void SetErrorMessage(const std::optional<QString>& message) { SetField(m_errorMessage, message, "ErrorMessage"); }

    int InboxCount() const;
    bool HasInboxCount() const { return InboxCount() > 0; }

    const QString& LinkText() const { return m_linkText; }
    void SetLinkText(const QString& text);
    // "Open PR #12" for a pull request's address, "Open Folder" for a folder, else none.
    std::optional<QString> LinkActionLabel() const;
    bool CanOpenLink() const { return LinkActionLabel().has_value(); }
    bool IsLinkInvalid() const;

    const std::vector<RecentItemViewModel>& Recent() const { return m_recent; }
    bool HasRecent() const { return !m_recent.empty(); }
    const std::vector<AgentActivityViewModel>& AgentActivity() const { return m_agentActivity; }
    bool HasAgentActivity() const { return !m_agentActivity.empty(); }
    const std::vector<ClosedTabViewModel>& RecentlyClosed() const { return m_recentlyClosed; }
    bool HasRecentlyClosed() const { return !m_recentlyClosed.empty(); }
    // The first key of "reopen closed tab" in the window's look.
    QString ReopenShortcut() const;

    Command* OpenLinkCommand();
    Command* OpenFolderCommand();
    Command* ShowInboxCommand();
    Command* OpenRecentCommand();
    Command* TogglePinCommand();
    Command* OpenActivityCommand();
    Command* DismissActivityCommand();
    Command* ReopenCommand();

    Recognition Recognize(const QString& text) const;

    // Fills the closed tabs at once, then the recent rows and the agent activity from every
    // stored review state, read on the thread pool. A refresh that a newer one overtook
    // while it read changes neither list; a failed read keeps the lists and is logged.
    QCoro::Task<> RefreshAsync();
    // A drop on the page: the first of `paths` opens as a folder; without paths, `text`
    // opens as the link box's text would.
    QCoro::Task<> DropAsync(QStringList paths, std::optional<QString> text);
    QCoro::Task<> OpenTextAsync(QString text);
    QCoro::Task<> OpenFolderAsync();
    QCoro::Task<> OpenRecentAsync(RecentItemViewModel row);
    QCoro::Task<> OpenActivityAsync(AgentActivityViewModel row);
    QCoro::Task<> ReopenAsync(ClosedTabViewModel row);
    QCoro::Task<> TogglePinAsync(RecentItemViewModel row);
    // Hides the card until the agent sends more; the suggestions stay in the review.
    void DismissActivity(const AgentActivityViewModel& row);

    // Drops what the page subscribed to; the tab calls it when it is disposed.
    void Dispose();

private:
    QVariant LaunchErrorValue() const;
    QVariant ErrorMessageValue() const;
    void SetErrorMessageValue(const QVariant& message);
    QVariant LinkActionLabelValue() const;
    QVariantList RecentValue() const;
    QVariantList AgentActivityValue() const;
    QVariantList RecentlyClosedValue() const;
    void SetRecent(std::vector<RecentItemViewModel> rows);
    void SetAgentActivity(std::vector<AgentActivityViewModel> rows);
    void SetRecentlyClosed(std::vector<ClosedTabViewModel> rows);
    void OnInboxChanged(const QString& name);

    MainWindowViewModel* m_window;
    DocumentViewModel* m_tab;
    std::optional<QString> m_launchError;
    std::optional<QString> m_errorMessage;
    QString m_linkText;
    std::vector<RecentItemViewModel> m_recent;
    std::vector<AgentActivityViewModel> m_agentActivity;
    std::vector<ClosedTabViewModel> m_recentlyClosed;
    // Counts refreshes, so that only the newest one writes the lists it read for.
    int m_generation = 0;
    bool m_inboxRefreshRequested = false;
    QMetaObject::Connection m_inboxConnection;
    Command* m_openLinkCommand = nullptr;
    Command* m_openFolderCommand = nullptr;
    Command* m_showInboxCommand = nullptr;
    Command* m_openRecentCommand = nullptr;
    Command* m_togglePinCommand = nullptr;
    Command* m_openActivityCommand = nullptr;
    Command* m_dismissActivityCommand = nullptr;
    Command* m_reopenCommand = nullptr;
};

} // namespace velmor
