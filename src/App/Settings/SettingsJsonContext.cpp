/*
 * Maps a settings record to a JSON object and back through one static table, whose entries pair a
 * file key with functions that write, read or append to one member. Writing walks the table from
 * top to bottom, while reading walks the file's keys and looks each one up. Changes by key go
 * through the same entries, so a value set singly meets the same rules as one read from the file.
 * The conversions are overloads in SettingsJsonValues, picked by the member's type.
 */
#include "App/Settings/SettingsJsonContext.h"

#include "App/Settings/SettingsJsonText.h"
#include "App/Settings/SettingsJsonValues.h"

#include <type_traits>

namespace velmor {

namespace {

// One member of AppSettings and its key in the file.
struct SettingsMember
{
    const char* Key;
    Json (*Write)(const AppSettings&);
    void (*Read)(AppSettings&, const Json&, const char* key);
    // Only for list members.
    void (*Append)(AppSettings&, const Json&, const char* key);
};

// True for QList alone; a member of any other type gets no Append function, so AppendToMember
// refuses it.
template <typename T>
constexpr bool IsList = false;
template <typename T>
constexpr bool IsList<QList<T>> = true;

// Because Field is a template argument, the lambdas capture nothing and convert to plain function
// pointers. The overloads are picked at compile time, so a member whose type has no matching Read
// does not compile.
template <auto Field>
SettingsMember MemberOf(const char* key)
{
    using Type = std::remove_cvref_t<decltype(std::declval<AppSettings&>().*Field)>;
    SettingsMember member{
        key,
        [](const AppSettings& settings) { return SettingsJsonValues::Write(settings.*Field); },
        [](AppSettings& settings, const Json& value, const char* name) { SettingsJsonValues::Read(value, name, settings.*Field); },
        nullptr};
    // The test must be made at compile time, since SettingsJsonValues::Append takes a QList and
    // the lambda would not compile for other members.
    if constexpr (IsList<Type>) {
        member.Append = [](AppSettings& settings, const Json& element, const char* name) {
            SettingsJsonValues::Append(element, name, settings.*Field);
        };
    }
    return member;
}

// The file's keys, in the order they are written.
const std::vector<SettingsMember>& Members()
{
    // Built at the first call and kept until the program ends, so pointers from Find stay valid. A
    // record member without an entry here is neither written nor read, and nothing reports it.
    static const std::vector<SettingsMember> members{
        MemberOf<&AppSettings::Version>("version"),
        MemberOf<&AppSettings::Layout>("layout"),
        MemberOf<&AppSettings::HideWhitespace>("hideWhitespace"),
        MemberOf<&AppSettings::CollapseUnchanged>("collapseUnchanged"),
        MemberOf<&AppSettings::FileListAsTree>("fileListAsTree"),
        MemberOf<&AppSettings::Theme>("theme"),
        MemberOf<&AppSettings::PlatformStyleOverride>("platformStyleOverride"),
        MemberOf<&AppSettings::Window>("window"),
        MemberOf<&AppSettings::Accounts>("accounts"),
        MemberOf<&AppSettings::RepositoryPaths>("repositoryPaths"),
        MemberOf<&AppSettings::RecentRepositories>("recentRepositories"),
        MemberOf<&AppSettings::PinnedRecents>("pinnedRecents"),
        MemberOf<&AppSettings::GitHubEnterpriseHosts>("gitHubEnterpriseHosts"),
        MemberOf<&AppSettings::InboxRefreshMinutes>("inboxRefreshMinutes"),
        MemberOf<&AppSettings::LargeFileBytes>("largeFileBytes"),
        MemberOf<&AppSettings::LargeFileLines>("largeFileLines"),
        MemberOf<&AppSettings::ShowMinimap>("showMinimap"),
        MemberOf<&AppSettings::CodeFontSize>("codeFontSize"),
        MemberOf<&AppSettings::AttributeAiSuggestions>("attributeAiSuggestions"),
        MemberOf<&AppSettings::UpdateChannel>("updateChannel"),
        MemberOf<&AppSettings::CheckForUpdates>("checkForUpdates"),
        MemberOf<&AppSettings::LastUpdateCheck>("lastUpdateCheck"),
        MemberOf<&AppSettings::SkippedVersion>("skippedVersion"),
        MemberOf<&AppSettings::SendCrashReports>("sendCrashReports"),
        MemberOf<&AppSettings::ShareUsageStatistics>("shareUsageStatistics"),
        MemberOf<&AppSettings::SetupCompletedAt>("setupCompletedAt"),
    };
    return members;
}

const SettingsMember* Find(const std::string& key)
{
    for (const SettingsMember& member : Members()) {
        if (key == member.Key)
            return &member;
    }
    return nullptr;
}

const SettingsMember& FindOrFail(const QString& key)
{
    // FailJson does not return, so the pointer is dereferenced only when an entry was found.
    const SettingsMember* member = Find(key.toStdString());
    if (!member)
        FailJson(QStringLiteral("There is no setting stored under the key \"%1\".").arg(key));
    return *member;
}

} // namespace

QByteArray SettingsJsonContext::Serialize(const AppSettings& settings)
{
    return SettingsJsonText::Write(ToJson(settings));
}

Json SettingsJsonContext::ToJson(const AppSettings& settings)
{
    Json object = Json::object();
    for (const SettingsMember& member : Members())
        object[member.Key] = member.Write(settings);
    return object;
}

std::optional<AppSettings> SettingsJsonContext::Deserialize(const QByteArray& bytes)
{
    const Json root = ParseJson(bytes);
    // Tested before the object check, which would otherwise refuse null as well.
    if (root.is_null())
        return std::nullopt;
    if (!root.is_object())
        FailJson(QStringLiteral("The settings file must hold a JSON object."));
    // Keys the file lacks leave the members as this fresh record holds them. A refused value
    // throws out of the loop, and the partly filled local goes with it.
    AppSettings settings;
    for (const auto& [key, value] : root.items()) {
        if (const SettingsMember* member = Find(key))
            member->Read(settings, value, member->Key);
    }
    return settings;
}

// The Read overloads assign only after the value has passed, so a refused value leaves the record
// as it was.
void SettingsJsonContext::SetMember(AppSettings& settings, const QString& key, const Json& value)
{
    const SettingsMember& member = FindOrFail(key);
    member.Read(settings, value, member.Key);
}

void SettingsJsonContext::AppendToMember(AppSettings& settings, const QString& key, const Json& element)
{
    const SettingsMember& member = FindOrFail(key);
    // Tested before the element is looked at, so even a null element fails for a member that is
    // not a list.
    if (!member.Append)
        FailJson(QStringLiteral("The setting \"%1\" is not a list.").arg(key));
    member.Append(settings, element, member.Key);
}

} // namespace velmor
