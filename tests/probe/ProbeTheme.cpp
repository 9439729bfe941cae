/*
 * Reads looks and themes from the probe's arguments, builds resource registries from them, and
 * keeps the one theme that a script's window uses. That theme lives in file-level state which the
 * static methods share: a ScriptTheme object opens access to it, Require makes it on first use,
 * and the destructor drops it.
 */
#include "ProbeTheme.h"

#include "ProbeLooks.h"

#include "App/Platform/AppTheme.h"
#include "App/Themes/ResourceText.h"
#include "Foundation/VelmorException.h"
#include "ScriptSession.h"

#include <QDBusConnection>

namespace velmor::probe {

PlatformStyle ParseLookOrNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // The number is cast without a range check, so "99" passes through as a value that no look
    // has.
    return ok ? static_cast<PlatformStyle>(number) : ParseLook(text);
}

ThemePreference ParseThemePreference(const QString& text)
{
    return text == u"system" ? ThemePreference::System : ParseTheme(text);
}

QString ResourceValueText(const ResourceRegistry& registry, QStringView key, const ResourceValue& value)
{
    if (std::holds_alternative<FontFamilyList>(value))
        return registry.Family(key);
    return ResourceText(value);
}

std::unique_ptr<ResourceRegistry> RegistryFromArgs(ProbeArgs& args)
{
    // Numbers and "system" are not accepted here, since these options go through the stricter
    // parsers.
    const PlatformStyle look = ParseLook(args.Option(QStringLiteral("--look")).value_or(QStringLiteral("windows")));
    const ThemePreference variant = ParseTheme(args.Option(QStringLiteral("--variant")).value_or(QStringLiteral("light")));
    auto registry = std::make_unique<ResourceRegistry>(
        AppTheme::CreateApplicationResources(PlatformTheme::Resolve(look, std::nullopt)));
    registry->SetPreference(variant);
    return registry;
}

} // namespace velmor::probe

namespace velmor::probe {

namespace {

// Points to the living ScriptTheme, and is null outside a script.
ScriptTheme* scriptTheme = nullptr;
std::unique_ptr<AppTheme> appTheme;
PlatformStyle scriptLook = PlatformStyle::Windows;

} // namespace

ScriptTheme::ScriptTheme(ProbeArgs& args)
{
    if (const std::optional<QString> look = args.Option(QStringLiteral("--look")))
        m_look = ParseLook(*look);
    if (const std::optional<QString> theme = args.Option(QStringLiteral("--theme")))
        m_preference = ParseThemePreference(*theme);
    // This must be set before Require is called below, which returns null without it. With neither
    // option given no theme is made yet, so PreferLook can still choose the look.
    scriptTheme = this;
    scriptLook = m_look.value_or(PlatformStyle::Windows);
    if (m_look || m_preference)
        Require()->SetPreference(m_preference.value_or(ThemePreference::Light));
}

ScriptTheme::~ScriptTheme()
{
    // The theme is released here rather than left to static destruction, which would come after
    // main has returned.
    appTheme.reset();
    scriptTheme = nullptr;
}

AppTheme* ScriptTheme::Require()
{
    if (!scriptTheme)
        return nullptr;
    if (!appTheme) {
        appTheme = std::make_unique<AppTheme>(PlatformTheme::Resolve(scriptLook, std::nullopt));
        appTheme->SetPreference(ThemePreference::Light);
    }
    return appTheme.get();
}

void ScriptTheme::PreferLook(PlatformStyle look)
{
    // Once the theme exists its look is fixed, so a later preference is ignored.
    if (scriptTheme && !scriptTheme->m_look && !appTheme)
        scriptLook = look;
}

std::optional<PlatformStyle> ScriptTheme::AskedLook()
{
    return scriptTheme ? scriptTheme->m_look : std::nullopt;
}

std::optional<ThemePreference> ScriptTheme::AskedPreference()
{
    return scriptTheme ? scriptTheme->m_preference : std::nullopt;
}

QCoro::Task<> ScriptTheme::StartAsync()
{
    // The constructor has already set the preference; following the bus has to be awaited, so it
    // happens here.
    if (m_preference == ThemePreference::System)
        co_await Require()->FollowSystemAsync(QDBusConnection::sessionBus(), {});
}

void ScriptTheme::AddWords(ScriptSession& session)
{
    session.AddWord(QStringLiteral("theme"), [](ScriptSession&, const QString& rest) {
        Require()->SetPreference(ParseThemePreference(rest));
    });
    session.AddWord(QStringLiteral("code-font-size"), [](ScriptSession&, const QString& rest) {
        if (rest == u"none") {
            Require()->SetCodeFontSize(std::nullopt);
            return;
        }
        bool ok = false;
        const double size = rest.toDouble(&ok);
        if (!ok)
            throw VelmorException(QStringLiteral("'%1' is not a code font size.").arg(rest));
        Require()->SetCodeFontSize(size);
    });
}

} // namespace velmor::probe
