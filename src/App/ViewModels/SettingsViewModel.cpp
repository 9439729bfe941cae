/*
 * Keeps the values the settings screen binds to and turns each edit into a change of the stored
 * settings. A setter first updates its field through SetField, then checks the value and passes a
 * ReplaceMember change to Save, so the screen may show input that is not stored. Reload sends the
 * stored values through the same setters with m_reloading set, which makes Save drop the changes.
 * Navigation by index and by search word both end in SetPage, which accepts only the pages in
 * PageOrder. The QVariant accessors at the end translate optional values for the bound properties.
 */
#include "App/ViewModels/SettingsViewModel.h"

#include "App/Commands/CommandCatalog.h"
#include "App/Settings/AccountRegistrar.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/RelayCommand.h"
#include "App/Ui/VariantList.h"
#include "App/ViewModels/SettingsChanges.h"
#include "Foundation/Detach.h"
#include "Foundation/HomeFolder.h"

#include <QLocale>
#include <QScopedValueRollback>

#include <array>
#include <cmath>
#include <limits>

namespace velmor {

namespace {

// 1024 × 1024, so sizes shown in megabytes are binary ones.
constexpr qint64 BytesPerMegabyte = 1'048'576;

// The pages in the order of the navigation lists.
constexpr std::array<SettingsPage, 7> PageOrder = {
    SettingsPage::General,        SettingsPage::Accounts, SettingsPage::Appearance, SettingsPage::DiffAndMerge,
    SettingsPage::GitIntegration, SettingsPage::Keyboard, SettingsPage::Updates,
};

// Keywords point to string literals, which live as long as the program, so the table owns no text.
struct PageKeywords
{
    SettingsPage Page;
    std::vector<const char*> Keywords;
};

// Searched in this order: a page's row comes before the rows below it.
const std::vector<PageKeywords>& KeywordTable()
{
    // Row order settles ties: "li" finds General through "lines", and only "lig" reaches
    // Appearance through "light". Adding or moving a keyword can therefore change where short
    // words lead.
    static const std::vector<PageKeywords> table = {
        {SettingsPage::General, {"general", "refresh", "inbox", "poll", "large", "size", "lines"}},
        {SettingsPage::Accounts, {"account", "sign", "azure", "devops", "github", "organization", "organisation", "project"}},
        {SettingsPage::Appearance, {"appearance", "theme", "dark", "light", "style", "font", "minimap"}},
        {SettingsPage::DiffAndMerge, {"diff", "merge", "layout", "inline", "side", "whitespace", "collapse", "unchanged", "tree"}},
        {SettingsPage::GitIntegration, {"git", "mergetool", "difftool", "config"}},
        {SettingsPage::Keyboard, {"keyboard", "shortcut", "key"}},
        {SettingsPage::Updates, {"about", "update", "version", "channel", "beta", "release"}},
    };
    return table;
}

// A whole number of at least 1 that fits `Max` from a typed value: sizes of zero (0.5
// truncates to zero), below zero, not a number or too large are no size.
std::optional<qint64> WholeSize(const std::optional<double>& value, qint64 max)
{
    // The negated comparison also rejects NaN, for which every comparison is false. The upper
    // bound is exclusive at max + 1, so a fraction above max still passes and truncates to it:
    // with a max of 2147483647, 2147483647.9 is accepted and 2147483648 is not.
    if (!value || !(*value >= 1.0) || *value >= static_cast<double>(max) + 1.0)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(*value));
}

std::optional<double> DoubleOf(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Conversion alone is not enough: a null variant of a number type could convert to 0, and a
    // cleared field must become none instead.
    return value.isValid() && !value.isNull() && ok ? std::optional<double>(number) : std::nullopt;
}

QVariant VariantOf(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant VariantOf(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<QString> OptionalTextOfValue(const QVariant& value)
{
    // Empty text still counts as a value; only an invalid or null variant means none.
    return value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::vector<ShortcutRow> ShortcutRowsFor(PlatformStyle look)
{
    std::vector<ShortcutRow> rows;
    for (const AppShortcut& shortcut : CommandCatalog::For(look)) {
        QStringList keys;
        for (const QKeyCombination& gesture : shortcut.Gestures) {
            // Different gestures can format to the same text, so each text is listed once:
            // gestures reading A, A and B give "A  or  B".
            const QString text = CommandCatalog::Format(gesture, look);
            if (!keys.contains(text))
                keys.append(text);
        }
        rows.push_back({SettingsViewModel::Capitalize(shortcut.Label), keys.join(QStringLiteral("  or  "))});
    }
    return rows;
}

} // namespace

// Members are initialized in the order of their declaration, and m_gitConfig is declared before
// m_gitTools. The registration therefore has to read the member, since the parameter of nearly the
// same name has already been moved from.
SettingsViewModel::SettingsViewModel(std::function<AppSettings()> settings, ApplySettings apply, std::shared_ptr<PullRequestLocator> locator,
                                     std::shared_ptr<IGitConfig> gitConfig, std::shared_ptr<IAccountSession> accountSession,
                                     PlatformStyle look, std::optional<QString> executablePath, QObject* updates, QObject* parent)
    : ObservableObject(parent)
    , m_settings(std::move(settings))
    , m_apply(std::move(apply))
    , m_locator(std::move(locator))
    , m_gitConfig(std::move(gitConfig))
    , m_accountSession(std::move(accountSession))
    , m_look(look)
    , m_gitTools(std::make_shared<GitToolRegistration>(m_gitConfig, std::move(executablePath)))
    , m_updates(updates)
    , m_shortcuts(ShortcutRowsFor(look))
    , m_userName(HomeFolder::AccountName())
    , m_mergetoolStatus(QStringLiteral("Checking git's configuration…"))
{
    // Created before Reload, which fills the account list; this model is its parent and deletes
    // it.
    m_accounts = new ObjectListModel(this);
    Reload();
}

SettingsViewModel::~SettingsViewModel() = default;

// --- Pages ---

void SettingsViewModel::SetPage(SettingsPage page)
{
    // The enum has no member with the value 6, so a cast number may name no page; such a value
    // leaves the current page alone.
    if (std::find(PageOrder.begin(), PageOrder.end(), page) == PageOrder.end())
        return;
    // The listed properties are computed from m_page and have no notification of their own. A new
    // page needs its property added here, or its bindings keep the old value.
    SetField(m_page, page, "Page",
             {"PageIndex", "PageTitle", "IsGeneral", "IsAccounts", "IsAppearance", "IsDiffAndMerge", "IsGitIntegration", "IsKeyboard",
              "IsUpdates"});
}

int SettingsViewModel::PageIndex() const
{
    // The position, not the enum's value: Updates gives 6 although its value is 7.
    return static_cast<int>(std::find(PageOrder.begin(), PageOrder.end(), m_page) - PageOrder.begin());
}

void SettingsViewModel::SetPageIndex(int index)
{
    // The lower bound is tested before the cast, which would turn -1 into a huge unsigned index.
    if (index >= 0 && index < static_cast<int>(PageOrder.size()))
        SetPage(PageOrder[static_cast<size_t>(index)]);
}

QString SettingsViewModel::PageTitle() const
{
    switch (m_page) {
    case SettingsPage::General: return QStringLiteral("General");
    case SettingsPage::Accounts: return QStringLiteral("Accounts");
    case SettingsPage::Appearance: return QStringLiteral("Appearance");
    case SettingsPage::DiffAndMerge: return QStringLiteral("Diff and merge");
    case SettingsPage::GitIntegration: return QStringLiteral("Git integration");
    case SettingsPage::Keyboard: return QStringLiteral("Keyboard");
    // Leaves the switch because this title depends on the look in use.
    case SettingsPage::Updates: break;
    }
    return IsWindowsStyle() ? QStringLiteral("About") : QStringLiteral("Updates");
}

void SettingsViewModel::SetSearchText(const QString& text)
{
    // Setting the same text again does not search again, so a page chosen by navigation after a
    // search is kept.
    if (!SetField(m_searchText, text, "SearchText"))
        return;
    if (const std::optional<SettingsPage> found = Find(text))
        SetPage(*found);
}

std::optional<SettingsPage> SettingsViewModel::Find(const QString& text)
{
    // Every keyword starts with an empty word, so without the blank check clearing the search box
    // would jump to General.
    const QString word = text.trimmed();
    if (word.isEmpty())
        return std::nullopt;
    // First a keyword the word begins (a word typed so far), then one the word begins with
    // ("themes" finds "theme").
    for (const PageKeywords& row : KeywordTable()) {
        // This pass covers the whole table before the looser one starts. "mergetool" thus finds
        // its own keyword under GitIntegration, where a combined pass would stop earlier, at
        // "merge" under DiffAndMerge.
        for (const char* keyword : row.Keywords) {
            if (QLatin1String(keyword).startsWith(word, Qt::CaseInsensitive))
                return row.Page;
        }
    }
    // "keys" begins no keyword, so it gets here and matches "key", which leads to Keyboard.
    for (const PageKeywords& row : KeywordTable()) {
        for (const char* keyword : row.Keywords) {
            if (word.startsWith(QLatin1String(keyword), Qt::CaseInsensitive))
                return row.Page;
        }
    }
    return std::nullopt;
}

// --- General ---

const std::vector<RefreshOption>& SettingsViewModel::RefreshOptions() const
{
    // RefreshIndex is a position in this list while the settings store the minutes, so rows can be
    // reordered without changing what is stored.
    static const std::vector<RefreshOption> options = {
        {QStringLiteral("Never"), 0},
        {QStringLiteral("Every minute"), 1},
        {QStringLiteral("Every 5 minutes"), 5},
        {QStringLiteral("Every 15 minutes"), 15},
        {QStringLiteral("Every 30 minutes"), 30},
        {QStringLiteral("Every hour"), 60},
    };
    return options;
}

QVariantList SettingsViewModel::RefreshOptionsValue() const
{
    return ToVariantList(RefreshOptions());
}

void SettingsViewModel::SetRefreshIndex(int index)
{
    // The index is shown and announced even when it is out of range; only an index with a row is
    // saved. Index 2, for example, stores 5 minutes.
    if (!SetField(m_refreshIndex, index, "RefreshIndex") || index < 0 || index >= static_cast<int>(RefreshOptions().size()))
        return;
    const int minutes = RefreshOptions()[static_cast<size_t>(index)].Minutes;
    Save(ReplaceMember(&AppSettings::InboxRefreshMinutes, minutes));
}

void SettingsViewModel::SetLargeFileMegabytes(std::optional<double> megabytes)
{
    if (!SetField(m_largeFileMegabytes, megabytes, "LargeFileMegabytes"))
        return;
    // Dividing the limit by the megabyte size keeps the multiplication below from overflowing.
    // Typing 2.5 leaves 2.5 in the field and stores 2 megabytes, 2097152 bytes.
    if (const std::optional<qint64> whole = WholeSize(megabytes, std::numeric_limits<qint64>::max() / BytesPerMegabyte))
        Save(ReplaceMember(&AppSettings::LargeFileBytes, *whole * BytesPerMegabyte));
}

void SettingsViewModel::SetLargeFileLines(std::optional<double> lines)
{
    if (!SetField(m_largeFileLines, lines, "LargeFileLines"))
        return;
    // The limit is the largest int, so the narrowing cast keeps the value.
    if (const std::optional<qint64> whole = WholeSize(lines, std::numeric_limits<int>::max()))
        Save(ReplaceMember(&AppSettings::LargeFileLines, static_cast<int>(*whole)));
}

// --- Appearance, diff and merge ---

QStringList SettingsViewModel::ThemeOptions()
{
    return {QStringLiteral("Use system setting"), QStringLiteral("Light"), QStringLiteral("Dark")};
}

void SettingsViewModel::SetThemeIndex(int index)
{
    // The position in ThemeOptions is cast straight to ThemePreference, so the two must keep the
    // same order.
    if (SetField(m_themeIndex, index, "ThemeIndex") && index >= 0 && index < ThemeOptions().size())
        Save(ReplaceMember(&AppSettings::Theme, static_cast<ThemePreference>(index)));
}

QStringList SettingsViewModel::StyleOptions() const
{
    // The first entry stands for no override; the other three must stay in the order
    // StyleFromIndex expects at 1, 2 and 3.
    return {QStringLiteral("Match this computer (") + Name(SystemLook) + QLatin1Char(')'), Name(PlatformStyle::Windows),
            Name(PlatformStyle::Mac), Name(PlatformStyle::Kde)};
}

void SettingsViewModel::SetStyleIndex(int index)
{
    // No range check is needed: StyleFromIndex maps 0 and any unknown index to none, which stores
    // no override.
    if (SetField(m_styleIndex, index, "StyleIndex", {"IsRestartNeeded"}))
        Save(ReplaceMember(&AppSettings::PlatformStyleOverride, StyleFromIndex(index)));
}

bool SettingsViewModel::IsRestartNeeded() const
{
    // With the Mac look running, index 2 needs no restart, while index 0 resolves to SystemLook,
    // which is Windows, and does.
    return StyleFromIndex(m_styleIndex).value_or(SystemLook) != m_look;
}

void SettingsViewModel::SetCodeFontSize(std::optional<double> size)
{
    // Zero, a negative number or NaN is stored as no size, while the field keeps what was entered.
    if (SetField(m_codeFontSize, size, "CodeFontSize"))
        Save(ReplaceMember(&AppSettings::CodeFontSize, size && *size > 0 ? size : std::nullopt));
}

Command* SettingsViewModel::ResetCodeFontSizeCommand()
{
    // The property is declared CONSTANT, so each read has to give the same command; the member
    // holds it.
    return CommandOnce(m_resetCodeFontSizeCommand, [this] { return new RelayCommand([this](const QVariant&) { ResetCodeFontSize(); }); });
}

void SettingsViewModel::SetShowMinimap(bool show)
{
    if (SetField(m_showMinimap, show, "ShowMinimap"))
        Save(ReplaceMember(&AppSettings::ShowMinimap, show));
}

QStringList SettingsViewModel::LayoutOptions()
{
    return {QStringLiteral("Side by side"), QStringLiteral("Inline")};
}

void SettingsViewModel::SetLayoutIndex(int index)
{
    // As with the theme, the position is cast to the enum, so LayoutOptions must follow the order
    // of DiffLayout.
    if (SetField(m_layoutIndex, index, "LayoutIndex") && index >= 0 && index < LayoutOptions().size())
        Save(ReplaceMember(&AppSettings::Layout, static_cast<DiffLayout>(index)));
}

void SettingsViewModel::SetHideWhitespace(bool hide)
{
    if (SetField(m_hideWhitespace, hide, "HideWhitespace"))
        Save(ReplaceMember(&AppSettings::HideWhitespace, hide));
}

void SettingsViewModel::SetCollapseUnchanged(bool collapse)
{
    if (SetField(m_collapseUnchanged, collapse, "CollapseUnchanged"))
        Save(ReplaceMember(&AppSettings::CollapseUnchanged, collapse));
}

void SettingsViewModel::SetFileListAsTree(bool asTree)
{
    if (SetField(m_fileListAsTree, asTree, "FileListAsTree"))
        Save(ReplaceMember(&AppSettings::FileListAsTree, asTree));
}

// --- Keyboard, updates, closing ---

QVariantList SettingsViewModel::ShortcutsValue() const
{
    return ToVariantList(m_shortcuts);
}

Command* SettingsViewModel::OpenAboutCommand()
{
    return CommandOnce(m_openAboutCommand, [this] { return new RelayCommand([this](const QVariant&) { OpenAbout(); }); });
}

Command* SettingsViewModel::RunSetupCommand()
{
    return CommandOnce(m_runSetupCommand, [this] { return new RelayCommand([this](const QVariant&) { RunSetup(); }); });
}

Command* SettingsViewModel::CloseCommand()
{
    return CommandOnce(m_closeCommand, [this] { return new RelayCommand([this](const QVariant&) { Close(); }); });
}

// --- Reloading and saving ---

void SettingsViewModel::Reload()
{
    // The guard puts the flag back on every way out, including an exception; a flag left on would
    // stop all later saves.
    const QScopedValueRollback reloading(m_reloading, true);
    const AppSettings settings = m_settings();
    const std::vector<RefreshOption>& options = RefreshOptions();
    // Gives the number of options when no row has these minutes, which is one past the last valid
    // index.
    const auto matching = [&options](int minutes) {
        return static_cast<int>(std::find_if(options.begin(), options.end(), [minutes](const RefreshOption& option) {
                                    return option.Minutes == minutes;
                                }) - options.begin());
    };
    const int refresh = matching(settings.InboxRefreshMinutes);
    // A stored interval without a row, such as 7 minutes, shows the default's row. The stored 7
    // remains until the user picks another row, because nothing is saved here.
    SetRefreshIndex(refresh < static_cast<int>(options.size()) ? refresh : matching(AppSettings::DefaultInboxRefreshMinutes));
    // Integer division drops the remainder: 1572864 bytes show as 1. The exact stored size
    // survives, since refilling does not write it back.
    SetLargeFileMegabytes(static_cast<double>(settings.LargeFileBytes / BytesPerMegabyte));
    SetLargeFileLines(static_cast<double>(settings.LargeFileLines));
    SetThemeIndex(static_cast<int>(settings.Theme));
    // The reverse of StyleFromIndex: 0 is taken by "Match this computer", so each look sits one
    // above its enum value. This needs Windows, Mac and Kde to be numbered from 0 in that order.
    SetStyleIndex(settings.PlatformStyleOverride ? static_cast<int>(*settings.PlatformStyleOverride) + 1 : 0);
    SetCodeFontSize(settings.CodeFontSize);
    SetShowMinimap(settings.ShowMinimap);
    SetLayoutIndex(static_cast<int>(settings.Layout));
    SetHideWhitespace(settings.HideWhitespace);
    SetCollapseUnchanged(settings.CollapseUnchanged);
    SetFileListAsTree(settings.FileListAsTree);
    // ParseHosts splits at commas and spaces, so text joined this way can be read back into
    // separate hosts.
    SetGitHubEnterpriseHostsText(settings.GitHubEnterpriseHosts.join(QStringLiteral(", ")));
    ReloadAccounts(settings);
    // The summary has no setter that would announce it, so the change is raised by hand after the
    // accounts are rebuilt.
    RaisePropertyChanged("AccountsSummary");
}

void SettingsViewModel::Save(SettingsChange change)
{
    // The coroutine takes its function by value and so holds its own copy of m_apply while the
    // write runs detached. The setter returns without waiting for the result.
    if (!m_reloading)
        Detach(StoreSettingsChangeAsync(m_apply, std::move(change)));
}

// --- Helpers ---

QString SettingsViewModel::Name(PlatformStyle look)
{
    switch (look) {
    case PlatformStyle::Windows: return QStringLiteral("Windows 11");
    case PlatformStyle::Mac: return QStringLiteral("macOS");
    case PlatformStyle::Kde: break;
    }
    return QStringLiteral("KDE Plasma");
}

std::optional<PlatformStyle> SettingsViewModel::StyleFromIndex(int index)
{
    switch (index) {
    case 1: return PlatformStyle::Windows;
    case 2: return PlatformStyle::Mac;
    case 3: return PlatformStyle::Kde;
    default: return std::nullopt;
    }
}

QString SettingsViewModel::Capitalize(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A character outside the basic plane is two code units and is upper-cased whole.
    const qsizetype first = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
    // The C locale keeps the result independent of the user's language; Turkish rules, for
    // instance, would turn "i" into a dotted capital. Only the first character changes, so
    // capitals later in the label stay.
    return QLocale::c().toUpper(text.left(first)) + text.mid(first);
}

// --- Bound values of optional members ---

QVariant SettingsViewModel::AccountErrorValue() const { return VariantOf(m_accountError); }
void SettingsViewModel::SetAccountErrorValue(const QVariant& error) { SetAccountError(OptionalTextOfValue(error)); }
QVariant SettingsViewModel::LargeFileMegabytesValue() const { return VariantOf(m_largeFileMegabytes); }
// Clearing the field gives none, which WholeSize refuses, so the stored limit stays as it was.
void SettingsViewModel::SetLargeFileMegabytesValue(const QVariant& value) { SetLargeFileMegabytes(DoubleOf(value)); }
QVariant SettingsViewModel::LargeFileLinesValue() const { return VariantOf(m_largeFileLines); }
void SettingsViewModel::SetLargeFileLinesValue(const QVariant& value) { SetLargeFileLines(DoubleOf(value)); }
QVariant SettingsViewModel::CodeFontSizeValue() const { return VariantOf(m_codeFontSize); }
// Unlike the two limits above, a cleared font size is saved, as no size, just as ResetCodeFontSize
// does.
void SettingsViewModel::SetCodeFontSizeValue(const QVariant& value) { SetCodeFontSize(DoubleOf(value)); }
QVariant SettingsViewModel::MergetoolCommandValue() const { return VariantOf(MergetoolCommand()); }
QVariant SettingsViewModel::GitErrorValue() const { return VariantOf(m_gitError); }
// A null or invalid value clears the error.
void SettingsViewModel::SetGitErrorValue(const QVariant& error) { SetGitError(OptionalTextOfValue(error)); }

} // namespace velmor
