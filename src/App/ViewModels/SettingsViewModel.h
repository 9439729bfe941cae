#pragma once

#include "App/Services/System/GitToolRegistration.h"
#include "App/Settings/ISettingsStore.h"
#include "App/Settings/PlatformStyle.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/RefreshOption.h"
#include "App/ViewModels/SettingsPage.h"
#include "App/ViewModels/ShortcutRow.h"

#include <QCoroTask>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmor {

class AccountItemViewModel;
class Command;
class IAccountSession;
class IGitConfig;
class ObjectListModel;
class PullRequestLocator;

// The settings screen: one page at a time, found by navigation or a typed word, and every
// setting saved the moment its control changes. Each setter hands the window a change that
// replaces only its own member of the stored settings, so what another window or a command
// wrote meanwhile stays; refilling the values from the settings (Reload) saves nothing.
// Besides the plain settings it keeps the accounts (add by address, projects, sign-out),
// the GitHub Enterprise hosts and git's merge-tool registration, and lists the shortcuts.
// UI thread only.
class SettingsViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_MOC_INCLUDE("App/Ui/ObjectListModel.h")
    // Pages.
    Q_PROPERTY(velmor::SettingsPage Page READ Page WRITE SetPage NOTIFY PropertyChanged)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex NOTIFY PropertyChanged)
    Q_PROPERTY(QString PageTitle READ PageTitle NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsGeneral READ IsGeneral NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsAccounts READ IsAccounts NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsAppearance READ IsAppearance NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsDiffAndMerge READ IsDiffAndMerge NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsGitIntegration READ IsGitIntegration NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsKeyboard READ IsKeyboard NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsUpdates READ IsUpdates NOTIFY PropertyChanged)
    Q_PROPERTY(QString SearchText READ SearchText WRITE SetSearchText NOTIFY PropertyChanged)
    // The look in use.
    Q_PROPERTY(bool IsWindowsStyle READ IsWindowsStyle CONSTANT)
    Q_PROPERTY(bool IsMacStyle READ IsMacStyle CONSTANT)
    Q_PROPERTY(bool IsKdeStyle READ IsKdeStyle CONSTANT)
    Q_PROPERTY(bool CanOpenAbout READ CanOpenAbout CONSTANT)
    // General.
    Q_PROPERTY(QVariantList RefreshOptions READ RefreshOptionsValue CONSTANT)
    Q_PROPERTY(int RefreshIndex READ RefreshIndex WRITE SetRefreshIndex NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant LargeFileMegabytes READ LargeFileMegabytesValue WRITE SetLargeFileMegabytesValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant LargeFileLines READ LargeFileLinesValue WRITE SetLargeFileLinesValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString UserName READ UserName WRITE SetUserName NOTIFY PropertyChanged)
    // Accounts.
    Q_PROPERTY(velmor::ObjectListModel* Accounts READ Accounts CONSTANT)
    Q_PROPERTY(QString AccountsSummary READ AccountsSummary NOTIFY PropertyChanged)
    Q_PROPERTY(QString NewAccountUrl READ NewAccountUrl WRITE SetNewAccountUrl NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* AddAccountCommand READ AddAccountCommand CONSTANT)
    Q_PROPERTY(QVariant AccountError READ AccountErrorValue WRITE SetAccountErrorValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString GitHubEnterpriseHostsText READ GitHubEnterpriseHostsText WRITE SetGitHubEnterpriseHostsText NOTIFY PropertyChanged)
    // Appearance.
    Q_PROPERTY(QStringList ThemeOptions READ ThemeOptions CONSTANT)
    Q_PROPERTY(int ThemeIndex READ ThemeIndex WRITE SetThemeIndex NOTIFY PropertyChanged)
    Q_PROPERTY(QStringList StyleOptions READ StyleOptions CONSTANT)
    Q_PROPERTY(int StyleIndex READ StyleIndex WRITE SetStyleIndex NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsRestartNeeded READ IsRestartNeeded NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant CodeFontSize READ CodeFontSizeValue WRITE SetCodeFontSizeValue NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* ResetCodeFontSizeCommand READ ResetCodeFontSizeCommand CONSTANT)
    Q_PROPERTY(bool ShowMinimap READ ShowMinimap WRITE SetShowMinimap NOTIFY PropertyChanged)
    // Diff and merge.
    Q_PROPERTY(QStringList LayoutOptions READ LayoutOptions CONSTANT)
    Q_PROPERTY(int LayoutIndex READ LayoutIndex WRITE SetLayoutIndex NOTIFY PropertyChanged)
    Q_PROPERTY(bool HideWhitespace READ HideWhitespace WRITE SetHideWhitespace NOTIFY PropertyChanged)
    Q_PROPERTY(bool CollapseUnchanged READ CollapseUnchanged WRITE SetCollapseUnchanged NOTIFY PropertyChanged)
    Q_PROPERTY(bool FileListAsTree READ FileListAsTree WRITE SetFileListAsTree NOTIFY PropertyChanged)
    // Git integration.
    Q_PROPERTY(QString MergetoolStatus READ MergetoolStatus NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsMergetoolRegistered READ IsMergetoolRegistered WRITE SetIsMergetoolRegistered NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant MergetoolCommand READ MergetoolCommandValue CONSTANT)
    Q_PROPERTY(velmor::Command* RegisterMergetoolCommand READ RegisterMergetoolCommand CONSTANT)
    Q_PROPERTY(QVariant GitError READ GitErrorValue WRITE SetGitErrorValue NOTIFY PropertyChanged)
    // Keyboard.
    Q_PROPERTY(QVariantList Shortcuts READ ShortcutsValue CONSTANT)
    // Updates and about.
    Q_PROPERTY(QObject* Updates READ Updates CONSTANT)
    Q_PROPERTY(velmor::Command* OpenAboutCommand READ OpenAboutCommand CONSTANT)
    Q_PROPERTY(velmor::Command* RunSetupCommand READ RunSetupCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CloseCommand READ CloseCommand CONSTANT)

public:
    // Stores a change of the settings and applies the result at once; fails with the
    // write's sentence.
    using ApplySettings = std::function<QCoro::Task<>(SettingsChange change)>;

    // `settings` returns the current settings; `accountSession` and `executablePath` may be
    // absent; `updates` is the window's updates page model, or none.
    SettingsViewModel(std::function<AppSettings()> settings, ApplySettings apply, std::shared_ptr<PullRequestLocator> locator,
                      std::shared_ptr<IGitConfig> gitConfig, std::shared_ptr<IAccountSession> accountSession, PlatformStyle look,
                      std::optional<QString> executablePath, QObject* updates = nullptr, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    // --- Pages ---

    SettingsPage Page() const { return m_page; }
    void SetPage(SettingsPage page);
    // The page's place in the navigation lists (Updates is the seventh); a number that is
    // no place leaves the page.
    int PageIndex() const;
    void SetPageIndex(int index);
    QString PageTitle() const;
    bool IsGeneral() const { return m_page == SettingsPage::General; }
    bool IsAccounts() const { return m_page == SettingsPage::Accounts; }
    bool IsAppearance() const { return m_page == SettingsPage::Appearance; }
    bool IsDiffAndMerge() const { return m_page == SettingsPage::DiffAndMerge; }
    bool IsGitIntegration() const { return m_page == SettingsPage::GitIntegration; }
    bool IsKeyboard() const { return m_page == SettingsPage::Keyboard; }
    bool IsUpdates() const { return m_page == SettingsPage::Updates; }
    const QString& SearchText() const { return m_searchText; }
    // Moves to the first page whose keywords match the trimmed text; the page stays when
    // the text is blank or matches none.
    void SetSearchText(const QString& text);
    // The page a search word leads to, or none.
    static std::optional<SettingsPage> Find(const QString& text);

    bool IsWindowsStyle() const { return m_look == PlatformStyle::Windows; }
    bool IsMacStyle() const { return m_look == PlatformStyle::Mac; }
    bool IsKdeStyle() const { return m_look == PlatformStyle::Kde; }
    bool CanOpenAbout() const { return IsMacStyle(); }

    // --- General ---

    const std::vector<RefreshOption>& RefreshOptions() const;
    QVariantList RefreshOptionsValue() const;
    int RefreshIndex() const { return m_refreshIndex; }
    void SetRefreshIndex(int index);
    const std::optional<double>& LargeFileMegabytes() const { return m_largeFileMegabytes; }
    void SetLargeFileMegabytes(std::optional<double> megabytes);
    const std::optional<double>& LargeFileLines() const { return m_largeFileLines; }
    void SetLargeFileLines(std::optional<double> lines);
    const QString& UserName() const { return m_userName; }
    // Shown only; nothing saves it.
    void SetUserName(const QString& name) { SetField(m_userName, name, "UserName"); }

    // --- Accounts ---

    ObjectListModel* Accounts() const { return m_accounts; }
    QString AccountsSummary() const;
    const QString& NewAccountUrl() const { return m_newAccountUrl; }
    void SetNewAccountUrl(const QString& url);
    Command* AddAccountCommand();
    const std::optional<QString>& AccountError() const { return m_accountError; }
    void SetAccountError(std::optional<QString> error) { SetField(m_accountError, std::move(error), "AccountError"); }
    const QString& GitHubEnterpriseHostsText() const { return m_hostsText; }
    // Saves the hosts the text names when they differ, ignoring case, from the stored ones.
    void SetGitHubEnterpriseHostsText(const QString& text);

    // Adds the account that NewAccountUrl names, or tells why none; the list is filled
    // again once the settings are stored.
    QCoro::Task<> AddAccountAsync();
    // Signs the row's account out and takes it off the settings; a failure keeps it.
    QCoro::Task<> SignOutAsync(AccountItemViewModel* row, std::stop_token token = {});
    // The row's account with these projects replaces it in the settings.
    void SetProjects(AccountItemViewModel* row, QStringList projects);

    // --- Appearance, diff and merge ---

    static QStringList ThemeOptions();
    int ThemeIndex() const { return m_themeIndex; }
    void SetThemeIndex(int index);
    QStringList StyleOptions() const;
    int StyleIndex() const { return m_styleIndex; }
    void SetStyleIndex(int index);
    // The look StyleIndex names (this computer's own for 0) is not the one in use.
    bool IsRestartNeeded() const;
    const std::optional<double>& CodeFontSize() const { return m_codeFontSize; }
    void SetCodeFontSize(std::optional<double> size);
    void ResetCodeFontSize() { SetCodeFontSize(std::nullopt); }
    Command* ResetCodeFontSizeCommand();
    bool ShowMinimap() const { return m_showMinimap; }
    void SetShowMinimap(bool show);
    static QStringList LayoutOptions();
    int LayoutIndex() const { return m_layoutIndex; }
    void SetLayoutIndex(int index);
    bool HideWhitespace() const { return m_hideWhitespace; }
    void SetHideWhitespace(bool hide);
    bool CollapseUnchanged() const { return m_collapseUnchanged; }
    void SetCollapseUnchanged(bool collapse);
    bool FileListAsTree() const { return m_fileListAsTree; }
    void SetFileListAsTree(bool asTree);

    // --- Git integration ---

    const QString& MergetoolStatus() const { return m_mergetoolStatus; }
    bool IsMergetoolRegistered() const { return m_isMergetoolRegistered; }
    void SetIsMergetoolRegistered(bool registered);
    std::optional<QString> MergetoolCommand() const { return m_gitTools->MergetoolCommand(); }
    Command* RegisterMergetoolCommand();
    const std::optional<QString>& GitError() const { return m_gitError; }
    void SetGitError(std::optional<QString> error) { SetField(m_gitError, std::move(error), "GitError"); }
    // Reads the user's name and the merge-tool state from git's global configuration.
    QCoro::Task<> LoadAsync(std::stop_token token = {});
    // Registers this program as git's merge tool, then reads the state again.
    QCoro::Task<> RegisterMergetoolAsync(std::stop_token token = {});

    // --- Keyboard, updates, closing ---

    const std::vector<ShortcutRow>& Shortcuts() const { return m_shortcuts; }
    QVariantList ShortcutsValue() const;
    QObject* Updates() const { return m_updates; }
    Command* OpenAboutCommand();
    Command* RunSetupCommand();
    Command* CloseCommand();
    void Close() { emit CloseRequested(); }
    void OpenAbout() { emit AboutRequested(); }
    void RunSetup() { emit SetupRequested(); }

    // Copies the current settings into the bound values and rebuilds Accounts, saving
    // nothing.
    void Reload();

    // --- Helpers ---

    // "Windows 11", "macOS", any other look "KDE Plasma".
    static QString Name(PlatformStyle look);
    // 1 to 3 name Windows, Mac and Kde; every other index none.
    static std::optional<PlatformStyle> StyleFromIndex(int index);
    // The host of a typed address ("https://" assumed without a scheme), or none.
    static std::optional<QString> HostName(const QString& text);
    // The text with its first character upper-cased by invariant rules.
    static QString Capitalize(const QString& text);
    // The hosts a typed text names: split at commas, spaces and semicolons, each reduced to
    // its host, the first of hosts equal ignoring case kept.
    static QStringList ParseHosts(const QString& text);
    // This computer's own look: the program's default look is Windows everywhere.
    static constexpr PlatformStyle SystemLook = PlatformStyle::Windows;

signals:
    void CloseRequested();
    void AboutRequested();
    void SetupRequested();

private:
    // Hands `change` to the window unless the values are being refilled; a failed write is
    // logged and the control keeps what it shows.
    void Save(SettingsChange change);
    void ReloadAccounts(const AppSettings& settings);
    AccountItemViewModel* MakeRow(const ProviderAccount& account);

    QVariant AccountErrorValue() const;
    void SetAccountErrorValue(const QVariant& error);
    QVariant LargeFileMegabytesValue() const;
    void SetLargeFileMegabytesValue(const QVariant& value);
    QVariant LargeFileLinesValue() const;
    void SetLargeFileLinesValue(const QVariant& value);
    QVariant CodeFontSizeValue() const;
    void SetCodeFontSizeValue(const QVariant& value);
    QVariant MergetoolCommandValue() const;
    QVariant GitErrorValue() const;
    void SetGitErrorValue(const QVariant& error);

    std::function<AppSettings()> m_settings;
    ApplySettings m_apply;
    std::shared_ptr<PullRequestLocator> m_locator;
    std::shared_ptr<IGitConfig> m_gitConfig;
    std::shared_ptr<IAccountSession> m_accountSession;
    PlatformStyle m_look;
    std::shared_ptr<GitToolRegistration> m_gitTools; // shared with reads in flight
    QObject* m_updates;
    std::vector<ShortcutRow> m_shortcuts;
    ObjectListModel* m_accounts = nullptr;
    bool m_reloading = false;

    SettingsPage m_page = SettingsPage::General;
    QString m_searchText;
    int m_refreshIndex = 0;
    std::optional<double> m_largeFileMegabytes;
    std::optional<double> m_largeFileLines;
    QString m_userName;
    QString m_newAccountUrl;
    std::optional<QString> m_accountError;
    QString m_hostsText;
    int m_themeIndex = 0;
    int m_styleIndex = 0;
    std::optional<double> m_codeFontSize;
    bool m_showMinimap = true;
    int m_layoutIndex = 0;
    bool m_hideWhitespace = false;
    bool m_collapseUnchanged = false;
    bool m_fileListAsTree = true;
    QString m_mergetoolStatus;
    bool m_isMergetoolRegistered = false;
    std::optional<QString> m_gitError;

    Command* m_addAccountCommand = nullptr;
    Command* m_resetCodeFontSizeCommand = nullptr;
    Command* m_registerMergetoolCommand = nullptr;
    Command* m_openAboutCommand = nullptr;
    Command* m_runSetupCommand = nullptr;
    Command* m_closeCommand = nullptr;
};

} // namespace velmor
