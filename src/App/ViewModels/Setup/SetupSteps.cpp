// The wizard's commands: moving between steps, what each step writes when the user
// continues, reading git's merge-tool state and the addresses typed on the accounts step.
#include "App/ViewModels/Setup/SetupViewModel.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Settings/AccountRegistrar.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/Setup/SetupChoice.h"
#include "App/ViewModels/Setup/SetupServiceAccounts.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"

#include <algorithm>
#include <array>

namespace velmor {

namespace {

// Gives none for missing or blank text, so callers treat an empty box like an address that does
// not parse and show the same message.
std::optional<QUrl> TypedAddress(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return AccountRegistrar::Url(*text);
}

} // namespace

QString SetupViewModel::EnterpriseExample()
{
    return QStringLiteral("https://github.example.com/example-org");
}

QString SetupViewModel::ServerExample()
{
    return QStringLiteral("https://example-org.visualstudio.com/DefaultCollection");
}

QString SetupViewModel::EnterpriseMessage()
{
    return QStringLiteral("Enter your GitHub Enterprise server with the owner to list, such as %1.").arg(EnterpriseExample());
}

QString SetupViewModel::ServerMessage()
{
    return QStringLiteral("Enter your Azure DevOps Server collection URL, such as %1.").arg(ServerExample());
}

// --- Commands ---

Command* SetupViewModel::NextCommand()
{
    return CommandOnce(m_nextCommand, [this] {
        // Step 1 is the one step that needs a choice before the user can continue. AnyPicked is
        // asked anew at each check, so a change of the picks has to raise CanExecuteChanged for
        // the button to follow.
        return new AsyncRelayCommand([this](QVariant, std::stop_token) { return NextAsync(); },
                                     [this](const QVariant&) { return !m_isBusy && (m_step != 1 || AnyPicked()); });
    });
}

Command* SetupViewModel::SecondaryCommand()
{
    return CommandOnce(m_secondaryCommand,
                       [this] { return new RelayCommand([this](const QVariant&) { Secondary(); }, [this](const QVariant&) { return !m_isBusy; }); });
}

Command* SetupViewModel::BackCommand()
{
    return CommandOnce(m_backCommand,
                       [this] { return new RelayCommand([this](const QVariant&) { Back(); }, [this](const QVariant&) { return !m_isBusy; }); });
}

Command* SetupViewModel::SkipCommand()
{
    // Has no busy condition, so the wizard can be skipped while a step is being written;
    // m_completing in CompleteAsync stops a second completion.
    return CommandOnce(m_skipCommand, [this] { return new AsyncRelayCommand([this](QVariant, std::stop_token) { return SkipAsync(); }); });
}

Command* SetupViewModel::AddEnterpriseCommand()
{
    return CommandOnce(m_addEnterpriseCommand,
                       [this] { return new AsyncRelayCommand([this](QVariant, std::stop_token) { return AddEnterpriseAsync(); }); });
}

Command* SetupViewModel::AddServerCommand()
{
    return CommandOnce(m_addServerCommand,
                       [this] { return new AsyncRelayCommand([this](QVariant, std::stop_token) { return AddServerAsync(); }); });
}

Command* SetupViewModel::CopyCommandCommand()
{
    return CommandOnce(m_copyCommandCommand,
                       [this] { return new AsyncRelayCommand([this](QVariant, std::stop_token) { return CopyCommandAsync(); }); });
}

void SetupViewModel::SetIsBusy(bool busy)
{
    if (!SetField(m_isBusy, busy, "IsBusy"))
        return;
    // These are the commands whose enabled state reads m_isBusy. Each pointer stays null until its
    // command is first asked for.
    for (Command* command : {m_nextCommand, m_backCommand, m_secondaryCommand}) {
        if (command)
            command->RaiseCanExecuteChanged();
    }
}

// --- Moving between steps ---

void SetupViewModel::SetStep(int step)
{
    // Going to the step already shown changes nothing: its error stays and the quiet search is not
    // started again.
    if (!SetField(m_step, step, "Step"))
        return;
    SetError(std::nullopt);
    Refresh();
    if (step != 3)
        return;
    // FindQuietlyAsync passes over a service that is not shown, so both flags must be set before
    // it starts.
    m_azureDevOpsAccounts->SetIsShown(Choice(AzureDevOpsServicesChoice)->IsChecked());
    m_gitHubAccounts->SetIsShown(Choice(GitHubChoice)->IsChecked());
    // Not awaited, so the step appears at once while the search goes on; FindQuietlyAsync turns
    // failures into the error text itself.
    Detach(FindQuietlyAsync());
}

void SetupViewModel::GoTo(int step)
{
    // A number outside Sequence is ignored, so a caller cannot land on a step this wizard does not
    // have.
    if (std::find(Sequence.begin(), Sequence.end(), step) != Sequence.end())
        SetStep(step);
}

void SetupViewModel::Advance()
{
    const auto current = std::find(Sequence.begin(), Sequence.end(), m_step);
    // The last step and a step missing from Sequence both lead to the last one. If Sequence were
    // 1, 3, 4, then 1 would lead to 3, and 4 would stay at 4. The end check comes first because
    // current + 1 is not valid on the end iterator.
    SetStep(current == Sequence.end() || current + 1 == Sequence.end() ? Sequence.back() : *(current + 1));
}

void SetupViewModel::Back()
{
    const auto current = std::find(Sequence.begin(), Sequence.end(), m_step);
    // Mirrors Advance: the first step and an unknown one both lead to the first, and the begin
    // check keeps current - 1 inside Sequence.
    SetStep(current == Sequence.end() || current == Sequence.begin() ? Sequence.front() : *(current - 1));
}

void SetupViewModel::Secondary()
{
    Advance();
}

void SetupViewModel::Skip()
{
    Detach(SkipAsync());
}

QCoro::Task<> SetupViewModel::SkipAsync()
{
    QCoro::Task<> completing = CompleteAsync(false);
    co_await completing;
}

QCoro::Task<> SetupViewModel::NextAsync()
{
    // The last step writes no choices of its own; it completes the setup, and CompleteAsync guards
    // itself against a second call in place of the busy flag.
    if (m_step == 7) {
        QCoro::Task<> completing = CompleteAsync(true);
        co_await completing;
        co_return;
    }
    const LifetimeToken alive = Lifetime();
    SetIsBusy(true);
    bool moveOn = false;
    try {
        QCoro::Task<bool> applying = ApplyAsync();
        moveOn = co_await applying;
    } catch (...) {
        // An exception that ApplyAsync lets through must still lower the flag, or Next, Back and
        // the secondary button would stay disabled.
        if (alive)
            SetIsBusy(false);
        throw;
    }
    if (!alive)
        co_return;
    SetIsBusy(false);
    // False means the step was not written, so the user stays on it with the error that was set;
    // advancing would clear that error in SetStep.
    if (moveOn)
        Advance();
}

QCoro::Task<> SetupViewModel::CompleteAsync(bool openInbox)
{
    // Skip and the last step both end here, and a double click can too. The flag stays set after
    // success, so Finished is emitted once.
    if (m_completing)
        co_return;
    m_completing = true;
    const LifetimeToken alive = Lifetime();
    // Read before the write and captured by value, so the stored time is when the user finished
    // and the change does not reach back into this model.
    const TimePoint now = m_services.TimeProvider->GetUtcNow();
    QCoro::Task<bool> storing = StoreAsync([now](const AppSettings& settings) {
        AppSettings completed = settings;
        completed.SetupCompletedAt = now;
        return completed;
    });
    const bool stored = co_await storing;
    if (!alive)
        co_return;
    if (!stored) {
        // A failed write opens the way for another try; StoreAsync has already shown why.
        m_completing = false;
        co_return;
    }
    // Set before the signal, so that a handler of Finished reads the right value.
    SetField(m_opensInbox, openInbox, "OpensInbox");
    emit Finished();
}

// --- What each step writes ---

QCoro::Task<bool> SetupViewModel::StoreAsync(SettingsChange change)
{
    const LifetimeToken alive = Lifetime();
    try {
        QCoro::Task<> storing = m_services.Apply(std::move(change));
        co_await storing;
    } catch (const OperationCanceledException&) {
        // Cancellation passes on to the caller and is not shown as an error.
        throw;
    } catch (const VelmorException& failure) {
        if (alive)
            SetError(failure.Message());
        co_return false;
    }
    // True means both that the change was stored and that this model still exists, so callers may
    // use members right after it. False can also follow a successful write whose model has gone.
    co_return alive.IsAlive();
}

QCoro::Task<bool> SetupViewModel::ApplyAsync()
{
    switch (m_step) {
    case 3: {
        std::vector<ProviderAccount> chosen = m_azureDevOpsAccounts->Chosen();
        // Chosen returns copies, so moving out of them leaves the search's own accounts intact.
        // Azure DevOps accounts come first in the list that is stored.
        for (ProviderAccount& account : m_gitHubAccounts->Chosen())
            chosen.push_back(std::move(account));
        // Nothing ticked is a valid answer: the step moves on without a write.
        if (chosen.empty())
            co_return true;
        QCoro::Task<bool> storing = StoreAsync([chosen](const AppSettings& settings) {
            AppSettings added = settings;
            // Each Add works on the result of the one before, so all the chosen accounts end up in
            // one change and one write.
            for (const ProviderAccount& account : chosen)
                added = AccountRegistrar::Add(added, account);
            return added;
        });
        co_return co_await storing;
    }
    case 4: {
        QCoro::Task<bool> applying = ApplyGitAsync();
        co_return co_await applying;
    }
    case 6: {
        QCoro::Task<bool> storing = StoreAsync(
            [send = m_sendCrashReports, share = m_shareUsageStatistics, check = m_checkForUpdates](const AppSettings& settings) {
                AppSettings privacy = settings;
                privacy.SendCrashReports = send;
                privacy.ShareUsageStatistics = share;
                privacy.CheckForUpdates = check;
                return privacy;
            });
        co_return co_await storing;
    }
    // The other steps have nothing to write and count as applied.
    default: co_return true;
    }
}

QCoro::Task<bool> SetupViewModel::ApplyGitAsync()
{
    const LifetimeToken alive = Lifetime();
    // The registration and the command outlive this model if it goes meanwhile.
    const std::shared_ptr<GitToolRegistration> gitTools = m_services.GitTools;
    const CommandOnPath commandOnPath = m_services.CommandOnPath;
    try {
        // Registers when the user wants it, it is not registered yet and there is a command to
        // register. A missing part skips this quietly and still lets the step succeed.
        if (m_useMergetool && !m_mergetoolRegistered && gitTools && gitTools->MergetoolCommand()) {
            QCoro::Task<> registering = gitTools->RegisterMergetoolAsync({});
            co_await registering;
            if (!alive)
                co_return false;
            // Not written again when the step is continued after a later failure.
            m_mergetoolRegistered = true;
            Refresh();
        }
        // Runs after the merge tool, so a failure here leaves that registration in place, and the
        // next try starts with the path alone.
        if (m_addToPath && ShowsPathOption()) {
            QCoro::Task<> adding = commandOnPath.AddAsync({});
            co_await adding;
            if (!alive)
                co_return false;
            RaisePropertyChanged("ShowsPathOption");
        }
    } catch (const OperationCanceledException&) {
        throw;
    } catch (const VelmorException& failure) {
        if (alive)
            SetError(failure.Message());
        co_return false;
    }
    co_return true;
}

QCoro::Task<> SetupViewModel::LoadAsync(std::stop_token token)
{
    if (!m_services.GitTools)
        co_return;
    const LifetimeToken alive = Lifetime();
    const std::shared_ptr<GitToolRegistration> gitTools = m_services.GitTools;
    velmor::MergetoolStatus status;
    try {
        QCoro::Task<velmor::MergetoolStatus> reading = gitTools->ReadMergetoolAsync(token);
        status = co_await reading;
    } catch (const OperationCanceledException&) {
        // A cancelled read leaves the status and the option as they were.
        co_return;
    } catch (...) {
        if (!alive)
            co_return;
        SetMergetoolStatus(QStringLiteral("git could not be run: ") + FailureMessage(std::current_exception()));
        // With git not running the option is switched off, so that ApplyGitAsync does not try to
        // register and hold the user on the step.
        SetUseMergetool(false);
        co_return;
    }
    if (!alive)
        co_return;
    // ApplyGitAsync reads this flag, so a tool git already knows is not registered a second time.
    m_mergetoolRegistered = status.Registered;
    SetMergetoolStatus(status.Sentence);
    Refresh();
}

// --- The accounts step ---

QCoro::Task<> SetupViewModel::FindQuietlyAsync()
{
    const LifetimeToken alive = Lifetime();
    // Azure DevOps first; a named array, since the loop spans awaits.
    const std::array<SetupServiceAccounts*, 2> searches = {m_azureDevOpsAccounts, m_gitHubAccounts};
    try {
        for (SetupServiceAccounts* search : searches) {
            // Asked when the loop reaches the service, so hiding the second one during the first
            // search still leaves it out.
            if (!search->IsShown())
                continue;
            QCoro::Task<> finding = search->FindQuietlyAsync();
            co_await finding;
            if (!alive)
                co_return;
        }
    } catch (const OperationCanceledException&) {
    } catch (...) {
        // FindAsync handles provider failures itself, so one service without a sign-in does not
        // stop the other. What arrives here is some other failure, and it ends the loop.
        if (alive)
            SetError(FailureMessage(std::current_exception()));
    }
}

QCoro::Task<> SetupViewModel::AddEnterpriseAsync()
{
    // A copy, because the user may edit the box while the host is being stored; both writes then
    // work on the same address.
    const std::optional<QString> text = m_enterpriseUrl;
    const std::optional<QUrl> address = TypedAddress(text);
    if (!address) {
        SetError(EnterpriseMessage());
        co_return;
    }
    const LifetimeToken alive = Lifetime();
    const QString host = address->host();
    QCoro::Task<bool> storing = StoreAsync([host](const AppSettings& settings) { return AccountRegistrar::AddEnterpriseHost(settings, host); });
    if (!co_await storing)
        co_return;
    QCoro::Task<> adding = AddServerAsync(text, EnterpriseMessage());
    co_await adding;
    if (alive)
        SetEnterpriseUrl(std::nullopt);
}

QCoro::Task<> SetupViewModel::AddServerAsync()
{
    const LifetimeToken alive = Lifetime();
    QCoro::Task<> adding = AddServerAsync(m_serverUrl, ServerMessage());
    co_await adding;
    if (alive)
        SetServerUrl(std::nullopt);
}

QCoro::Task<> SetupViewModel::AddServerAsync(std::optional<QString> text, QString message)
{
    const std::optional<QUrl> address = TypedAddress(text);
    // An address that does not parse, a missing locator and an address without a match all give
    // none, and so the one message of the calling box.
    const std::optional<ProviderAccount> account =
        address && m_services.Locator ? m_services.Locator->MatchAccount(*address) : std::nullopt;
    if (!account) {
        SetError(message);
        co_return;
    }
    const LifetimeToken alive = Lifetime();
    QCoro::Task<bool> storing = StoreAsync([account](const AppSettings& settings) { return AccountRegistrar::Add(settings, *account); });
    if (!co_await storing)
        co_return;
    // Clears the message of an earlier bad address, now that one has been stored.
    SetError(std::nullopt);
    const QString added = account->Host + QLatin1Char('/') + account->Organization;
    // Collects what was added as host/organisation pairs: after a/x, adding b/y gives "a/x, b/y".
    SetAddedServers(m_addedServers ? *m_addedServers + QStringLiteral(", ") + added : added);
    AnnounceSummary();
}

QCoro::Task<> SetupViewModel::CopyCommandAsync()
{
    // Calling an empty callback would throw, so without one the command does nothing.
    if (!CopyToClipboard)
        co_return;
    QCoro::Task<> copying = CopyToClipboard(m_shownCommand);
    co_await copying;
}

} // namespace velmor
