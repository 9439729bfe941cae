// Probe commands of the looks and themes: look resources up, resolve and apply a look,
// show the palette a look gives, and read the desktop's colour scheme.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProbeTheme.h"

#include "App/Platform/PlatformTheme.h"
#include "App/Platform/SystemColorScheme.h"
#include "App/Themes/DiffTokens.h"
#include "App/Themes/IPlatformResources.h"
#include "App/Themes/KdePlatformResources.h"
#include "App/Themes/MacPlatformResources.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceText.h"
#include "App/Themes/ThemeApplier.h"
#include "App/Themes/WindowsPlatformResources.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QTimer>

namespace velmor::probe {
namespace {

// The application dictionary is recognised by its address and printed as "own"; others give their
// own name. The source must not be null, which the caller checks.
QString SourceName(const ResourceRegistry& registry, const ResourceDictionary* source)
{
    return source == &registry.Application() ? QStringLiteral("own") : source->Name();
}

// Returns a reference to a dictionary reached through the registry, so the registry must outlive
// its use. Three names map straight to a registry member; "platform" and "tokens" have to be
// searched for.
const ResourceDictionary& Layer(ResourceRegistry& registry, const QString& name)
{
    if (name == u"own")
        return registry.Application();
    if (name == u"sheet")
        return registry.ControlsDictionary();
    if (name == u"default")
        return registry.DefaultLayer();
    // Merged dictionaries are told apart by their dynamic type and not by position or name, so
    // their order matters only when two of them fit: the first is returned. If none fits, the loop
    // falls through to the exception.
    for (const auto& merged : registry.Application().MergedDictionaries()) {
        const bool platform = dynamic_cast<const IPlatformResources*>(merged.get()) != nullptr;
        if ((name == u"platform" && platform) || (name == u"tokens" && dynamic_cast<const DiffTokens*>(merged.get())))
            return *merged;
    }
    throw VelmorException(QStringLiteral("'%1' is not a layer: own, platform, tokens, sheet or default.").arg(name));
}

const ProbeRegistration themeLookup(
    "theme-lookup",
    "theme-lookup [--look windows|mac|kde] [--variant light|dark] [--code-font-size N] [--source] (KEY... | --layer own|platform|tokens|sheet|default)",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::unique_ptr<ResourceRegistry> registry = RegistryFromArgs(args);
        if (const std::optional<QString> size = args.Option(QStringLiteral("--code-font-size"))) {
            bool ok = false;
            const double number = size->toDouble(&ok);
            // Text that is not a number is stored as text instead of being refused: "14" becomes
            // the number 14 and "big" stays "big". The entry is set before the lookups below, so
            // they run against the changed registry.
            registry->SetOwnEntry(ResourceKeys::CodeFontSize, ok ? ResourceValue{number} : ResourceValue{*size});
        }
        const bool withSource = args.Flag(QStringLiteral("--source"));
        QStringList keys;
        // Keys come either from a layer or from the command line, never both. That is why
        // leftovers are rejected only in the first branch; in the second they are the keys, and
        // having none is an error.
        if (const std::optional<QString> layer = args.Option(QStringLiteral("--layer"))) {
            keys = Layer(*registry, *layer).OwnKeys(registry->Variant());
            args.RejectRest();
        } else {
            keys = args.Rest();
            if (keys.isEmpty())
                throw VelmorException(QStringLiteral("theme-lookup needs a key or --layer."));
        }
        for (const QString& key : keys) {
            // The lookup goes to the whole registry even with --layer, which only supplies the
            // list of keys. The value and source printed are therefore the registry's answer for
            // the key, not simply the layer's own entry.
            const ResourceRegistry::Found found = registry->Find(key);
            // A missing key prints "none" and the loop goes on, so one unknown key does not hide
            // the answers for the rest. No source is added for it.
            QString line = key + u' ' + (found.Value ? ResourceValueText(*registry, key, *found.Value) : QStringLiteral("none"));
            if (withSource && found.Source)
                line += u' ' + SourceName(*registry, found.Source);
            PrintLine(line);
        }
        co_return 0;
    },
    ProbeApplication::Widgets);

// Makes a new dictionary on each call, so naming one twice in --merged gives two separate objects.
// "Plain" is the bare base type, useful as an entry that is neither tokens nor a look's set.
std::shared_ptr<ResourceDictionary> MergedNamed(const QString& name)
{
    if (name == u"DiffTokens")
        return std::make_shared<DiffTokens>();
    if (name == u"Plain")
        return std::make_shared<ResourceDictionary>();
    if (name == u"WindowsPlatformResources")
        return std::make_shared<WindowsPlatformResources>();
    if (name == u"MacPlatformResources")
        return std::make_shared<MacPlatformResources>();
    if (name == u"KdePlatformResources")
        return std::make_shared<KdePlatformResources>();
    throw VelmorException(QStringLiteral("'%1' is not a dictionary: DiffTokens, Plain or a look's set.").arg(name));
}

const ProbeRegistration themeResolve(
    "theme-resolve", "theme-resolve [--ui-style windows|mac|kde|N] [--setting NAME|N] [--merged LIST] [--apply N]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        std::optional<PlatformStyle> commandLine;
        std::optional<PlatformStyle> setting;
        if (const std::optional<QString> text = args.Option(QStringLiteral("--ui-style")))
            commandLine = ParseLookOrNumber(*text);
        if (const std::optional<QString> text = args.Option(QStringLiteral("--setting"))) {
            // The name is tried first and the number only if that yields nothing. The number is
            // cast without a range check, so values outside the enum can be passed on to Resolve
            // as a setting.
            setting = TryParseEnum<PlatformStyle>(*text);
            bool ok = false;
            // The conversion in the first half of the if fills ok before the condition reads it.
            if (const int number = text->toInt(&ok); !setting && ok)
                setting = static_cast<PlatformStyle>(number);
            if (!setting)
                throw VelmorException(QStringLiteral("'%1' is not a look: Windows, Mac, Kde or a number.").arg(*text));
        }
        ResourceDictionary resources;
        // Without the option the list is DiffTokens alone. Empty parts are skipped and spaces
        // trimmed: "Plain,, DiffTokens" gives two dictionaries, and an empty list gives none. The
        // order given is the order merged.
        for (const QString& name : args.Option(QStringLiteral("--merged")).value_or(QStringLiteral("DiffTokens")).split(u',', Qt::SkipEmptyParts))
            resources.MergedDictionaries().push_back(MergedNamed(name.trimmed()));
        bool ok = true;
        // One application is the default. A count of 0 prints the merged list untouched, which
        // gives a starting point to compare with.
        const int applies = args.Option(QStringLiteral("--apply")).value_or(QStringLiteral("1")).toInt(&ok);
        if (!ok || applies < 0)
            throw VelmorException(QStringLiteral("--apply takes a count of 0 or more."));
        args.RejectRest();

        const PlatformTheme theme = PlatformTheme::Resolve(commandLine, setting);
        // Each round works on the same dictionary, so a count of 2 shows what applying the theme
        // again does to a list it has already changed.
        for (int i = 0; i < applies; ++i)
            theme.Apply(resources);
        QStringList merged;
        for (const auto& dictionary : resources.MergedDictionaries())
            merged.append(dictionary->Name());
        PrintLine(QStringLiteral("Platform ") + EnumName(theme.Platform()));
        PrintLine(QStringLiteral("Merged ") + merged.join(QStringLiteral(", ")));
        co_return 0;
    });

const ProbeRegistration themePalette(
    "theme-palette", "theme-palette [--look windows|mac|kde] [--variant light|dark]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::unique_ptr<ResourceRegistry> registry = RegistryFromArgs(args);
        args.RejectRest();
        const QPalette palette = ThemeApplier::PaletteFor(*registry);
        // Qt's enum metadata turns a role into its name, so the output reads "Window" and not a
        // number.
        const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
        // Walks the applier's own table of roles, so palette roles outside it are not printed. The
        // colour is read back from the finished palette, for its current colour group.
        for (const auto& [role, key] : ThemeApplier::RoleKeys())
            PrintLine(QString::fromLatin1(roles.valueToKey(role)) + u' ' + ArgbText(palette.color(role)));
        co_return 0;
    },
    ProbeApplication::Widgets);

const ProbeRegistration systemScheme(
    "system-scheme", "system-scheme [--bus ADDRESS] [--watch SECONDS]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const std::optional<QString> address = args.Option(QStringLiteral("--bus"));
        bool ok = true;
        // The default of 0 means one reading and no waiting. Fractions are accepted; text that is
        // not a number and negative values are refused.
        const double watch = args.Option(QStringLiteral("--watch")).value_or(QStringLiteral("0")).toDouble(&ok);
        if (!ok || watch < 0)
            throw VelmorException(QStringLiteral("--watch takes a number of seconds."));
        args.RejectRest();
        // A given address opens a separate connection under the probe's own name; otherwise the
        // shared session bus is used.
        const QDBusConnection bus =
            address ? QDBusConnection::connectToBus(*address, QStringLiteral("velmor-probe")) : QDBusConnection::sessionBus();
        SystemColorScheme scheme(bus, QGuiApplication::palette().color(QPalette::Window));
        // Serves both the first reading and later changes, so all lines have the same form. It
        // asks for the answer's source at the moment of printing, and it holds the scheme by
        // reference, so the scheme must outlive it.
        const auto print = [&scheme](ThemeVariant variant) {
            PrintLine(QStringLiteral("color-scheme %1 %2")
                          .arg(variant == ThemeVariant::Dark ? QStringLiteral("dark") : QStringLiteral("light"),
                              scheme.AnswerSource() == SystemColorScheme::Source::Portal ? QStringLiteral("portal")
                                                                                         : QStringLiteral("palette")));
        };
        // The first answer is printed before the signal is connected, so a change signalled during
        // this read does not add a second line.
        print(co_await scheme.ReadAsync({}));
        if (watch > 0) {
            QObject::connect(&scheme, &SystemColorScheme::Changed, &scheme, print);
            QEventLoop loop;
            // The wait is cut to whole milliseconds: 1.5 seconds becomes 1500. The local loop
            // keeps events flowing so that changes can arrive, and holds the command here until
            // the timer ends it.
            QTimer::singleShot(static_cast<int>(watch * 1000), &loop, &QEventLoop::quit);
            loop.exec();
        }
        co_return 0;
    },
    ProbeApplication::Widgets);

} // namespace
} // namespace velmor::probe
