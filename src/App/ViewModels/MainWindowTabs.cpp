// The tabs of the main window: which one is active, which page is shown, start-up, closing
// and reopening tabs, and disposal.
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"

#include "App/Agents/SuggestionEndpoint.h"
#include "App/Commands/CommandCatalog.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/QtUiContext.h"
#include "App/Ui/RelayCommand.h"
#include "App/Merging/MergeViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/StartPageViewModel.h"
#include "Foundation/Detach.h"
#include "Foundation/TimeProvider.h"
#include "Git/GitException.h"
#include "Git/IGitRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

DocumentViewModel* DocumentOf(const QVariant& parameter)
{
    return qobject_cast<DocumentViewModel*>(parameter.value<QObject*>());
}

} // namespace

// Returns a copy of the rows, so callers can remove tabs while they loop over it. The cast is
// unchecked: the list must hold nothing but documents.
std::vector<DocumentViewModel*> MainWindowViewModel::DocumentList() const
{
    std::vector<DocumentViewModel*> documents;
    documents.reserve(m_documents->Rows().size());
    for (QObject* row : m_documents->Rows())
        documents.push_back(static_cast<DocumentViewModel*>(row));
    return documents;
}

bool MainWindowViewModel::IsTab(const DocumentViewModel* document) const
{
    return document && m_documents->IndexOf(document) >= 0;
}

void MainWindowViewModel::OnDocumentsChanged()
{
    for (DocumentViewModel* document : DocumentList()) {
        if (document->IsStartPage())
            document->AnnounceCanClose();
    }
}

// --- The shown page ---

void MainWindowViewModel::SetPlatformStyle(velmor::PlatformStyle style)
{
    if (!SetField(m_platformStyle, style, "PlatformStyle", {"NewTabTip", "HasSettingsTab"}))
        return;
    // Leaving the Windows style while the settings are the active page takes their tab away, so
    // the flag drops to false. It is never raised here, because its old value is part of the
    // condition.
    SetIsSettingsActive(HasSettingsTab() && m_isSettingsActive);
}

// The page properties and the title are computed on reading and have no setter to announce them,
// so a caller runs this with changing set before it alters the state and again without it
// afterwards. The title is left out for the inbox, which Title does not look at.
void MainWindowViewModel::AnnounceShownPage(bool changing, bool withTitle)
{
    static constexpr const char* pages[] = {"IsDiffShown", "IsMergeShown", "IsStartPageShown"};
    for (const char* name : pages) {
        if (changing)
            emit PropertyChanging(QString::fromLatin1(name));
        else
            RaisePropertyChanged(name);
    }
    if (withTitle) {
        if (changing)
            emit PropertyChanging(QStringLiteral("Title"));
        else
            RaisePropertyChanged("Title");
    }
}

void MainWindowViewModel::SetActiveDocument(DocumentViewModel* document)
{
    if (document == m_activeDocument)
        return;
    emit ActiveDocumentChanging();
    emit PropertyChanging(QStringLiteral("ActiveDocument"));
    AnnounceShownPage(true, true);
    DocumentViewModel* previous = std::exchange(m_activeDocument, document);
    if (previous) {
        // CheckActiveTab reaches just the new document, so the old one is switched off here. Its
        // connection goes too, or its title changes would still be announced as the window's.
        previous->SetIsActive(false);
        disconnect(m_activeConnection);
    }
    if (document) {
        m_activeConnection = connect(document, &ObservableObject::PropertyChanged, this, &MainWindowViewModel::OnActivePropertyChanged);
        CheckActiveTab();
    }
    WriteInstanceFile();
    RaisePropertyChanged("ActiveDocument");
    AnnounceShownPage(false, true);
}

// Passes on those changes of the active document that alter what the window computes from it. A
// merge that starts or ends swaps the diff for the merge page or back, without the window's own
// state changing.
void MainWindowViewModel::OnActivePropertyChanged(const QString& name)
{
    if (name == QLatin1String("Title")) {
        RaisePropertyChanged("Title");
    } else if (name == QLatin1String("Merge")) {
        RaisePropertyChanged("IsDiffShown");
        RaisePropertyChanged("IsMergeShown");
    } else if (name == QLatin1String("ReviewKey")) {
        WriteInstanceFile();
    }
}

void MainWindowViewModel::CheckActiveTab()
{
    if (!m_activeDocument)
        return;
    // The active document counts as active only while neither the inbox nor the settings cover it,
    // which is why a change of either flag ends in this check.
    const bool active = !m_isInboxShown && !m_isSettingsActive;
    m_activeDocument->SetIsActive(active);
    // A start page shows what happened elsewhere meanwhile: closed tabs, new suggestions.
    if (active && m_activeDocument->StartPage())
        Detach(m_activeDocument->StartPage()->RefreshAsync());
}

void MainWindowViewModel::SetIsInboxShown(bool shown)
{
    SetPageFlag(m_isInboxShown, shown, "IsInboxShown", false);
}

void MainWindowViewModel::SetIsSettingsActive(bool active)
{
    SetPageFlag(m_isSettingsActive, active, "IsSettingsActive", true);
}

// Both page flags go through here by reference, which keeps one order: announce, assign, announce,
// then check the tab. For example, turning the settings on over a diff takes IsDiffShown from true
// to false, changes the title to the settings' one and sets the document inactive.
void MainWindowViewModel::SetPageFlag(bool& flag, bool value, const char* name, bool withTitle)
{
    if (flag == value)
        return;
    emit PropertyChanging(QString::fromLatin1(name));
    AnnounceShownPage(true, withTitle);
    flag = value;
    RaisePropertyChanged(name);
    AnnounceShownPage(false, withTitle);
    CheckActiveTab();
}

bool MainWindowViewModel::IsDiffShown() const
{
    return !m_isInboxShown && !m_isSettingsActive && m_activeDocument && !m_activeDocument->Merge() && !m_activeDocument->StartPage();
}

bool MainWindowViewModel::IsMergeShown() const
{
    return !m_isInboxShown && !m_isSettingsActive && m_activeDocument && m_activeDocument->Merge();
}

bool MainWindowViewModel::IsStartPageShown() const
{
    return !m_isInboxShown && !m_isSettingsActive && m_activeDocument && m_activeDocument->StartPage();
}

QString MainWindowViewModel::Title() const
{
    if (m_isSettingsActive)
        return QStringLiteral("Settings - Velmor");
    if (m_activeDocument && !m_activeDocument->Title().isEmpty())
        return m_activeDocument->Title();
    return QStringLiteral("Velmor");
}

QString MainWindowViewModel::NewTabTip() const
{
    const AppShortcut shortcut = CommandCatalog::Get(m_platformStyle, AppCommandId::NewTab);
    const QString gesture = shortcut.Gestures.empty() ? QString() : CommandCatalog::Format(shortcut.Gestures.front(), m_platformStyle);
    return QStringLiteral("New Tab (") + gesture + QStringLiteral(")");
}

void MainWindowViewModel::SetTheme(ThemePreference theme)
{
    if (!SetField(m_theme, theme, "Theme"))
        return;
    // Saved in the background: the theme is already set, and a failed save is logged by
    // UpdateSettings without taking it back.
    Detach(UpdateSettings([theme](AppSettings settings) {
        settings.Theme = theme;
        return settings;
    }));
}

QVariantList MainWindowViewModel::ThemeOptions() const
{
    QVariantList options;
    const QMetaEnum themes = QMetaEnum::fromType<ThemePreference>();
    for (int i = 0; i < themes.keyCount(); ++i)
        options.append(QVariant::fromValue(static_cast<ThemePreference>(themes.value(i))));
    return options;
}

// NaN never equals itself, so without its own test a repeated NaN would be announced as a change
// each time. Unlike the theme, the size is not saved here.
void MainWindowViewModel::SetCodeFontSize(std::optional<double> size)
{
    // Two absent sizes are equal, and so are two that are not a number.
    const bool same = m_codeFontSize.has_value() == size.has_value()
        && (!size || *size == *m_codeFontSize || (std::isnan(*size) && std::isnan(*m_codeFontSize)));
    if (same)
        return;
    emit PropertyChanging(QStringLiteral("CodeFontSize"));
    m_codeFontSize = size;
    RaisePropertyChanged("CodeFontSize");
}

bool MainWindowViewModel::IsMergetoolPending() const
{
    const std::vector<DocumentViewModel*> documents = DocumentList();
    // Until its tab holds the merge (the window may close while it loads), a merge-tool
    // start is pending too: git must not take the file for resolved.
    const bool started = std::any_of(documents.begin(), documents.end(), [](DocumentViewModel* d) { return d->Merge() && d->Merge()->IsMergetool(); });
    if (m_launchOptions.Merge && m_launchOptions.Merge->IsMergetool() && !started)
        return true;
    return std::any_of(documents.begin(), documents.end(), [](DocumentViewModel* d) { return d->IsMergetoolPending(); });
}

bool MainWindowViewModel::HasUnpublishedComments() const
{
    const std::vector<DocumentViewModel*> documents = DocumentList();
    return std::any_of(documents.begin(), documents.end(), [](DocumentViewModel* d) { return d->HasUnpublishedComments(); });
}

// --- Commands ---

Command* MainWindowViewModel::ActivateCommand()
{
    return CommandOnce(m_activateCommand, [this] {
        return new RelayCommand([this](const QVariant& parameter) {
            if (DocumentViewModel* document = DocumentOf(parameter))
                Activate(document);
        });
    });
}

Command* MainWindowViewModel::CloseDocumentCommand()
{
    return CommandOnce(m_closeDocumentCommand, [this] {
        return new AsyncRelayCommand([this](QVariant parameter, std::stop_token) -> QCoro::Task<> {
            if (DocumentViewModel* document = DocumentOf(parameter))
                co_await CloseDocumentAsync(document);
        });
    });
}

Command* MainWindowViewModel::NewTabCommand()
{
    return CommandOnce(m_newTabCommand, [this] { return new RelayCommand([this](const QVariant&) { NewTab(); }); });
}

Command* MainWindowViewModel::ReopenClosedTabCommand()
{
    return CommandOnce(m_reopenClosedTabCommand, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token) { return ReopenClosedTabAsync(); });
    });
}

Command* MainWindowViewModel::ShowDocumentCommand()
{
    return CommandOnce(m_showDocumentCommand, [this] { return new RelayCommand([this](const QVariant&) { ShowDocument(); }); });
}

// --- Start-up ---

QCoro::Task<> MainWindowViewModel::LoadAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    // A context set earlier is kept; otherwise the model makes and owns one, which must exist
    // before the polling and the update checks that are given it.
    if (!m_uiContext) {
        m_ownedUiContext = std::make_unique<QtUiContext>();
        m_uiContext = m_ownedUiContext.get();
    }
    m_inbox->StartPolling(m_uiContext);
    m_updates->StartAutomaticChecks(m_uiContext);
    StartSuggestionEndpoint();
    Detach(OfferCrashReportsAsync(token));

    auto* first = new DocumentViewModel(this, m_launchOptions.Source, m_launchOptions.PathFilters, this);
    Activate(Add(first));
    const QString path = m_launchOptions.RepositoryPath.value_or(QDir::currentPath());
    // Tasks are made before they are awaited: g++ 12 destroys some temporaries of a
    // co_await expression twice, the arguments' copies among them.
    QCoro::Task<bool> opening = first->OpenRepositoryAsync(path, token);
    const bool opened = co_await std::move(opening);
    if (!alive || !IsTab(first))
        co_return;
    // Has to follow Activate above, which clears the inbox flag.
    if (m_launchOptions.ShowInbox) {
        SetIsInboxShown(true);
        Detach(m_inbox->RefreshAsync(false));
    }

    // The tab names the clone's branch and lists its changes, which only a refresh of its
    // local changes reads; without one a merge's tab read "No commits yet" all through the
    // merge, and a pull request that could not be opened left the clone looking empty
    // under its error. The document's own error stays.
    const auto readLocalChanges = [this, first, token, &alive]() -> QCoro::Task<> {
        if (!alive || !IsTab(first) || !first->Local())
            co_return;
        try {
            QCoro::Task<> refreshing = first->Local()->RefreshAsync(token);
            co_await std::move(refreshing);
        } catch (const GitException&) {
            // The tab keeps its texts.
        }
    };

    const std::optional<MergeTarget>& merge = m_launchOptions.Merge;
    // A merge-tool start goes on even if the repository could not be opened; any other merge then
    // falls through to the start page.
    if (merge && (opened || merge->IsMergetool())) {
        SetIsInboxShown(false);
        QCoro::Task<> merging = first->StartMergeAsync(*merge, token);
        co_await std::move(merging);
        if (opened) {
            QCoro::Task<> reading = readLocalChanges();
            co_await std::move(reading);
        }
    } else if (!opened) {
        // The error is shown only if a repository was asked for, so starting in an ordinary folder
        // leads to a start page without one. It is read before Add, which takes out and disposes
        // tabs that are no longer shown.
        const std::optional<QString> launchError = m_launchOptions.RepositoryRequested ? first->ErrorMessage() : std::nullopt;
        DocumentViewModel* startPage = Add(DocumentViewModel::ForStartPage(this, launchError));
        // Directly, so that an inbox asked for on the command line stays shown.
        SetActiveDocument(startPage);
    } else if (const std::optional<PullRequestTarget>& pullRequest = m_launchOptions.PullRequest) {
        QCoro::Task<> openingPullRequest = first->OpenPullRequestAsync(*pullRequest, token);
        co_await std::move(openingPullRequest);
        if (alive && IsTab(first) && !first->PullRequest()) {
            QCoro::Task<> reading = readLocalChanges();
            co_await std::move(reading);
        }
    } else {
        QCoro::Task<> remembering = RememberRepository(first->Repository()->WorkingTree());
        co_await std::move(remembering);
        if (alive && IsTab(first)) {
            QCoro::Task<> refreshing = first->RefreshAsync(token);
            co_await std::move(refreshing);
        }
    }
}

// --- Tabs ---

void MainWindowViewModel::Activate(DocumentViewModel* document)
{
    // More than SetActiveDocument: it also closes the inbox and settings pages over the tab, so
    // callers that want these kept must set the document directly or restore the flag.
    SetActiveDocument(document);
    SetIsInboxShown(false);
    SetIsSettingsActive(false);
}

void MainWindowViewModel::NewTab()
{
    for (DocumentViewModel* document : DocumentList()) {
        if (document->IsStartPage()) {
            Activate(document);
            return;
        }
    }
    Activate(Add(DocumentViewModel::ForStartPage(this, std::nullopt)));
}

DocumentViewModel* MainWindowViewModel::Add(DocumentViewModel* document, DocumentViewModel* replace)
{
    // Tabs that are no longer shown are cleared out here, except the new one and the one to be
    // replaced.
    for (DocumentViewModel* shown : DocumentList()) {
        if (!shown->IsShown() && shown != document && shown != replace) {
            Remove(shown);
            Detach(DisposeAndDelete(shown));
        }
    }
    Subscribe(document);
    // Looked up after the clearing, which can shift rows: with a dropped tab at 0 and the replaced
    // one at 2, the index is 1. Without a replaced tab, or if it is gone, the document goes to the
    // end.
    const int index = replace ? m_documents->IndexOf(replace) : -1;
    if (index >= 0) {
        // The replaced tab leaves the list but is not disposed, so a caller can still put it back;
        // disposing it is up to the caller.
        Remove(replace);
        m_documents->Insert(index, document);
    } else {
        m_documents->Append(document);
    }
    return document;
}

void MainWindowViewModel::Subscribe(DocumentViewModel* document)
{
    if (document->parent() != this)
        document->setParent(this);
    connect(document, &DocumentViewModel::MergeFinished, this, &MainWindowViewModel::ExitRequested);
    // Requests from a tab that is not the active one are dropped, since listeners get just a side
    // and a line and could not tell which document is meant.
    connect(document, &DocumentViewModel::RevealRequested, this, [this, document](int side, int line) {
        if (document == m_activeDocument)
            emit RevealRequested(side, line);
    });
}

void MainWindowViewModel::PutBack(DocumentViewModel* document, int index)
{
    Subscribe(document);
    // The list may have shrunk meanwhile: index 3 with one tab left becomes 1, which is the end.
    m_documents->Insert(std::clamp(index, 0, m_documents->Count()), document);
}

// Disconnects what Subscribe connected, so a tab that is put back does not signal twice. The
// active document is not changed, so a caller that removes it must activate another. False means
// the document was no tab, and nothing was done.
bool MainWindowViewModel::Remove(DocumentViewModel* document)
{
    const int index = m_documents->IndexOf(document);
    if (index < 0)
        return false;
    disconnect(document, &DocumentViewModel::MergeFinished, this, nullptr);
    disconnect(document, &DocumentViewModel::RevealRequested, this, nullptr);
    m_documents->RemoveAt(index);
    return true;
}

QCoro::Task<> MainWindowViewModel::DisposeAndDelete(DocumentViewModel* document)
{
    const QPointer<DocumentViewModel> held(document);
    co_await document->DisposeAsync();
    // A tab that came back meanwhile (a failed opening puts the replaced tab back) stays.
    if (held && !IsTab(held) && held != m_activeDocument)
        held->deleteLater();
}

QCoro::Task<> MainWindowViewModel::CloseDocumentAsync(DocumentViewModel* document)
{
    if (!document->CanClose())
        co_return;
    const LifetimeToken alive = Lifetime();
    const QPointer<DocumentViewModel> held(document);
    const bool settled = co_await document->SettleUnpublishedCommentsAsync();
    if (!settled || !alive || !held || !IsTab(held))
        co_return;

    // Taken after the wait, because other tabs may have come or gone during it.
    const int index = m_documents->IndexOf(document);
    Remove(document);
    RememberClosed(document);
    if (document == m_activeDocument) {
        const bool settingsActive = m_isSettingsActive;
        std::vector<DocumentViewModel*> shown = DocumentList();
        std::erase_if(shown, [](DocumentViewModel* d) { return !d->IsShown(); });
        if (shown.empty()) {
            SetActiveDocument(nullptr);
            NewTab();
        } else {
            // With all tabs shown, the next one moves into the freed place. Closing index 1 of 3
            // leaves 2 and picks 1, the right neighbour; closing index 2 picks min(2, 1) = 1, the
            // new last one.
            Activate(shown[static_cast<size_t>(std::min(index, static_cast<int>(shown.size()) - 1))]);
        }
        // Activate closed the settings page, so it is restored: closing a tab while the settings
        // are in front leaves them there.
        SetIsSettingsActive(settingsActive);
    }
    // Comes after another document became active, since DisposeAndDelete does not delete the
    // active one.
    co_await DisposeAndDelete(document);
}

void MainWindowViewModel::RememberClosed(DocumentViewModel* document)
{
    if (document->IsStartPage() || !document->Repository())
        return;
    const PullRequestViewModel* pullRequest = document->PullRequest();
    // The newest goes to the front, where reopening takes it, and the limit below drops the oldest
    // from the back.
    m_closedTabs.prepend(ClosedTab{document->Repository()->WorkingTree(), document->Source(),
                                   pullRequest ? std::optional<QUrl>(pullRequest->Session().PullRequest().WebUrl) : std::nullopt,
                                   pullRequest ? std::optional<QString>(pullRequest->ProviderBadge()) : std::nullopt,
                                   document->TabLabel(), document->TabDetail(), m_timeProvider->GetUtcNow()});
    while (m_closedTabs.size() > MaxClosedTabs)
        m_closedTabs.removeLast();
}

QCoro::Task<> MainWindowViewModel::ReopenClosedTabAsync()
{
    if (m_closedTabs.isEmpty())
        co_return;
    // Only a start page in view gives way to the reopened tab; otherwise nothing is replaced.
    QCoro::Task<> reopening = ReopenAsync(m_closedTabs.front(), IsStartPageShown() ? m_activeDocument : nullptr);
    co_await std::move(reopening);
}

// The entry is passed by value because removing it from the list would destroy the one referred
// to. It leaves the list before the opening begins, so a second reopening meanwhile takes the next
// one.
QCoro::Task<> MainWindowViewModel::ReopenAsync(ClosedTab closed, DocumentViewModel* replace)
{
    m_closedTabs.removeOne(closed);
    if (closed.PullRequestUrl) {
        if (DocumentViewModel* existing = FindByUrl(*closed.PullRequestUrl)) {
            QCoro::Task<> showing = ShowInsteadAsync(existing, replace);
            co_await std::move(showing);
        } else {
            QCoro::Task<> opening = OpenInCloneAsync(closed.WorkingTreeRoot, *closed.PullRequestUrl, replace);
            co_await std::move(opening);
        }
        co_return;
    }
    QCoro::Task<> opening = OpenFolderInTabAsync(closed.WorkingTreeRoot, replace, closed.Source);
    co_await std::move(opening);
}

QCoro::Task<> MainWindowViewModel::ShowInsteadAsync(DocumentViewModel* existing, DocumentViewModel* replace)
{
    // Activated first, so that the replaced tab is no longer the active one and can be deleted.
    // Remove answers false if it has already gone, and then it is not disposed again.
    Activate(existing);
    if (replace && replace != existing && Remove(replace))
        co_await DisposeAndDelete(replace);
}

// Goes through the tabs one after another, bringing each with unpublished comments to the front.
// The first that is not settled ends the run with false and leaves the later ones alone; so does
// the end of the window during a wait.
QCoro::Task<bool> MainWindowViewModel::SettleUnpublishedCommentsAsync()
{
    const LifetimeToken alive = Lifetime();
    for (DocumentViewModel* document : DocumentList()) {
        if (!document->HasUnpublishedComments())
            continue;
        Activate(document);
        const bool settled = co_await document->SettleUnpublishedCommentsAsync();
        if (!settled)
            co_return false;
        if (!alive)
            co_return false;
    }
    co_return true;
}

void MainWindowViewModel::ShowDocument()
{
    if (!m_activeDocument)
        return;
    SetIsInboxShown(false);
    SetIsSettingsActive(false);
}

std::optional<QString> MainWindowViewModel::ExecutablePath()
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QCoro::Task<> MainWindowViewModel::DisposeAsync()
{
    if (m_disposed)
        co_return;
    // Set before the first wait, so a second call returns at once, though the first may still be
    // running.
    m_disposed = true;
    // The inbox and the updates are disposed before the documents, which stay in the list and are
    // not deleted here.
    m_inbox->Dispose();
    m_updates->Dispose();
    for (DocumentViewModel* document : DocumentList())
        co_await document->DisposeAsync();
    if (m_suggestionEndpoint)
        co_await m_suggestionEndpoint->DisposeAsync();
}

} // namespace velmor
