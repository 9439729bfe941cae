/*
 * Answers typed look-ups by key for the variant in force. A getter calls Find, which serves from a
 * cache per variant or runs Search through the application's dictionary, the control styles and
 * the defaults, in that order. Cached results point into the dictionaries and into m_resolved, so
 * a change to the application's entries has to go through SetOwnEntry or RemoveOwnEntry, which
 * drop the caches and emit Changed. A change of variant needs no clearing, because the other
 * variant has its own cache.
 */
#include "App/Themes/ResourceRegistry.h"

#include "App/Themes/Controls.h"
#include "App/Themes/DefaultThemeResources.h"
#include "App/Themes/EmbeddedFonts.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceText.h"
#include "Foundation/ArgumentException.h"

#include <QFontDatabase>

#include <cmath>

namespace velmor {

namespace {

// Not owned; null until SetCurrent is called.
ResourceRegistry* current = nullptr;

// A marker allowed in a family list, standing for the embedded default family.
constexpr QStringView DefaultFamily = u"$Default";

// Searches depth first and returns the dictionary that holds the entry, with its value in `value`.
// A merged dictionary's own merged ones are searched before its earlier neighbour; when nothing is
// found, `value` is left untouched.
const ResourceDictionary* SearchDictionary(const ResourceDictionary& dictionary, QStringView key,
    ThemeVariant variant, const ResourceValue** value)
{
    if (const ResourceValue* own = dictionary.FindOwn(key, variant)) {
        *value = own;
        return &dictionary;
    }
    const auto& merged = dictionary.MergedDictionaries();
    for (auto it = merged.rbegin(); it != merged.rend(); ++it)
        if (const ResourceDictionary* source = SearchDictionary(**it, key, variant, value))
            return source;
    return nullptr;
}

QString ResolveFamily(const QString& names)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& name : names.split(u',', Qt::SkipEmptyParts)) {
        const QString family = name.trimmed();
        // Ends the search, so names after the marker are not considered: in "A, $Default, B", B is
        // never reached.
        if (family == DefaultFamily)
            return EmbeddedFonts::DefaultFamily();
        // The match ignores case and returns the spelling of the list, not that of the font
        // database.
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    // Nothing of the list is installed: the font database picks its substitute.
    return names.section(u',', 0, 0).trimmed();
}

} // namespace

ResourceRegistry::ResourceRegistry(std::shared_ptr<ResourceDictionary> application, QObject* parent)
    : QObject(parent)
    , m_application(std::move(application))
    , m_controls(std::make_unique<Controls>())
    , m_default(std::make_unique<DefaultThemeResources>())
{
}

ResourceRegistry::~ResourceRegistry()
{
    // Another registry may have become current since, and must stay so.
    if (current == this)
        current = nullptr;
}

ResourceRegistry* ResourceRegistry::Current()
{
    return current;
}

void ResourceRegistry::SetCurrent(ResourceRegistry* registry)
{
    current = registry;
}

// Looks a key up without the cache. When the entry is a reference, Value becomes a solid brush,
// while Source stays the dictionary that holds the reference, not the one that holds the colour.
ResourceRegistry::Found ResourceRegistry::Search(QStringView key, ThemeVariant variant) const
{
    Found found;
    if (const ResourceDictionary* source = SearchDictionary(*m_application, key, variant, &found.Value))
        found.Source = source;
    else if (const ResourceDictionary* source = SearchDictionary(*m_controls, key, variant, &found.Value))
        found.Source = source;
    else if (const ResourceValue* value = m_default->FindOwn(key, variant))
        found = {value, m_default.get()};
    if (found.Value)
        if (const auto* reference = std::get_if<ResourceReference>(found.Value)) {
            // The brush takes the colour its reference names at this moment; a later
            // change of own entries or of the variant resolves it again.
            const Found target = Search(reference->Key, variant);
            QColor color;
            if (target.Value)
                if (const auto* c = std::get_if<QColor>(target.Value))
                    color = *c;
            // A reference whose target is missing or is not a QColor counts as not found, and
            // later dictionaries are not tried. A reference to another reference ends here too,
            // since the inner search yields a brush.
            if (!color.isValid())
                return {};
            // The variant is used as an index here and in m_cache, so its values must stay 0 and
            // 1, the range Invalidate clears.
            auto& resolved = m_resolved[static_cast<int>(variant)];
            // The cache keeps this address, so m_resolved has to be a map whose elements stay in
            // place as it grows.
            found.Value = &resolved.insert_or_assign(key.toString(), ResourceValue{QBrush(color)}).first->second;
        }
    return found;
}

ResourceRegistry::Found ResourceRegistry::Find(QStringView key) const
{
    const ThemeVariant variant = Variant();
    auto& cache = m_cache[static_cast<int>(variant)];
    if (auto it = cache.find(QString::fromRawData(key.data(), key.size())); it != cache.end())
        return it->second;
    const Found found = Search(key, variant);
    // Misses are cached too: an entry added to a dictionary behind the registry's back stays
    // unseen until Invalidate runs.
    cache.emplace(key.toString(), found);
    return found;
}

// Null for a missing key as well as for a value of another type. The pointer must not be kept
// across a change of own entries, which may destroy the brush.
const QBrush* ResourceRegistry::TryBrush(QStringView key) const
{
    const Found found = Find(key);
    return found.Value ? std::get_if<QBrush>(found.Value) : nullptr;
}

// Throws on every path, which is why the getters have no return after calling it. A missing key
// and a value of the wrong type get different messages: a brush asked for as a number gives "The
// resource 'X' is not a number."
void ResourceRegistry::ThrowMissing(QStringView key, const char* kind) const
{
    const Found found = Find(key);
    const QString message = found.Value
        ? QStringLiteral("The resource '%1' is not a %2.").arg(key, QLatin1String(kind))
        : QStringLiteral("There is no resource '%1'.").arg(key);
    throw ArgumentException(message, QStringLiteral("key"));
}

const QBrush& ResourceRegistry::Brush(QStringView key) const
{
    if (const QBrush* brush = TryBrush(key))
        return *brush;
    ThrowMissing(key, "brush");
}

QColor ResourceRegistry::Color(QStringView key) const
{
    const Found found = Find(key);
    if (found.Value) {
        if (const auto* color = std::get_if<QColor>(found.Value))
            return *color;
        // A gradient or pattern has no single colour to give, so it ends in the exception below.
        if (const auto* brush = std::get_if<QBrush>(found.Value); brush && brush->style() == Qt::SolidPattern)
            return brush->color();
    }
    ThrowMissing(key, "colour");
}

double ResourceRegistry::Number(QStringView key) const
{
    const Found found = Find(key);
    if (const double* number = found.Value ? std::get_if<double>(found.Value) : nullptr)
        return *number;
    ThrowMissing(key, "number");
}

CornerRadius ResourceRegistry::Radius(QStringView key) const
{
    const Found found = Find(key);
    if (const auto* radius = found.Value ? std::get_if<CornerRadius>(found.Value) : nullptr)
        return *radius;
    ThrowMissing(key, "corner radius");
}

QString ResourceRegistry::Family(QStringView key) const
{
    const Found found = Find(key);
    const auto* list = found.Value ? std::get_if<FontFamilyList>(found.Value) : nullptr;
    if (!list)
        ThrowMissing(key, "font family");
    // Keyed by the text of the list, not by the resource key, so a replaced entry is resolved by
    // its new list and equal lists share one answer.
    auto it = m_families.constFind(list->Names);
    if (it == m_families.constEnd())
        it = m_families.insert(list->Names, ResolveFamily(list->Names));
    return *it;
}

QFont ResourceRegistry::FontFor(QStringView familyKey, QStringView sizeKey) const
{
    QFont font(Family(familyKey));
    // Sizes are stored in logical pixels, while QFont takes points here.
    font.setPointSizeF(Number(sizeKey) * PointsPerPixel);
    return font;
}

QString ResourceRegistry::Text(QStringView key) const
{
    const Found found = Find(key);
    if (const auto* text = found.Value ? std::get_if<QString>(found.Value) : nullptr)
        return *text;
    ThrowMissing(key, "text");
}

void ResourceRegistry::SetOwnEntry(QStringView key, ResourceValue value)
{
    // Checked before anything is stored, so a refused value leaves the entries and caches as they
    // were. The finite test is needed for NaN, which would pass the comparison with 0.
    if (key == ResourceKeys::CodeFontSize) {
        const double* size = std::get_if<double>(&value);
        if (!size || !std::isfinite(*size) || *size <= 0)
            throw ArgumentException(
                QStringLiteral("'%1' is not a code font size.").arg(ResourceText(value)), QStringLiteral("value"));
    }
    m_application->SetEntry(key.toString(), std::move(value));
    Invalidate();
}

void ResourceRegistry::RemoveOwnEntry(QStringView key)
{
    // No signal when there was nothing to remove.
    if (m_application->RemoveEntry(key))
        Invalidate();
}

void ResourceRegistry::Invalidate()
{
    // Both variants are cleared, since a shared entry shows in each. The two maps go together
    // because cached results may point into m_resolved, and they go before the signal so that
    // listeners read new values.
    for (int i = 0; i < 2; ++i) {
        m_cache[i].clear();
        m_resolved[i].clear();
    }
    emit Changed();
}

ThemeVariant ResourceRegistry::Variant() const
{
    // An override beats the preference, and a light or dark preference beats the system's variant.
    if (m_override)
        return *m_override;
    switch (m_preference) {
    case ThemePreference::Light:
        return ThemeVariant::Light;
    case ThemePreference::Dark:
        return ThemeVariant::Dark;
    case ThemePreference::System:
        break;
    }
    return m_systemVariant;
}

// Forces a variant for the lifetime of this object without emitting Changed. Nested overrides must
// end in reverse order: with Dark inside Light, the inner end brings back Light and the outer end
// whatever was in force before.
ResourceRegistry::VariantOverride::VariantOverride(const ResourceRegistry& registry, ThemeVariant variant)
    : m_registry(registry)
    , m_previous(registry.m_override)
{
    m_registry.m_override = variant;
}

ResourceRegistry::VariantOverride::~VariantOverride()
{
    m_registry.m_override = m_previous;
}

void ResourceRegistry::SetPreference(ThemePreference preference)
{
    SetVariantState(preference, m_systemVariant);
}

void ResourceRegistry::SetSystemVariant(ThemeVariant variant)
{
    SetVariantState(m_preference, variant);
}

// Both setters pass through here so that the signal follows the resulting variant, not the inputs.
// With the preference Dark, a system change from Light to Dark is stored but emits nothing.
void ResourceRegistry::SetVariantState(ThemePreference preference, ThemeVariant systemVariant)
{
    // Must be read before the fields are overwritten.
    const ThemeVariant before = Variant();
    m_preference = preference;
    m_systemVariant = systemVariant;
    if (Variant() != before)
        emit Changed();
}

} // namespace velmor
