/*
 * Combines the portal's colour scheme with a palette fallback into one light or dark variant. A
 * read subscribes to the portal's change signal, asks for the present value and returns the result
 * without emitting anything. Later signals go through the same decoding and fallback, and are
 * announced when the variant differs from the stored one.
 */
#include "App/Platform/SystemColorScheme.h"

#include "Foundation/OperationCanceledException.h"

#include <QCoroDBus>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <optional>

namespace velmor {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");
constexpr int PortalTimeoutMs = 500;

// The portal's scheme: 1 prefers dark, 2 prefers light; anything else states no
// preference. Read wraps the value in one variant inside another, so every level is
// unwrapped.
std::optional<ThemeVariant> SchemeOf(QVariant value)
{
    // The loop takes any depth of wrapping, so call replies and signal arguments can both be
    // passed in.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return ThemeVariant::Dark;
    if (scheme == 2)
        return ThemeVariant::Light;
    return std::nullopt;
}

} // namespace

// The variant starts as the palette's answer, so it is usable before any read; this relies on the
// colour being declared before it.
SystemColorScheme::SystemColorScheme(QDBusConnection bus, QColor platformWindowColor, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_platformWindowColor(platformWindowColor)
    , m_variant(PaletteVariant())
{
}

ThemeVariant SystemColorScheme::PaletteVariant() const
{
    // Lightness runs from 0 to 1: a grey of 32 out of 255 gives about 0.13 and counts as dark,
    // while exactly 0.5 counts as light.
    return m_platformWindowColor.lightnessF() < 0.5 ? ThemeVariant::Dark : ThemeVariant::Light;
}

QCoro::Task<ThemeVariant> SystemColorScheme::ReadAsync(std::stop_token stop)
{
    // A subscription that failed is tried again at the next read, and one that succeeded is not
    // repeated.
    if (!m_listening && m_bus.isConnected()) {
        m_listening = m_bus.connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
            SLOT(OnSettingChanged(QDBusMessage)));
    }
    std::optional<ThemeVariant> answer;
    if (m_bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, QStringLiteral("Read"));
        call << AppearanceNamespace << ColorSchemeKey;
        const QDBusMessage reply = co_await m_bus.asyncCall(call, PortalTimeoutMs);
        // A stop request is noticed once the call has ended, and then the stored variant and
        // source stay as they were.
        if (stop.stop_requested())
            throw OperationCanceledException();
        // An error or a timeout arrives as a message of another type, which leaves the answer
        // empty and leads to the palette.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            answer = SchemeOf(reply.arguments().constFirst());
    }
    m_source = answer ? Source::Portal : Source::Palette;
    m_variant = answer.value_or(PaletteVariant());
    co_return m_variant;
}

void SystemColorScheme::OnSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The signal also reports other settings, so namespace and key are compared before the value
    // is used.
    if (arguments.size() < 3 || arguments[0].toString() != AppearanceNamespace || arguments[1].toString() != ColorSchemeKey)
        return;
    const std::optional<ThemeVariant> scheme = SchemeOf(arguments[2]);
    const ThemeVariant variant = scheme.value_or(PaletteVariant());
    // Set before the comparison, because the source can change while the variant does not. If the
    // scheme goes from 2 to 0 over a light palette, the source becomes Palette and no signal is
    // emitted.
    m_source = scheme ? Source::Portal : Source::Palette;
    if (variant == m_variant)
        return;
    m_variant = variant;
    emit Changed(variant);
}

} // namespace velmor
