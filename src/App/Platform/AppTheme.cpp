/*
 * Builds the resource dictionary, lays a registry over it and ties that registry to the toolkit
 * through an applier. Later changes of preference, code font size or system variant go to the
 * registry alone. The system variant arrives by two paths, the awaited first answer and the change
 * signal of a scheme object created on demand.
 */
#include "App/Platform/AppTheme.h"

#include "App/Platform/SystemColorScheme.h"
#include "App/Themes/DiffTokens.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ThemeApplier.h"

#include <QGuiApplication>
#include <QPalette>

namespace velmor {

namespace {

AppTheme* currentTheme = nullptr;

} // namespace

AppTheme* AppTheme::Current()
{
    return currentTheme;
}

AppTheme::AppTheme(const PlatformTheme& theme, QObject* parent)
    : QObject(parent)
    , m_platformWindowColor(QGuiApplication::palette().color(QPalette::Window))
    , m_registry(std::make_unique<ResourceRegistry>(CreateApplicationResources(theme)))
{
    ResourceRegistry::SetCurrent(m_registry.get());
    m_applier = std::make_unique<ThemeApplier>(*m_registry);
    currentTheme = this;
}

AppTheme::~AppTheme()
{
    // A theme constructed later may have taken this place, and it must stay registered.
    if (currentTheme == this)
        currentTheme = nullptr;
    // The applier listens to the registry, so it goes first.
    m_applier.reset();
}

std::shared_ptr<ResourceDictionary> AppTheme::CreateApplicationResources(const PlatformTheme& theme)
{
    auto resources = std::make_shared<ResourceDictionary>();
    resources->MergedDictionaries().push_back(std::make_shared<DiffTokens>());
    theme.Apply(*resources);
    return resources;
}

QCoro::Task<ThemeVariant> AppTheme::FollowSystemAsync(QDBusConnection bus, std::stop_token stop)
{
    // Created on the first call, so the signal is connected once; a later call keeps the first bus
    // and asks again.
    if (!m_scheme) {
        m_scheme = new SystemColorScheme(std::move(bus), m_platformWindowColor, this);
        connect(m_scheme, &SystemColorScheme::Changed, this,
            [this](ThemeVariant variant) { m_registry->SetSystemVariant(variant); });
    }
    const ThemeVariant variant = co_await m_scheme->ReadAsync(std::move(stop));
    // Reading emits no change signal, so the answer is handed to the registry here.
    m_registry->SetSystemVariant(variant);
    co_return variant;
}

void AppTheme::SetPreference(ThemePreference preference)
{
    m_registry->SetPreference(preference);
}

void AppTheme::SetCodeFontSize(std::optional<double> size)
{
    if (size)
        m_registry->SetOwnEntry(ResourceKeys::CodeFontSize, *size);
    else
        m_registry->RemoveOwnEntry(ResourceKeys::CodeFontSize);
}

} // namespace velmor
