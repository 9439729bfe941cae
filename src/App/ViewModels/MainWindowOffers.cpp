// The main window's settings changes, the crash-report offer and the first-run setup.
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/ViewModels/UpdatesViewModel.h"

#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/InboxViewModel.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "Diagnostics/ICrashReports.h"
#include "Diagnostics/MakerServer.h"
#include "App/Ui/RelayCommand.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TimeProvider.h"
#include "Review/EnterpriseHosts.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPointer>

namespace velmor {

namespace {

// Applies settings changes to the running window, decides what becomes of pending crash reports,
// and builds and closes the first-run setup. A change is stored first and then passed on to the
// tabs, the theme, the font size and the inbox. The setup reaches this same path through a
// callback, and closing it stores its completion time the same way. The coroutines take a lifetime
// token before waiting and check it before touching members again, because the window may be
// destroyed while they are suspended.
Q_LOGGING_CATEGORY(offersLog, "velmor.settings")

} // namespace

// --- Settings changes ---

QCoro::Task<> MainWindowViewModel::ApplySettingsAsync(SettingsChange change)
{
    const LifetimeToken alive = Lifetime();
    // Copied before the change is stored, because the comparisons below need the old values and
    // m_settings holds the new ones afterwards.
    const AppSettings before = m_settings;
    QCoro::Task<> storing = StoreSettingsAsync(std::move(change));
    co_await std::move(storing);
    if (!alive)
        co_return;
    const AppSettings settings = m_settings;
    // The hosts are set before the refresh at the end is started, so a refresh caused by a changed
    // host list runs with the new list.
    if (m_enterpriseHosts)
        m_enterpriseHosts->Set(settings.GitHubEnterpriseHosts);
    for (DocumentViewModel* document : DocumentList())
        document->ApplySettings(settings);
    SetField(m_theme, settings.Theme, "Theme");
    SetCodeFontSize(settings.CodeFontSize);
    // Only a changed interval restarts the polling. A change of the theme alone, for example,
    // neither restarts it nor refreshes the inbox.
    if (settings.InboxRefreshMinutes != before.InboxRefreshMinutes)
        m_inbox->StartPolling(m_uiContext);
    // Detached, so whoever awaits the settings change does not also wait for the inbox to load.
    if (settings.Accounts != before.Accounts || settings.GitHubEnterpriseHosts != before.GitHubEnterpriseHosts)
        Detach(m_inbox->RefreshAsync(false));
}

// --- Crash reports ---

QCoro::Task<> MainWindowViewModel::OfferCrashReportsAsync(std::stop_token token)
{
    if (!m_crashReports)
        co_return;
    const int pending = static_cast<int>(m_crashReports->Pending().size());
    if (pending == 0)
        co_return;

    const LifetimeToken alive = Lifetime();
    std::optional<CrashReportsChoice> choice;
    // The stored answer has three states: true sends, false discards, and unset asks the user. If
    // it is unset and no prompt is connected, the choice stays empty and the reports are left
    // alone.
    if (m_settings.SendCrashReports) {
        choice = *m_settings.SendCrashReports ? CrashReportsChoice::Send : CrashReportsChoice::DontSend;
    } else if (AskToSendCrashReports) {
        QCoro::Task<std::optional<CrashReportsChoice>> asking = AskToSendCrashReports(pending);
        choice = co_await std::move(asking);
        if (!alive)
            co_return;
    }
    // Reports nobody decided about wait for the next start.
    if (!choice)
        co_return;

    // AlwaysSend stores the decision and then falls through to Send, so the reports already
    // pending go out in the same run.
    switch (*choice) {
    case CrashReportsChoice::AlwaysSend: {
        // Stored before sending; the updates page's switch then finds the decision stored
        // and only shows it.
        QCoro::Task<> deciding = UpdateSettings([](AppSettings settings) {
            settings.SendCrashReports = true;
            return settings;
        });
        co_await std::move(deciding);
        if (!alive)
            co_return;
        m_updates->SetSendCrashReports(true);
        [[fallthrough]];
    }
    case CrashReportsChoice::Send:
        try {
            QCoro::Task<int> sending = m_crashReports->SendPendingAsync(token);
            co_await std::move(sending);
        } catch (const OperationCanceledException&) {
        } catch (...) {
            // What was not sent stays stored and is offered again at the next start.
            qCWarning(offersLog, "The crash reports could not be sent: %s", qUtf8Printable(FailureMessage(std::current_exception())));
        }
        break;
    case CrashReportsChoice::DontSend:
        m_crashReports->DiscardPending();
        break;
    }
}

// --- First-run setup ---

bool MainWindowViewModel::OffersSetup() const
{
    // All three conditions must hold: the launch allows the offer, no completion time is stored,
    // and there is no account. Someone who already has an account is therefore not asked, even if
    // setup was never completed.
    return m_launchOptions.OfferSetup && !m_settings.SetupCompletedAt && m_settings.Accounts.isEmpty();
}

SetupViewModel* MainWindowViewModel::CreateSetup(QObject* parent, std::optional<QString> executable)
{
    // The callbacks hold a guarded pointer because the setup model belongs to the given parent,
    // not necessarily to this window, and may outlive it.
    const QPointer<MainWindowViewModel> self(this);
    SetupServices services;
    services.Settings = [self] { return self ? self->Settings() : AppSettings::Default(); };
    services.Apply = [self](SettingsChange change) -> QCoro::Task<> {
        // A change that can no longer be applied ends as canceled, so the awaiting setup does not
        // take it for stored.
        if (!self)
            throw OperationCanceledException();
        QCoro::Task<> applying = self->ApplySettingsAsync(std::move(change));
        co_await std::move(applying);
    };
    services.Locator = m_locator;
    services.Directories = m_accountDirectories;
    services.GitTools = std::make_shared<GitToolRegistration>(m_gitConfig, executable);
    services.CommandOnPath = CommandOnPath::ForThisComputer(executable);
    services.HomeDirectory = QDir::homePath();
    // An unset PATH is passed as no value, while a PATH that is set but empty is passed as an
    // empty string.
    services.PathVariable = qEnvironmentVariableIsSet("PATH") ? std::optional<QString>(qEnvironmentVariable("PATH")) : std::nullopt;
    services.Velmor = executable.value_or(QStringLiteral("velmor"));
    services.Version = m_build.Version.ToString();
    services.TimeProvider = m_timeProvider;
    // The update client does not say where it asks: a copy given one asks the build's
    // server, a copy without one has nowhere to look.
    services.UpdateServer = m_hasUpdateServer ? std::optional<QUrl>(MakerServer::DefaultUrl()) : std::nullopt;
    return new SetupViewModel(std::move(services), m_uiContext, parent);
}

void MainWindowViewModel::OnSetupClosed(bool showInbox)
{
    if (!m_settings.SetupCompletedAt) {
        const TimePoint now = m_timeProvider->GetUtcNow();
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the coroutine frame. Captures would be destroyed with the temporary lambda at the end of
        // this statement, while the coroutine may still be suspended.
        Detach([](MainWindowViewModel* window, TimePoint completed) -> QCoro::Task<> {
            try {
                QCoro::Task<> applying = window->ApplySettingsAsync([completed](AppSettings settings) {
                    // Another window may have finished its own setup meanwhile.
                    if (!settings.SetupCompletedAt)
                        settings.SetupCompletedAt = completed;
                    return settings;
                });
                co_await std::move(applying);
            } catch (const OperationCanceledException&) {
            } catch (...) {
                qCWarning(offersLog, "The settings could not be saved: %s", qUtf8Printable(FailureMessage(std::current_exception())));
            }
        }(this, now));
    }
    if (showInbox)
        ShowInbox();
}

void MainWindowViewModel::ShowInbox()
{
    SetIsInboxShown(true);
    SetIsSettingsActive(false);
    m_inbox->Rebuild();
    // A load already under way is left to finish instead of starting a second one beside it.
    if (!m_inbox->IsLoading())
        Detach(m_inbox->RefreshAsync(false));
}

Command* MainWindowViewModel::ShowInboxCommand()
{
    return CommandOnce(m_showInboxCommand, [this] { return new RelayCommand([this](const QVariant&) { ShowInbox(); }); });
}

} // namespace velmor
