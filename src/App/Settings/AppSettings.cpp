/*
 * Compares, prints and hashes the settings record and holds its defaults. Equality uses the three
 * helpers for collections whose own comparison would be too strict about letter case, accounts or
 * order. The hash must stay in step with equality: whatever equality treats as the same must not
 * alter it. A new member therefore needs a place in operator== and ToString, while leaving it out
 * of qHash is harmless.
 */
#include "App/Settings/AppSettings.h"

#include <algorithm>

namespace velmor {

namespace {

// Texts are compared pairwise in order. Because both ends are passed, lists of different length
// are unequal instead of being read past the shorter one.
bool SameTexts(const QStringList& a, const QStringList& b, Qt::CaseSensitivity sensitivity)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [sensitivity](const QString& x, const QString& y) { return x.compare(y, sensitivity) == 0; });
}

bool SameAccounts(const QList<ProviderAccount>& a, const QList<ProviderAccount>& b)
{
    // Accounts are matched by identity, which says nothing of their projects, so these are
    // compared as well, with letter case and order counting.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ProviderAccount& x, const ProviderAccount& y) {
        return x.IsSameAccount(y) && SameTexts(x.Projects, y.Projects, Qt::CaseSensitive);
    });
}

bool SameEntries(const OrderedMap<QString>& a, const OrderedMap<QString>& b)
{
    // Equal counts make the one-way search below enough: if each entry of one map is found in the
    // other and neither has more, no entry can be left over. Without this test, a map with one
    // entry would equal a larger map that contains it.
    if (a.Count() != b.Count())
        return false;
    return std::all_of(a.begin(), a.end(), [&b](const OrderedMap<QString>::Entry& entry) {
        const QString* other = b.Find(entry.first);
        return other && *other == entry.second;
    });
}

} // namespace

const AppSettings& AppSettings::Default()
{
    // Made on the first call, which C++ guards against concurrent threads, and kept until the
    // program ends, so callers may hold the reference.
    static const AppSettings defaults;
    return defaults;
}

bool AppSettings::operator==(const AppSettings& other) const
{
    if (this == &other)
        return true;
    // The cheap scalar members come first and the collections last, so records that differ in a
    // simple option are told apart without walking any list.
    return Layout == other.Layout && HideWhitespace == other.HideWhitespace && CollapseUnchanged == other.CollapseUnchanged
        && FileListAsTree == other.FileListAsTree && Theme == other.Theme && PlatformStyleOverride == other.PlatformStyleOverride
        && Window == other.Window
        && InboxRefreshMinutes == other.InboxRefreshMinutes && LargeFileBytes == other.LargeFileBytes
        && LargeFileLines == other.LargeFileLines && ShowMinimap == other.ShowMinimap && CodeFontSize == other.CodeFontSize
        && AttributeAiSuggestions == other.AttributeAiSuggestions && UpdateChannel == other.UpdateChannel
        && CheckForUpdates == other.CheckForUpdates
        && LastUpdateCheck == other.LastUpdateCheck && SkippedVersion == other.SkippedVersion
        && SendCrashReports == other.SendCrashReports && ShareUsageStatistics == other.ShareUsageStatistics
        && SetupCompletedAt == other.SetupCompletedAt
        && SameTexts(GitHubEnterpriseHosts, other.GitHubEnterpriseHosts, Qt::CaseInsensitive)
        && SameAccounts(Accounts, other.Accounts)
        && SameEntries(RepositoryPaths, other.RepositoryPaths)
        && RecentRepositories == other.RecentRepositories
        && SameTexts(PinnedRecents, other.PinnedRecents, Qt::CaseSensitive);
}

// Version is printed although equality ignores it, so two equal records can give different texts.
QString AppSettings::ToString() const
{
    return RecordText(QStringLiteral("AppSettings"))
        .Add("Version", Version)
        .Add("Layout", Layout)
        .Add("HideWhitespace", HideWhitespace)
        .Add("CollapseUnchanged", CollapseUnchanged)
        .Add("FileListAsTree", FileListAsTree)
        .Add("Theme", Theme)
        .Add("PlatformStyleOverride", PlatformStyleOverride)
        .Add("Window", Window)
        .Add("Accounts", Accounts)
        .Add("RepositoryPaths", RepositoryPaths)
        .Add("RecentRepositories", RecentRepositories)
        .Add("PinnedRecents", PinnedRecents)
        .Add("GitHubEnterpriseHosts", GitHubEnterpriseHosts)
        .Add("InboxRefreshMinutes", InboxRefreshMinutes)
        .Add("LargeFileBytes", LargeFileBytes)
        .Add("LargeFileLines", LargeFileLines)
        .Add("ShowMinimap", ShowMinimap)
        .Add("CodeFontSize", CodeFontSize)
        .Add("AttributeAiSuggestions", AttributeAiSuggestions)
        .Add("UpdateChannel", UpdateChannel)
        .Add("CheckForUpdates", CheckForUpdates)
        .Add("LastUpdateCheck", LastUpdateCheck)
        .Add("SkippedVersion", SkippedVersion)
        .Add("SendCrashReports", SendCrashReports)
        .Add("ShareUsageStatistics", ShareUsageStatistics)
        .Add("SetupCompletedAt", SetupCompletedAt)
        .Text();
}

size_t qHash(const AppSettings& settings, size_t seed)
{
    seed = qHashMulti(seed, static_cast<int>(settings.Layout), settings.HideWhitespace, settings.CollapseUnchanged,
                      static_cast<int>(settings.Theme));
    // The :: is needed because the qHash functions of this namespace hide Qt's global ones, and an
    // int argument brings in no other namespace to search.
    seed = settings.Window ? qHash(*settings.Window, seed) : ::qHash(0, seed);
    // Sizes stand in for contents here. Two records whose account hosts differ in letter case, or
    // whose repository paths are ordered differently, can be equal and must hash alike; their
    // sizes agree in both cases.
    return qHashMulti(seed, settings.Accounts.size(), settings.RepositoryPaths.Count());
}

} // namespace velmor
