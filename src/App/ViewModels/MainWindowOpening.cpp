// Opening folders in tabs, where an opening failure is shown, and what the window
// remembers in the settings.
#include "App/ViewModels/MainWindowViewModel.h"

#include "App/Reviews/IReviewStateStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "Foundation/TimeProvider.h"
#include "Git/IGitRepository.h"

#include <QPointer>

#include <algorithm>

namespace velmor {

// Opens a folder's clone in a tab and records recent folders, accounts with their clone paths, and
// the window placement in the settings. A new document is opened before it becomes a tab; on
// failure the message goes to the start page that asked or to the inbox, and the document is
// deleted. Once open, its working tree is remembered, and a tab already showing that clone is
// preferred to a second one. Settings are changed by functions that edit the settings handed to
// them, not this window's copy.
QCoro::Task<> MainWindowViewModel::OpenFolderInTabAsync(QString folder, DocumentViewModel* replace, std::optional<ChangeSource> source)
{
    const LifetimeToken alive = Lifetime();
    const QPointer<DocumentViewModel> replaced(replace);
    // Tasks are made before they are awaited: g++ 12 destroys some temporaries of a
    // co_await expression twice, the arguments' copies among them.
    QCoro::Task<DocumentViewModel*> opening = OpenCloneAsync(std::move(folder), source.value_or(ChangeSource::Unstaged()),
                                                             [this, replaced](const QString& message) { ReportOpenError(replaced, message); });
    DocumentViewModel* document = co_await std::move(opening);
    if (!document)
        co_return;
    // The repository's own working tree is used from here on instead of the requested folder, so
    // the recent list and the search for an open tab compare the same path.
    const QString workingTree = document->Repository()->WorkingTree();
    QCoro::Task<> remembering = RememberRepository(workingTree);
    co_await std::move(remembering);
    if (!alive)
        co_return;
    if (DocumentViewModel* existing = FindClone(workingTree)) {
        // The open tab is shown as it is, whatever source was asked for.
        co_await DisposeAndDelete(document);
        if (alive)
            co_await ShowInsteadAsync(existing, replaced);
        co_return;
    }
    Activate(Add(document, replaced));
    if (replaced)
        co_await DisposeAndDelete(replaced);
    // The tab may have been closed while the replaced one was being disposed, so it is refreshed
    // only if it is still listed.
    if (alive && IsTab(document)) {
        QCoro::Task<> refreshing = document->RefreshAsync();
        co_await std::move(refreshing);
    }
}

// On success the caller gets a document that is not yet a tab and must either add it or dispose of
// it. Null means stop: either opening failed and was already reported, or the window is gone.
QCoro::Task<DocumentViewModel*> MainWindowViewModel::OpenCloneAsync(QString folder, ChangeSource source,
                                                                   std::function<void(const QString&)> report)
{
    const LifetimeToken alive = Lifetime();
    auto* document = new DocumentViewModel(this, std::move(source), {}, this);
    QCoro::Task<bool> opening = document->OpenRepositoryAsync(std::move(folder));
    const bool opened = co_await std::move(opening);
    if (!alive)
        co_return nullptr;
    if (!opened) {
        // Reported before the disposal, because the message is read from the document.
        report(document->ErrorMessage().value_or(QString()));
        co_await DisposeAndDelete(document);
        co_return nullptr;
    }
    co_return document;
}

DocumentViewModel* MainWindowViewModel::FindClone(const QString& folder) const
{
    for (DocumentViewModel* document : DocumentList()) {
        // Tabs showing a pull request are skipped, so a clone can be open for its local changes
        // and for a pull request at once. Tabs without a repository have no folder to compare.
        if (!document->PullRequest() && document->Repository() && IsSameFolder(document->Repository()->WorkingTree(), folder))
            return document;
    }
    return nullptr;
}

bool MainWindowViewModel::IsSameFolder(const QString& first, const QString& second)
{
    // Compared by the key under which local review state is stored, so two folders count as one
    // exactly when they share that state.
    return IReviewStateStore::LocalKey(first) == IReviewStateStore::LocalKey(second);
}

void MainWindowViewModel::ReportOpenError(DocumentViewModel* replace, const QString& message)
{
    // The pointer is null if the tab was closed meanwhile; the message then goes to the inbox, as
    // it does for a tab without a start page.
    if (replace && replace->StartPage()) {
        replace->StartPage()->SetErrorMessage(message);
        return;
    }
    m_inbox->SetErrorMessage(message);
}

QCoro::Task<> MainWindowViewModel::RememberRepository(QString folder)
{
    const TimePoint now = m_timeProvider->GetUtcNow();
    QCoro::Task<> updating = UpdateSettings([folder, now](AppSettings settings) {
        QList<RecentRepository> recent{RecentRepository{folder, now}};
        // The opened folder goes first and its older entry is skipped, so it is listed once. With
        // a limit of 3 and the list A, B, C, D where D is pinned, opening E gives E, A, B, D: C is
        // dropped, and D stays beyond the limit.
        for (const RecentRepository& entry : settings.RecentRepositories) {
            if (IsSameFolder(entry.Path, folder))
                continue;
            if (recent.size() < MaxRecentRepositories) {
                recent.append(entry);
                continue;
            }
            // A pinned folder stays however many others were opened after it.
            if (std::any_of(settings.PinnedRecents.cbegin(), settings.PinnedRecents.cend(),
                            [&entry](const QString& pin) { return IsSameFolder(pin, entry.Path); }))
                recent.append(entry);
        }
        settings.RecentRepositories = std::move(recent);
        return settings;
    });
    co_await std::move(updating);
}

QCoro::Task<> MainWindowViewModel::RememberAccount(LocatedPullRequest located, QString workingTree)
{
    const ProviderAccount account = ProviderAccount::For(located.Ref.Repository);
    // Gives an empty string when the account names no project.
    const QString project = account.Projects.value(0);
    const QString webUrl = located.Ref.Repository.WebUrl.toString();
    QCoro::Task<> updating = UpdateSettings([account, project, webUrl, workingTree](AppSettings settings) {
        QList<ProviderAccount> accounts = settings.Accounts;
        const auto known = std::find_if(accounts.begin(), accounts.end(),
                                        [&account](const ProviderAccount& entry) { return entry.IsSameAccount(account); });
        if (known == accounts.end())
            accounts.append(account);
        else
            *known = known->WithProject(project);
        settings.Accounts = std::move(accounts);
        // OpenPullRequestUrlAsync looks up the clone in this map, so a repository remembered here
        // opens later without asking for a folder.
        settings.RepositoryPaths.Set(webUrl, workingTree);
        return settings;
    });
    co_await std::move(updating);
}

QCoro::Task<> MainWindowViewModel::SaveWindowPlacement(WindowPlacement placement)
{
    QCoro::Task<> updating = UpdateSettings([placement](AppSettings settings) {
        settings.Window = placement;
        return settings;
    });
    co_await std::move(updating);
}

} // namespace velmor
