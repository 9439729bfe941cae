#pragma once

#include "App/Settings/ThemePreference.h"
#include "App/Themes/ResourceDictionary.h"

#include <QFont>
#include <QHash>
#include <QObject>

#include <memory>
#include <optional>
#include <unordered_map>

namespace velmor {

// Logical pixels to points at the 96-pixels-per-inch reference, so that 12.5 px survives.
inline constexpr double PointsPerPixel = 0.75;

// Where the application finds its colours, fonts, sizes and radii by name, for the current
// light or dark variant. Searched in order: the application dictionary's own entries, its
// merged dictionaries from the last to the first, the control styles' brushes, and the
// default layer. Answers are kept per key and variant, so repeated look-ups cost a hash
// probe; a change of own entries or of the variant emits `Changed`, and consumers look up
// again instead of being rebuilt.
class ResourceRegistry : public QObject
{
    Q_OBJECT

public:
    // An answer and the dictionary that gave it (null when nothing did).
    struct Found
    {
        const ResourceValue* Value = nullptr;
        const ResourceDictionary* Source = nullptr;
    };

    // `application` must hold its merged dictionaries (the look's set) before the first
    // look-up.
    explicit ResourceRegistry(std::shared_ptr<ResourceDictionary> application, QObject* parent = nullptr);
    ~ResourceRegistry() override;

    // The application's registry, which controls that paint from resources read (null
    // before the start set one, and again once it is destroyed). UI thread only.
    static ResourceRegistry* Current();
    static void SetCurrent(ResourceRegistry* registry);

    ResourceDictionary& Application() { return *m_application; }
    const ResourceDictionary& Application() const { return *m_application; }
    const ResourceDictionary& ControlsDictionary() const { return *m_controls; }
    const ResourceDictionary& DefaultLayer() const { return *m_default; }

    Found Find(QStringView key) const;

    // The brush under `key`, or null when there is none or the resource is not a brush.
    const QBrush* TryBrush(QStringView key) const;

    // The typed getters throw ArgumentException naming the key when it is missing or of
    // another kind.
    const QBrush& Brush(QStringView key) const;
    // A colour resource, or the colour of a solid brush.
    QColor Color(QStringView key) const;
    double Number(QStringView key) const;
    CornerRadius Radius(QStringView key) const;
    // The first installed family of the list under `key`.
    QString Family(QStringView key) const;
    // The font of a family key at a size key; sizes are logical pixels, set in points.
    QFont FontFor(QStringView familyKey, QStringView sizeKey) const;
    QString Text(QStringView key) const;

    // Entries of the application dictionary, found before every merged dictionary. A
    // code font size must be a finite positive number; otherwise ArgumentException is
    // thrown and the old entry stays.
    void SetOwnEntry(QStringView key, ResourceValue value);
    void RemoveOwnEntry(QStringView key);

    // Light, dark, or the system's variant (given by `SetSystemVariant`).
    void SetPreference(ThemePreference preference);
    ThemePreference Preference() const { return m_preference; }
    void SetSystemVariant(ThemeVariant variant);
    ThemeVariant Variant() const;

    // While alive, the registry answers as in `variant`, so that style rules can be filled
    // for both variants at once. It emits nothing; nothing else may run meanwhile.
    class VariantOverride
    {
    public:
        VariantOverride(const ResourceRegistry& registry, ThemeVariant variant);
        ~VariantOverride();
        VariantOverride(const VariantOverride&) = delete;
        VariantOverride& operator=(const VariantOverride&) = delete;

    private:
        const ResourceRegistry& m_registry;
        std::optional<ThemeVariant> m_previous;
    };

signals:
    void Changed();

private:
    Found Search(QStringView key, ThemeVariant variant) const;
    void Invalidate();
    void SetVariantState(ThemePreference preference, ThemeVariant systemVariant);
    [[noreturn]] void ThrowMissing(QStringView key, const char* kind) const;

    std::shared_ptr<ResourceDictionary> m_application;
    std::unique_ptr<ResourceDictionary> m_controls;
    std::unique_ptr<ResourceDictionary> m_default;
    ThemePreference m_preference = ThemePreference::System;
    ThemeVariant m_systemVariant = ThemeVariant::Light;
    mutable std::optional<ThemeVariant> m_override;

    // Answers per variant; references are resolved into brushes kept here.
    mutable std::unordered_map<QString, Found> m_cache[2];
    mutable std::unordered_map<QString, ResourceValue> m_resolved[2];
    mutable QHash<QString, QString> m_families;
};

} // namespace velmor
