// Opening pull requests in tabs of their clones, handing agents' deliveries to the tab that
// shows their review, and the instance file that tells agent commands which review that is.
#include "App/ViewModels/MainWindowViewModel.h"

#include "App/Agents/SuggestionEndpoint.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "Foundation/Detach.h"
#include "Git/IGitRepository.h"

#include <QLoggingCategory>
#include <QPointer>

namespace velmor {

namespace {

// Opens pull requests in tabs, routes agents' suggestions to the tab showing their review, and
// publishes the active tab's review key. An address is first looked up among the open tabs;
// otherwise a clone is found or chosen, opened as a document outside the tabs, and used to locate
// the pull request. Only then does the document become a tab, and a failed load takes it out again
// and restores what was shown before. Tabs are held through guarded pointers across waits, since
// the user may close them meanwhile.
Q_LOGGING_CATEGORY(agentsLog, "velmor.agents")

} // namespace

// --- Opening pull requests ---

QCoro::Task<> MainWindowViewModel::OpenPullRequestUrlAsync(QUrl address, std::optional<QString> repositoryUrl, DocumentViewModel* replace)
{
    const LifetimeToken alive = Lifetime();
    const QPointer<DocumentViewModel> replaced(replace);
    // An empty address counts as none, so the fallback texts below are used instead of a blank.
    if (repositoryUrl && repositoryUrl->isEmpty())
        repositoryUrl.reset();
    // Checked first, so a pull request that is already open needs neither a remembered clone nor
    // the folder picker.
    if (DocumentViewModel* existing = FindByUrl(address)) {
        QCoro::Task<> showing = ShowInsteadAsync(existing, replaced);
        co_await std::move(showing);
        co_return;
    }
    std::optional<QString> folder;
    if (repositoryUrl) {
        // Filled by RememberAccount, under the repository's web address.
        if (const QString* known = m_settings.RepositoryPaths.Find(*repositoryUrl))
            folder = *known;
    }
    if (!folder && ChooseFolder) {
        QCoro::Task<std::optional<QString>> choosing =
            ChooseFolder(QStringLiteral("Choose your clone of ") + repositoryUrl.value_or(address.toString()));
        folder = co_await std::move(choosing);
        if (!alive)
            co_return;
        // A dismissed picker counts as no clone.
        if (folder && folder->isEmpty())
            folder.reset();
    }
    if (!folder) {
        ReportOpenError(replaced, QStringLiteral("Open this pull request once from a clone of %1 (velmor pr), and the inbox remembers the clone.")
                                      .arg(repositoryUrl.value_or(QStringLiteral("its repository"))));
        co_return;
    }
    QCoro::Task<> opening = OpenInCloneAsync(*folder, std::move(address), replaced);
    co_await std::move(opening);
}

QCoro::Task<> MainWindowViewModel::OpenInCloneAsync(QString folder, QUrl address, DocumentViewModel* replace)
{
    const QPointer<DocumentViewModel> replaced(replace);
    QCoro::Task<DocumentViewModel*> opening =
        OpenCloneAsync(std::move(folder), ChangeSource::Unstaged(), [this, replaced](const QString& message) { ReportOpenError(replaced, message); });
    DocumentViewModel* document = co_await std::move(opening);
    if (!document)
        co_return;
    // No tab is passed as the requester, so a failure is reported on the replaced tab's start page
    // or in the inbox.
    QCoro::Task<> showing = OpenInTabAsync(document, PullRequestTarget{std::move(address), std::nullopt}, nullptr, replaced);
    co_await std::move(showing);
}

// Takes over the document, which is not a tab yet: on each path where the window and the document
// survive, it ends up as a tab or is disposed of. A requesting tab receives the error message and
// is shown again on failure; a replaced tab gives up its place only if the pull request opens.
QCoro::Task<> MainWindowViewModel::OpenInTabAsync(DocumentViewModel* document, PullRequestTarget target, DocumentViewModel* requesting,
                                                  DocumentViewModel* replace)
{
    const LifetimeToken alive = Lifetime();
    const QPointer<DocumentViewModel> requester(requesting);
    const QPointer<DocumentViewModel> replaced(replace);
    const QPointer<DocumentViewModel> opened(document);
    QCoro::Task<std::optional<LocatedPullRequest>> locating = document->LocateAsync(std::move(target));
    std::optional<LocatedPullRequest> located = co_await std::move(locating);
    if (!alive || !opened)
        co_return;
    // Nothing has been added to the tabs at this point, so there is no tab to take back.
    if (!located) {
        co_await GiveUpOpening(document, requester, replaced);
        co_return;
    }

    // The search by address can miss an open pull request, because the target may carry no address
    // or one written differently. The key of the located pull request settles it.
    const QString key = IReviewStateStore::Key(located->Ref);
    for (DocumentViewModel* tab : DocumentList()) {
        if (tab->PullRequestKey() == key) {
            co_await DisposeAndDelete(document);
            if (alive) {
                QCoro::Task<> showing = ShowInsteadAsync(tab, replaced);
                co_await std::move(showing);
            }
            // Leaves the loop for good, because the tab list may have changed during the waits
            // above.
            co_return;
        }
    }

    // The active tab and the replaced tab's index are noted before the next step changes both; the
    // undo below needs them. The index is -1 when no tab is replaced.
    const QPointer<DocumentViewModel> previous(m_activeDocument);
    const int replacedIndex = replaced ? m_documents->IndexOf(replaced) : -1;
    Activate(Add(document, replaced));
    QCoro::Task<> showing = document->OpenPullRequestAsync(std::move(*located));
    co_await std::move(showing);
    if (!alive || !opened)
        co_return;

    // Only a failure that left no pull request undoes the tab. An error beside a loaded pull
    // request leaves the tab open.
    if (!document->PullRequest() && document->ErrorMessage()) {
        Remove(document);
        // The replaced tab returns to its old place: one that stood at index 2 is put back at 2
        // and activated.
        if (replaced && replacedIndex >= 0) {
            PutBack(replaced, replacedIndex);
            Activate(replaced);
        } else {
            // The requesting tab comes first, then the tab that was active before if it is still
            // open, and otherwise no tab.
            DocumentViewModel* back = requester ? requester.data() : (previous && IsTab(previous) ? previous.data() : nullptr);
            SetActiveDocument(back);
            if (requester)
                SetIsInboxShown(false);
            else
                ShowInbox();
        }
        // Comes after the tabs are restored, so the message lands on a tab that is shown again.
        // The document still exists here, since removing it from the tabs does not delete it.
        co_await GiveUpOpening(document, requester, replaced);
        co_return;
    }
    // Disposed of only now, because until the pull request had loaded the replaced tab might have
    // been needed again.
    if (replaced && !IsTab(replaced))
        co_await DisposeAndDelete(replaced);
}

QCoro::Task<> MainWindowViewModel::GiveUpOpening(DocumentViewModel* document, DocumentViewModel* requesting, DocumentViewModel* replace)
{
    // Read before the document is disposed of at the end.
    const QString message = document->ErrorMessage().value_or(QString());
    if (requesting)
        requesting->SetErrorMessage(message);
    else
        ReportOpenError(replace, message);
    co_await DisposeAndDelete(document);
}

QCoro::Task<> MainWindowViewModel::OpenPullRequestInTabAsync(DocumentViewModel* requesting, PullRequestTarget target)
{
    if (target.Url) {
        if (DocumentViewModel* existing = FindByUrl(*target.Url)) {
            Activate(existing);
            co_return;
        }
    }
    // The new tab opens the requesting tab's clone a second time, so without a repository there is
    // nothing to open.
    if (!requesting->Repository())
        co_return;
    const QPointer<DocumentViewModel> requester(requesting);
    QCoro::Task<DocumentViewModel*> opening =
        OpenCloneAsync(requesting->Repository()->WorkingTree(), ChangeSource::Unstaged(), [requester](const QString& message) {
            if (requester)
                requester->SetErrorMessage(message);
        });
    DocumentViewModel* document = co_await std::move(opening);
    if (!document)
        co_return;
    // Nothing is replaced: the requesting tab stays open beside the new one and gets the message
    // if locating or loading fails. If it was closed meanwhile, the inbox gets it.
    QCoro::Task<> showing = OpenInTabAsync(document, std::move(target), requester, nullptr);
    co_await std::move(showing);
}

DocumentViewModel* MainWindowViewModel::FindByUrl(const QUrl& address) const
{
    for (DocumentViewModel* document : DocumentList()) {
        // The addresses must be equal as a whole; one with an extra trailing slash is not found
        // here but is caught later by the key in OpenInTabAsync.
        if (const PullRequestViewModel* pullRequest = document->PullRequest();
            pullRequest && pullRequest->Session().PullRequest().WebUrl == address)
            return document;
    }
    return nullptr;
}

// --- Agent deliveries ---

SuggestionDeliveryReply MainWindowViewModel::OnSuggestionsDelivered(const SuggestionDelivery& delivery)
{
    // Every tab is considered, not just the active one, so a delivery also reaches a review in the
    // background. The first tab with the key answers for the window.
    for (DocumentViewModel* document : DocumentList()) {
        if (document->ReviewKey() == delivery.ReviewKey)
            return document->TakeSuggestions(delivery);
    }
    return SuggestionDeliveryReply::NotShown();
}

void MainWindowViewModel::StartSuggestionEndpoint()
{
    if (!m_suggestionEndpoint)
        return;
    const QPointer<MainWindowViewModel> self(this);
    try {
        // The handler holds a guarded pointer and answers that the review is not shown once the
        // window is gone.
        m_suggestionEndpoint->Start(this, [self](const SuggestionDelivery& delivery) {
            return self ? self->OnSuggestionsDelivered(delivery) : SuggestionDeliveryReply::NotShown();
        });
    } catch (...) {
        // The window works on without deliveries; `suggest` then stores them for the next opening.
        qCWarning(agentsLog, "The window cannot take review agents' suggestions: %s", qUtf8Printable(FailureMessage(std::current_exception())));
        return;
    }
    // Must follow a successful start, because the endpoint writes nothing before it; a key set
    // earlier would not reach the file.
    WriteInstanceFile();
}

// --- The instance file ---

void MainWindowViewModel::WriteInstanceFile()
{
    // The endpoint writes nothing before it started or after it was disposed.
    if (m_suggestionEndpoint)
        m_suggestionEndpoint->SetReviewKey(m_activeDocument ? m_activeDocument->ReviewKey() : std::nullopt);
}

} // namespace velmor
