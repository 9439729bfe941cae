// Probe commands of the settings: read and change settings.json, and turn typed text into
// an account address.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Settings/AccountRegistrar.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/Settings/SettingsJsonContext.h"
#include "App/Settings/SettingsJsonValues.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {
namespace {

// Callers ask for the folder before RejectRest, so that --dir has been looked up by the time
// leftovers are refused.
QString SettingsFolder(ProbeArgs& args)
{
    return args.Option(QStringLiteral("--dir")).value_or(JsonSettingsStore::DefaultDirectory());
}

// The sentence of a JSON failure, without the library's "[json.exception…] " tag.
QString SentenceOf(const JsonException& failure)
{
    // For "[tag] text" the bracket and space are found at 4, so the cut starts at 6 and leaves
    // "text". A message that lacks either mark is returned whole.
    const QString message = QString::fromUtf8(failure.what());
    const qsizetype tagEnd = message.startsWith(QLatin1Char('[')) ? message.indexOf(QStringLiteral("] ")) : -1;
    return tagEnd < 0 ? message : message.mid(tagEnd + 2);
}

// Replaces the parser's error with a sentence naming the key or option the user typed.
Json ParseValue(const QString& json, const QString& what)
{
    try {
        return ParseJson(json.toUtf8());
    } catch (const JsonException&) {
        throw VelmorException(QStringLiteral("The value given for %1 is not valid JSON.").arg(what));
    }
}

struct MemberValue
{
    QString Key;
    Json Value;
};

// "KEY=JSON" options.
std::vector<MemberValue> MemberValues(ProbeArgs& args, const QString& option)
{
    std::vector<MemberValue> values;
    for (const QString& entry : args.Options(option)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // Covers both a missing sign (-1) and an empty key (0).
        if (equals <= 0)
            throw VelmorException(QStringLiteral("The option %1 takes KEY=JSON.").arg(option));
        // Only the first equals sign separates, so the JSON may contain more: a="x=y" gives the
        // key a and the value "x=y".
        const QString key = entry.left(equals);
        values.push_back({key, ParseValue(entry.mid(equals + 1), key)});
    }
    return values;
}

void PrintSettings(const std::optional<AppSettings>& settings)
{
    PrintBytes(settings ? SettingsJsonContext::Serialize(*settings) + '\n' : QByteArray("null\n"));
}

const ProbeRegistration settingsGet("settings-get", "settings-get [--dir DIR]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    JsonSettingsStore store(SettingsFolder(args));
    args.RejectRest();
    PrintSettings(store.File().Read());
    co_return 0;
});

// The options are parsed and checked before Update is called, so a malformed one fails without
// starting a change.
const ProbeRegistration settingsUpdate(
    "settings-update",
    "settings-update [--dir DIR] [--set KEY=JSON]... [--append KEY=JSON]... [--add-account JSON] [--add-host HOST]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        JsonSettingsStore store(SettingsFolder(args));
        const std::vector<MemberValue> sets = MemberValues(args, QStringLiteral("--set"));
        const std::vector<MemberValue> appends = MemberValues(args, QStringLiteral("--append"));
        std::optional<ProviderAccount> account;
        if (const std::optional<QString> json = args.Option(QStringLiteral("--add-account"))) {
            account.emplace();
            // ParseValue already reports malformed text in its own words; the catch is for
            // well-formed JSON that Read cannot turn into an account.
            try {
                SettingsJsonValues::Read(ParseValue(*json, QStringLiteral("--add-account")), "accounts", *account);
            } catch (const JsonException& failure) {
                throw VelmorException(SentenceOf(failure));
            }
        }
        const std::optional<QString> host = args.Option(QStringLiteral("--add-host"));
        args.RejectRest();

        // Edits a copy of the current settings in a fixed order, whatever the order on the command
        // line: sets, appends, account, host. An --append therefore adds to what a --set of the
        // same key put there. The lambda captures locals by reference, so it must not be used
        // after this coroutine ends.
        const SettingsChange change = [&](const AppSettings& current) {
            AppSettings settings = current;
            for (const MemberValue& set : sets)
                SettingsJsonContext::SetMember(settings, set.Key, set.Value);
            for (const MemberValue& append : appends)
                SettingsJsonContext::AppendToMember(settings, append.Key, append.Value);
            if (account)
                settings = AccountRegistrar::Add(settings, *account);
            if (host)
                settings = AccountRegistrar::AddEnterpriseHost(settings, *host);
            return settings;
        };
        // Update reports through this flag whether the file was written, apart from the settings
        // it returns.
        bool written = false;
        AppSettings result;
        try {
            result = co_await store.Update(change, &written);
        } catch (const JsonException& failure) {
            throw VelmorException(SentenceOf(failure));
        }
        // Printed before the flag is checked, so the resulting settings appear even when the
        // command then fails because nothing was written.
        PrintSettings(result);
        if (!written)
            throw VelmorException(QStringLiteral("settings.json was not written."));
        co_return 0;
    });

const ProbeRegistration accountUrl("account-url", "account-url TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString text = args.Required(QStringLiteral("TEXT"));
    args.RejectRest();
    const std::optional<QUrl> url = AccountRegistrar::Url(text);
    // Text that yields no address prints null and still exits with 0, so a caller must look at the
    // output, not the exit code.
    PrintLine(url ? url->toString(QUrl::FullyEncoded) : QStringLiteral("null"));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
