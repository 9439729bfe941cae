#pragma once

#include "App/Themes/ThemeVariant.h"

#include <QColor>
#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>

#include <stop_token>

class QDBusMessage;

namespace velmor {

// Whether the desktop prefers light or dark colours: the desktop portal's appearance
// setting when a portal answers it, otherwise the lightness of the platform palette as it
// was before Velmor set its own. Live changes of the portal's setting are passed on.
class SystemColorScheme : public QObject
{
    Q_OBJECT

public:
    // Where the answer came from.
    enum class Source {
        Portal,
        Palette,
    };
    Q_ENUM(Source)

    // `platformWindowColor` is the platform palette's window colour, captured before the
    // application's own palette replaced it.
    SystemColorScheme(QDBusConnection bus, QColor platformWindowColor, QObject* parent = nullptr);

    // Asks the portal once; an absent, failing or silent portal (500 ms) gives the
    // palette's answer, never an error. Starts listening for live changes.
    QCoro::Task<ThemeVariant> ReadAsync(std::stop_token stop);

    ThemeVariant Variant() const { return m_variant; }
    Source AnswerSource() const { return m_source; }

signals:
    void Changed(velmor::ThemeVariant variant);

private slots:
    void OnSettingChanged(const QDBusMessage& message);

private:
    ThemeVariant PaletteVariant() const;

    QDBusConnection m_bus;
    QColor m_platformWindowColor;
    ThemeVariant m_variant;
    Source m_source = Source::Palette;
    bool m_listening = false;
};

} // namespace velmor
