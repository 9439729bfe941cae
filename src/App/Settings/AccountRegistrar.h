#pragma once

#include "App/Settings/AppSettings.h"

#include <QUrl>

#include <optional>

namespace velmor {

// What the settings page and the setup wizard record from what the user typed or picked:
// an account with its projects, a GitHub Enterprise host, and the address both come from.
// Pure functions over immutable records; the callers hand a result that differs from
// their settings to the settings store.
class AccountRegistrar
{
public:
    // The absolute address a typed server or account address stands for: the text
    // without surrounding blanks, with "https://" in front unless it names a scheme
    // ("://"). None when that makes no absolute address with a host (empty or blank text,
    // a blank in the host).
    static std::optional<QUrl> Url(const QString& text);

    // Settings whose accounts hold `account`: appended when no listed account is the same
    // one, otherwise folded into that account at its place (its new projects appended,
    // its own provider, host and organisation texts kept). Always a new record.
    static AppSettings Add(const AppSettings& settings, const ProviderAccount& account);

    // Settings whose enterprise hosts hold `host`; the given record itself when a listed
    // host differs at most in letter case.
    static AppSettings AddEnterpriseHost(const AppSettings& settings, const QString& host);
};

} // namespace velmor
