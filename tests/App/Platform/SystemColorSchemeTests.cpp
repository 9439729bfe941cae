#include "App/Platform/SystemColorScheme.h"
#include "Await.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// A private message bus for one test, so nothing of the machine's desktop answers.
class PrivateBus
{
public:
    // If the file cannot be written or the daemon does not start, the address stays empty, which
    // the tests assert on before going further.
    PrivateBus()
    {
        const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // The policy lets a client own whatever name it likes, which the fake needs to take the
        // portal's name. The socket is created inside the temporary folder.
        file.write(QStringLiteral(
            "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                       .arg(m_folder.path())
                       .toUtf8());
        // Closing flushes the text to disk before the daemon reads it.
        file.close();
        // Without forking, the daemon stays the direct child of this QProcess, so the destructor
        // can kill it. It prints its address on standard output.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        // Output may arrive in pieces, so this waits for a complete line. It also ends when
        // nothing arrives within 30 seconds or the process exits.
        while (m_daemon.waitForReadyRead(30'000) && !m_daemon.canReadLine()) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(30'000);
    }

    QDBusConnection Connect(const QString& name) const { return QDBusConnection::connectToBus(m_address, name); }
    const QString& Address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// Answers the settings portal's Read as a test asks: with a value, an error, or never.
class FakePortal : public QDBusVirtualObject
{
public:
    enum class Mode {
        Answer,
        Error,
        Hang,
    };

    Mode mode = Mode::Answer;
    QVariant value;

    QString introspect(const QString&) const override { return {}; }

    // Returning false tells Qt the message was not handled. In Hang mode it returns true without
    // sending a reply, so the caller is left waiting instead of getting an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != SettingsInterface || message.member() != u"Read")
            return false;
        if (mode == Mode::Hang)
            return true;
        if (mode == Mode::Error)
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found")));
        else
            connection.send(message.createReply(QVariantList{value}));
        return true;
    }
};

// Wraps the number in the given count of D-Bus variants: Nested(1, 2) is a variant holding a
// variant holding 1. The number stays unsigned inside.
QVariant Nested(uint scheme, int levels)
{
    QVariant value = QVariant::fromValue(scheme);
    for (int i = 0; i < levels; ++i)
        value = QVariant::fromValue(QDBusVariant(value));
    return value;
}

// Qt keeps connections by name and returns the existing one when a name is used again, so the
// number grows for the whole run.
int connectionCount = 0;

struct Connections
{
    // The client's initialiser raises the counter and the portal's reuses it, so the two must stay
    // in this order to share a number.
    QString client = QStringLiteral("client-%1").arg(++connectionCount);
    QString portal = QStringLiteral("portal-%1").arg(connectionCount);

    // Declared ahead of the connections in both tests, this runs after they are gone but before
    // the daemon stops. Closing the portal's connection also gives up its service name, which the
    // "no service" case depends on.
    ~Connections()
    {
        QDBusConnection::disconnectFromBus(client);
        QDBusConnection::disconnectFromBus(portal);
    }
};

const QColor LightWindow(0xEF, 0xEF, 0xEF);
const QColor DarkWindow(0x30, 0x30, 0x30);

TEST(SystemColorSchemeTest, ReadsThePortalOrFallsBackToThePalette)
{
    using Source = SystemColorScheme::Source;
    struct Case
    {
        const char* name;
        bool portal;
        FakePortal::Mode mode;
        QVariant value;
        QColor window;
        ThemeVariant expected;
        Source source;
    };
    // In the rows answered by the portal the window colour points the other way, so a palette
    // answer could not pass by chance: "dark" has a light window and must still give Dark. The
    // rows show 1 as dark, 2 as light and 0 as leaving the choice to the palette. One, two or
    // three wrappers must read alike, while text is not accepted.
    const Case cases[] = {
        {"dark", true, FakePortal::Mode::Answer, Nested(1, 2), LightWindow, ThemeVariant::Dark, Source::Portal},
        {"light", true, FakePortal::Mode::Answer, Nested(2, 2), DarkWindow, ThemeVariant::Light, Source::Portal},
        {"no preference", true, FakePortal::Mode::Answer, Nested(0, 2), DarkWindow, ThemeVariant::Dark, Source::Palette},
        {"one level", true, FakePortal::Mode::Answer, Nested(1, 1), LightWindow, ThemeVariant::Dark, Source::Portal},
        {"three levels", true, FakePortal::Mode::Answer, Nested(1, 3), LightWindow, ThemeVariant::Dark, Source::Portal},
        {"not a number", true, FakePortal::Mode::Answer, QVariant::fromValue(QDBusVariant(QStringLiteral("dark"))),
            LightWindow, ThemeVariant::Light, Source::Palette},
        {"error", true, FakePortal::Mode::Error, {}, DarkWindow, ThemeVariant::Dark, Source::Palette},
        {"no service", false, FakePortal::Mode::Answer, {}, LightWindow, ThemeVariant::Light, Source::Palette},
        {"hanging", true, FakePortal::Mode::Hang, {}, DarkWindow, ThemeVariant::Dark, Source::Palette},
    };
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    for (const Case& c : cases) {
        Connections names;
        QDBusConnection portalBus = bus.Connect(names.portal);
        FakePortal portal;
        portal.mode = c.mode;
        portal.value = c.value;
        if (c.portal) {
            // The object is registered before the name, so the portal can answer as soon as it can
            // be found.
            ASSERT_TRUE(portalBus.registerVirtualObject(PortalPath, &portal)) << c.name;
            ASSERT_TRUE(portalBus.registerService(PortalService)) << c.name;
        }
        SystemColorScheme scheme(bus.Connect(names.client), c.window);
        // In the "hanging" row no reply ever comes, so the read has to end by itself and fall back
        // to the dark window.
        EXPECT_EQ(test::Await(scheme.ReadAsync({})), c.expected) << c.name;
        EXPECT_EQ(scheme.AnswerSource(), c.source) << c.name;
        // Takes the fake off the bus before it is destroyed at the end of the iteration.
        portalBus.unregisterObject(PortalPath);
    }
}

TEST(SystemColorSchemeTest, FollowsALiveChangeOfTheSetting)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    Connections names;
    QDBusConnection portalBus = bus.Connect(names.portal);
    FakePortal portal;
    // Starts as light so that the later signal with 1 is a real change.
    portal.value = Nested(2, 2);
    ASSERT_TRUE(portalBus.registerVirtualObject(PortalPath, &portal));
    ASSERT_TRUE(portalBus.registerService(PortalService));
    SystemColorScheme scheme(bus.Connect(names.client), LightWindow);
    ASSERT_EQ(test::Await(scheme.ReadAsync({})), ThemeVariant::Light);
    // Created after the first read, so a notification from that read is not counted.
    QSignalSpy changed(&scheme, &SystemColorScheme::Changed);

    // The signal carries its value in a single variant, unlike the doubly wrapped reply to Read
    // above.
    const auto send = [&](const QString& ns, const QString& key, uint value) {
        QDBusMessage signal = QDBusMessage::createSignal(PortalPath, SettingsInterface, QStringLiteral("SettingChanged"));
        signal << ns << key << QVariant::fromValue(QDBusVariant(value));
        portalBus.send(signal);
    };
    // Another setting first: ignored; then the scheme itself.
    send(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    // Both signals carry 1, so the key alone tells them apart. Messages from one connection arrive
    // in order, so by the time this one is noticed the accent colour has been dealt with, and a
    // count of one shows it was ignored.
    send(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(changed.wait(30'000));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<ThemeVariant>(), ThemeVariant::Dark);
    EXPECT_EQ(scheme.Variant(), ThemeVariant::Dark);
}

} // namespace
} // namespace velmor
