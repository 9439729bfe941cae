/*
 * Builds the wizard's lists of choices, step markers, agents and summary rows in the constructor,
 * then derives the texts of each step from the step number, the settings and those rows. The texts
 * are computed on every read, so Refresh has to announce them by name whenever something they
 * depend on has changed. Choice rows and agent rows reach Refresh through their change signals,
 * while the privacy switches renew only the summary. Refresh walks all four lists, directly or
 * through the helpers it calls, so they must exist before it first runs.
 */
#include "App/ViewModels/Setup/SetupViewModel.h"

#include "App/Agents/SkillInstaller.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/IUiContext.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/Setup/SetupAgent.h"
#include "App/ViewModels/Setup/SetupChoice.h"
#include "App/ViewModels/Setup/SetupFact.h"
#include "App/ViewModels/Setup/SetupServiceAccounts.h"
#include "App/ViewModels/Setup/SetupStepItem.h"
#include "App/ViewModels/Setup/SetupSummaryRow.h"
#include "Foundation/Detach.h"
#include "Foundation/ThreadPoolRun.h"
#include "Review/IAccountDirectory.h"

#include <QFileInfo>

#include <algorithm>
#include <QThread>

namespace velmor {

namespace {

// Shared by the choice on step 1 and the accounts panel on step 3, so both show the same name.
const QString GitHubName = QStringLiteral("GitHub");
const QString AzureDevOpsServicesName = QStringLiteral("Azure DevOps Services");

// Writes the skill on the thread pool; its arguments are the coroutine's own copies.
QCoro::Task<> InstallSkillAsync(QString agent, QString home, QString command, QString version)
{
    // Captures by value, so the work on the pool thread holds its own strings and doesn't reach
    // into the coroutine.
    auto install = [agent, home, command, version] { SkillInstaller::Install(agent, home, command, version); };
    QCoro::Task<> installing = RunOnThreadPoolAsync(std::move(install), {});
    co_await installing;
}

} // namespace

// The order matters: lists and account panels first, then the stored settings, then the agents,
// and Refresh last.
SetupViewModel::SetupViewModel(SetupServices services, IUiContext* uiContext, QObject* parent)
    : ObservableObject(parent)
    , m_services(std::move(services))
    , m_uiContext(uiContext)
{
    BuildChoices();
    // Directory returns null when no provider with this id was supplied, and the panel is then
    // made with that null.
    m_azureDevOpsAccounts = new SetupServiceAccounts(
        AzureDevOpsServicesName, Directory(QStringLiteral("azure-devops")),
        QStringLiteral("Your organizations are found with your Microsoft sign-in."),
        QStringLiteral("Sign in with the Microsoft account you use for Azure DevOps."), this);
    m_azureDevOpsAccounts->SetLogo(SetupLogo::AzureDevOps);
    m_gitHubAccounts = new SetupServiceAccounts(
        GitHubName, Directory(QStringLiteral("github")), QStringLiteral("Found through Git Credential Manager or the GitHub CLI."),
        QStringLiteral("No GitHub sign-in was found. Clone a repository with Git Credential Manager, or run gh auth login, then sign in."),
        this);
    m_gitHubAccounts->SetLogo(SetupLogo::GitHub);
    BuildSteps();

    // The fields are assigned directly because the setters call AnnounceSummary, which reads
    // m_agents, and that list is still null here.
    const AppSettings settings = m_services.Settings();
    // Crash reporting may have no stored value yet; that counts as off.
    m_sendCrashReports = settings.SendCrashReports.value_or(false);
    m_shareUsageStatistics = settings.ShareUsageStatistics;
    m_checkForUpdates = settings.CheckForUpdates;
    // Preselects adding to the PATH exactly when the option is shown, so a hidden option starts as
    // off.
    m_addToPath = ShowsPathOption();

    m_agents = new ObjectListModel(this);
    m_agents->Append(Agent(QStringLiteral("claude"), QStringLiteral("Claude Code")));
    m_agents->Append(Agent(QStringLiteral("codex"), QStringLiteral("Codex CLI")));
    // Fills the markers' notes and the summary values, which are empty until now.
    Refresh();
}

SetupViewModel::~SetupViewModel() = default;

// Adds the choices in the order of ChoiceIndex. GitHubEnterprise and AzureDevOpsServer look their
// rows up by that index, so moving an add call without changing the enum makes them return the
// wrong row.
void SetupViewModel::BuildChoices()
{
    m_choices = new ObjectListModel(this);
    const auto add = [this](QString name, QString description, SetupLogo logo, bool checked, std::optional<QString> glyph = std::nullopt,
                            std::optional<QString> glyphColor = std::nullopt) {
        auto* choice = new SetupChoice(std::move(name), std::move(description), logo, checked, std::move(glyph), std::move(glyphColor));
        m_choices->Append(choice);
        // Connected after the row is built with its initial tick, so only later changes lead to a
        // Refresh. A tick affects the note of step 1 and the hint to pick something.
        connect(choice, &ObservableObject::PropertyChanged, this, [this] { Refresh(); });
    };
    add(GitHubName, QStringLiteral("Public and private repositories on github.com"), SetupLogo::GitHub, true);
    add(QStringLiteral("GitHub Enterprise"), QStringLiteral("Server or ghe.com"), SetupLogo::GitHub, false);
    add(AzureDevOpsServicesName, QStringLiteral("dev.azure.com"), SetupLogo::AzureDevOps, true);
    add(QStringLiteral("Azure DevOps Server"), QStringLiteral("On-premises"), SetupLogo::AzureDevOps, false);
    // Has no logo, so it passes a glyph and its color instead.
    add(QStringLiteral("Local git"), QStringLiteral("Branches, staged changes and mergetool"), SetupLogo::None, true,
        QStringLiteral("›_"), QStringLiteral("#3B3B3B"));
}

// Makes the markers and the summary rows, which share one callback into GoTo. Step 7 gets no
// marker because it is the summary itself, and step 1 gets no summary row.
void SetupViewModel::BuildSteps()
{
    const auto go = [this](int step) { GoTo(step); };
    m_stepItems = new ObjectListModel(this);
    const std::pair<const char*, int> markers[] = {{"Where you review", 1}, {"Accounts", 3}, {"Git", 4}, {"AI reviewer", 5}, {"Privacy", 6}};
    // The number shown differs from the step, because there is no step 2: Git is step 4 but gets
    // number 3.
    int number = 0;
    for (const auto& [label, step] : markers) {
        ++number;
        // The flag is true for numbers 1 to 4 and false for Privacy, the fifth and last; adding a
        // marker means adjusting the 5.
        m_stepItems->Append(new SetupStepItem(QString::fromUtf8(label), step, number, number < 5, go));
    }
    m_summary = new ObjectListModel(this);
    const std::pair<const char*, int> rows[] = {{"Accounts", 3}, {"Git", 4}, {"AI reviewer", 5}, {"Privacy", 6}};
    for (const auto& [name, step] : rows)
        m_summary->Append(new SetupSummaryRow(QString::fromUtf8(name), step, go));
}

// Looks up once whether the agent is present and its skill installed, and gives the row two
// callbacks: one installs the skill, the other puts the matching command into ShownCommand.
SetupAgent* SetupViewModel::Agent(const QString& id, const QString& name)
{
    const QString home = m_services.HomeDirectory;
    const bool present = SkillInstaller::IsAgentPresent(id, home, m_services.PathVariable);
    // Only the existence of the skill's file counts, not its content or version.
    const bool installed = QFileInfo::exists(SkillInstaller::PathFor(id, home));
    // Captures copies and not this, so an installation under way doesn't depend on the view model.
    auto install = [home, command = m_services.Velmor, version = m_services.Version](QString agent) {
        return InstallSkillAsync(std::move(agent), home, command, version);
    };
    auto showCommand = [this](const QString& agent) { SetShownCommand(QStringLiteral("velmor skill install --agent ") + agent); };
    auto* row = new SetupAgent(id, name, present, installed, std::move(install), std::move(showCommand));
    connect(row, &ObservableObject::PropertyChanged, this, [this](const QString& property) {
        // Other changes of the row don't affect any text derived here, so they cause no Refresh.
        if (property == QLatin1String("IsInstalled"))
            Refresh();
    });
    return row;
}

std::shared_ptr<IAccountDirectory> SetupViewModel::Directory(const QString& providerId) const
{
    for (const std::shared_ptr<IAccountDirectory>& directory : m_services.Directories) {
        // Empty entries are passed over, and the first directory with the id wins.
        if (directory && directory->ProviderId() == providerId)
            return directory;
    }
    return nullptr;
}

// --- Texts of the steps ---

QString SetupViewModel::Kicker() const
{
    if (m_step == 7)
        return QStringLiteral("Setup complete");
    // Counts by place in Sequence, not by step number, and leaves the summary out of the total.
    // Step 5 is at index 3, so it reads "Step 4 of 5 · optional".
    const auto position = std::find(Sequence.begin(), Sequence.end(), m_step) - Sequence.begin() + 1;
    QString kicker = QStringLiteral("Step %1 of %2").arg(position).arg(Sequence.size() - 1);
    if (m_step == 5)
        kicker += QStringLiteral(" · optional");
    return kicker;
}

QString SetupViewModel::Title() const
{
    // The default branch serves step 7; a step added to Sequence needs its own case here and in
    // Subtitle, or it gets the summary's texts.
    switch (m_step) {
    case 1: return QStringLiteral("Where do you review pull requests?");
    case 3: return QStringLiteral("Connect your accounts");
    case 4: return QStringLiteral("Use Velmor with git");
    case 5: return QStringLiteral("Bring your own AI reviewer");
    case 6: return QStringLiteral("Help improve Velmor?");
    default: return QStringLiteral("You're ready to review");
    }
}

QString SetupViewModel::Subtitle() const
{
    switch (m_step) {
    case 1: return QStringLiteral("Pick everything you use. Your picks decide which accounts to connect next.");
    case 3: return QStringLiteral("Your inbox fills with pull requests from these accounts.");
    case 4: return QStringLiteral("Make Velmor the tool git opens when you merge, and reach it from any terminal.");
    case 5:
        return QStringLiteral("Velmor doesn't run AI itself. Your agent reviews the pull request with its own tools, and its "
                              "suggestions appear on the diff for you to post, edit or dismiss.");
    case 6:
        return QStringLiteral("Crash reports and usage statistics are off unless you turn them on. You can change this any time "
                              "in Settings.");
    default: return QStringLiteral("Here's what was set up. You can change any of it in Settings.");
    }
}

std::optional<QString> SetupViewModel::FootNote() const
{
    if (m_step == 7)
        return QStringLiteral("You can run setup again from Settings, under About.");
    return std::nullopt;
}

QString SetupViewModel::PrimaryLabel() const
{
    if (m_step == 6)
        return QStringLiteral("Finish");
    return m_step == 7 ? QStringLiteral("Open inbox") : QStringLiteral("Continue");
}

// HasSecondary is true exactly when this returns a label, so returning none also hides the button.
std::optional<QString> SetupViewModel::SecondaryLabel() const
{
    if (m_step == 3)
        return QStringLiteral("I'll do this later");
    // The offer to skip goes away once a skill is installed; the agent row's signal triggers the
    // Refresh that announces it.
    if (m_step == 5 && InstalledAgentNames().isEmpty())
        return QStringLiteral("Skip for now");
    return std::nullopt;
}

bool SetupViewModel::AnyPicked() const
{
    for (QObject* row : m_choices->Rows()) {
        // The cast relies on BuildChoices putting nothing but SetupChoice rows into this list.
        if (static_cast<SetupChoice*>(row)->IsChecked())
            return true;
    }
    return false;
}

std::optional<QString> SetupViewModel::PickInfoTitle() const
{
    // Title and text of the hint depend on the same test, so they appear and vanish together.
    return AnyPicked() ? std::nullopt : std::optional<QString>(QStringLiteral("Pick at least one"));
}

std::optional<QString> SetupViewModel::PickInfoText() const
{
    if (AnyPicked())
        return std::nullopt;
    return QStringLiteral("Choose where your pull requests live, or Local git if you only diff and merge locally.");
}

SetupChoice* SetupViewModel::Choice(int index) const
{
    return m_choices->At<SetupChoice>(index);
}

SetupChoice* SetupViewModel::GitHubEnterprise() const
{
    return Choice(GitHubEnterpriseChoice);
}

SetupChoice* SetupViewModel::AzureDevOpsServer() const
{
    return Choice(AzureDevOpsServerChoice);
}

bool SetupViewModel::ShowsPathOption() const
{
    // Offered only when the command isn't on the PATH yet and can be added. Evaluated on each
    // read, so Refresh announces it again after a change.
    return !m_services.CommandOnPath.IsOnPath() && m_services.CommandOnPath.CanAdd();
}

QString SetupViewModel::PathDescription() const
{
    return m_services.CommandOnPath.Description();
}

QString SetupViewModel::GitConfigPreview() const
{
    // GitTools may be null, which is treated like having no configuration to write.
    const std::optional<QString> config = m_services.GitTools ? m_services.GitTools->MergetoolConfig() : std::nullopt;
    // Shows the lines only if the switch is on, the tool isn't registered yet and there is a
    // configuration. GitConfigLabel must use the same three conditions, or label and preview would
    // contradict each other.
    if (m_useMergetool && !m_mergetoolRegistered && config)
        return *config;
    return QStringLiteral("# Nothing will be written to your .gitconfig");
}

QString SetupViewModel::GitConfigLabel() const
{
    // Tests whether a configuration exists, not whether its text is empty, as GitConfigPreview
    // does.
    const bool writes = m_services.GitTools && m_services.GitTools->MergetoolConfig();
    if (m_useMergetool && !m_mergetoolRegistered && writes)
        return QStringLiteral("Added to your global .gitconfig");
    return QStringLiteral("Your .gitconfig stays as it is");
}

QVariantList SetupViewModel::HowItWorks() const
{
    return {QVariant::fromValue(SetupFact{QStringLiteral("1"), QStringLiteral("Ask your agent to review a pull request.")}),
            QVariant::fromValue(SetupFact{QStringLiteral("2"),
                                          QStringLiteral("It reads the diff with the velmor command and writes suggestions back.")}),
            QVariant::fromValue(SetupFact{
                QStringLiteral("3"), QStringLiteral("They appear on the diff under the agent's name. Only you see them until you post one.")})};
}

QStringList SetupViewModel::NeverSent() const
{
    return {QStringLiteral("Source code"), QStringLiteral("Diffs"), QStringLiteral("Pull request titles and comments"),
            QStringLiteral("Tokens and passwords")};
}

QString SetupViewModel::UpdateCheckDescription() const
{
    // An address without a host counts as no server, since the sentence below needs a host name to
    // show.
    if (!m_services.UpdateServer || m_services.UpdateServer->host().isEmpty())
        return QStringLiteral("This copy of Velmor has nowhere to look for updates.");
    return QStringLiteral("Once a day, Velmor asks %1 whether a newer version is out.").arg(m_services.UpdateServer->host());
}

void SetupViewModel::SetSendCrashReports(bool send)
{
    // SetField reports whether the value changed, so setting the same value again leaves the
    // summary alone. The marker's note for step 6 is renewed by Refresh, not here.
    if (SetField(m_sendCrashReports, send, "SendCrashReports"))
        AnnounceSummary();
}

void SetupViewModel::SetShareUsageStatistics(bool share)
{
    if (SetField(m_shareUsageStatistics, share, "ShareUsageStatistics"))
        AnnounceSummary();
}

void SetupViewModel::SetCheckForUpdates(bool check)
{
    // The summary's privacy row also mentions the update check, so it has to be renewed too.
    if (SetField(m_checkForUpdates, check, "CheckForUpdates"))
        AnnounceSummary();
}

QStringList SetupViewModel::InstalledAgentNames() const
{
    // Names come in the order the agents were added; the list is empty when no skill is installed.
    QStringList names;
    for (QObject* row : m_agents->Rows()) {
        const auto* agent = static_cast<SetupAgent*>(row);
        if (agent->IsInstalled())
            names.append(agent->Name());
    }
    return names;
}

// --- Notes, summary and Refresh ---

std::optional<QString> SetupViewModel::NoteOf(int step) const
{
    // Gives the short note under a step's marker, worked out anew on each call. SummaryValue gives
    // the longer wording for the last page.
    switch (step) {
    case 1: {
        QStringList names;
        for (QObject* row : m_choices->Rows()) {
            if (const auto* choice = static_cast<SetupChoice*>(row); choice->IsChecked())
                names.append(choice->Name());
        }
        // With nothing picked this is an empty text, not a missing one.
        return names.join(QStringLiteral(", "));
    }
    case 3: {
        // Asks for the settings again instead of keeping the constructor's copy, so accounts added
        // during the wizard are counted.
        const qsizetype count = m_services.Settings().Accounts.size();
        return count == 0 ? QStringLiteral("None connected") : QStringLiteral("%1 connected").arg(count);
    }
    case 4: return m_mergetoolRegistered ? QStringLiteral("mergetool") : QStringLiteral("Not changed");
    case 5: return InstalledAgentNames().isEmpty() ? QStringLiteral("Skipped") : QStringLiteral("Skill installed");
    // The update check isn't counted as sharing, so with only that switched on the note stays
    // "Nothing shared".
    case 6: return m_sendCrashReports || m_shareUsageStatistics ? QStringLiteral("Sharing on") : QStringLiteral("Nothing shared");
    default: return std::nullopt;
    }
}

QString SetupViewModel::SummaryValue(int step) const
{
    // Called for the steps in the rows of BuildSteps: 3, 4, 5 and 6. Privacy is handled by the
    // default branch, so a row for a new step needs a case of its own.
    switch (step) {
    case 3: {
        QStringList organizations;
        for (const ProviderAccount& account : m_services.Settings().Accounts)
            organizations.append(account.Organization);
        return organizations.isEmpty() ? QStringLiteral("None connected yet") : organizations.join(QStringLiteral(" · "));
    }
    case 4: return m_mergetoolRegistered ? QStringLiteral("mergetool") : QStringLiteral("Nothing changed");
    case 5: {
        const QStringList names = InstalledAgentNames();
        // With both agents installed this reads "Claude Code and Codex CLI skill installed".
        return names.isEmpty() ? QStringLiteral("Skipped") : names.join(QStringLiteral(" and ")) + QStringLiteral(" skill installed");
    }
    default: {
        QString sharing;
        if (m_sendCrashReports && m_shareUsageStatistics)
            sharing = QStringLiteral("Crash reports and usage statistics on");
        else if (m_sendCrashReports)
            sharing = QStringLiteral("Crash reports on");
        else if (m_shareUsageStatistics)
            sharing = QStringLiteral("Usage statistics on");
        else
            sharing = QStringLiteral("Nothing shared");
        // With crash reports and the update check on, the row reads "Crash reports on · update
        // check on".
        return m_checkForUpdates ? sharing + QStringLiteral(" · update check on") : sharing;
    }
    }
}

void SetupViewModel::AnnounceSummary()
{
    // The rows stay the same objects and only their values change, each chosen by the row's own
    // step.
    for (QObject* row : m_summary->Rows()) {
        auto* summaryRow = static_cast<SetupSummaryRow*>(row);
        summaryRow->SetValue(SummaryValue(summaryRow->Step()));
    }
    // The list pointer doesn't change, so bindings to Summary are told explicitly.
    RaisePropertyChanged("Summary");
}

void SetupViewModel::Refresh()
{
    // Rows and signals belong to this object's thread, so a call from another thread only queues a
    // new Refresh and returns.
    if (QThread::currentThread() != thread()) {
        // The queued call may run after the view model is gone, so it tests this token before
        // touching any member.
        const LifetimeToken alive = Lifetime();
        auto refresh = [this, alive] {
            if (alive)
                Refresh();
        };
        if (m_uiContext)
            m_uiContext->Post(std::move(refresh));
        else
            QMetaObject::invokeMethod(this, std::move(refresh), Qt::QueuedConnection);
        return;
    }
    for (QObject* row : m_stepItems->Rows()) {
        auto* marker = static_cast<SetupStepItem*>(row);
        // False for the five markers BuildSteps makes, since Sequence holds all their steps;
        // taking a step out of Sequence would mark it as skipped.
        const bool skipped = std::find(Sequence.begin(), Sequence.end(), marker->Step()) == Sequence.end();
        marker->Update(m_step, skipped, NoteOf(marker->Step()));
    }
    // These names must match the Q_PROPERTY names. A new property computed from the step or the
    // choices has to be added, or its bindings keep the old value.
    for (const char* name : {"IsWhere", "IsAccounts", "IsGit", "IsAgents", "IsPrivacy", "IsSummary", "Kicker", "Title", "Subtitle",
                             "AnyPicked", "PickInfoTitle", "PickInfoText", "HasBack", "HasPrimary", "PrimaryLabel", "HasSecondary",
                             "SecondaryLabel", "FootNote"})
        RaisePropertyChanged(name);
    AnnounceSummary();
    // These depend on git's state and the PATH rather than on the step.
    for (const char* name : {"GitConfigPreview", "GitConfigLabel", "ShowsPathOption"})
        RaisePropertyChanged(name);
    // The command is null until it is first asked for, which is the case when the constructor
    // calls Refresh.
    if (m_nextCommand)
        m_nextCommand->RaiseCanExecuteChanged();
}

// --- Bound values ---

QVariant SetupViewModel::FootNoteValue() const
{
    // The accessors from here on turn optional texts into QVariant, the type their Q_PROPERTY
    // declarations use; C++ callers can use the optional versions.
    return OptionalText(FootNote());
}

QVariant SetupViewModel::SecondaryLabelValue() const
{
    return OptionalText(SecondaryLabel());
}

QVariant SetupViewModel::ErrorValue() const
{
    return OptionalText(m_error);
}

QVariant SetupViewModel::PickInfoTitleValue() const
{
    return OptionalText(PickInfoTitle());
}

QVariant SetupViewModel::PickInfoTextValue() const
{
    return OptionalText(PickInfoText());
}

QVariant SetupViewModel::EnterpriseUrlValue() const
{
    return OptionalText(m_enterpriseUrl);
}

void SetupViewModel::SetEnterpriseUrlValue(const QVariant& url)
{
    // Goes through the typed setter, so an edit from the view is compared and announced like one
    // made in C++.
    SetEnterpriseUrl(OptionalTextOf(url));
}

QVariant SetupViewModel::ServerUrlValue() const
{
    return OptionalText(m_serverUrl);
}

void SetupViewModel::SetServerUrlValue(const QVariant& url)
{
    SetServerUrl(OptionalTextOf(url));
}

QVariant SetupViewModel::AddedServersValue() const
{
    return OptionalText(m_addedServers);
}

void SetupViewModel::SetAddedServersValue(const QVariant& servers)
{
    SetAddedServers(OptionalTextOf(servers));
}

} // namespace velmor
