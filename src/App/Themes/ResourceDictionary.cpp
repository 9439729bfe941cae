/*
 * Keeps resource values under string keys in a light, a dark and a shared map. The setters store
 * either a finished value or a factory, and FindOwn runs the factory when the value is first asked
 * for. Each map's order list must hold the same keys as its entries, since OwnKeys reads the lists
 * alone.
 */
#include "App/Themes/ResourceDictionary.h"

namespace velmor {

namespace {

// A key that borrows the caller's characters, so that a look-up allocates nothing.
QString BorrowedKey(QStringView key)
{
    // The result does not own its characters: use it to find or erase while the view lives, never
    // as a stored key.
    return QString::fromRawData(key.data(), key.size());
}

} // namespace

ResourceDictionary::~ResourceDictionary() = default;

QString ResourceDictionary::Name() const
{
    return QStringLiteral("Plain");
}

void ResourceDictionary::SetVariantEntry(ThemeVariant variant, QString key, Factory factory)
{
    VariantMap& map = variant == ThemeVariant::Dark ? m_dark : m_light;
    // Replacing an entry also drops its built value, so the new factory runs on the next look-up.
    auto [it, added] = map.entries.insert_or_assign(key, LazyValue{std::move(factory), std::nullopt});
    // A replaced key keeps its place: adding A, B and A again leaves the order A, B.
    if (added)
        map.order.append(std::move(key));
}

void ResourceDictionary::SetEntry(QString key, ResourceValue value)
{
    auto [it, added] = m_shared.entries.insert_or_assign(key, LazyValue{nullptr, std::move(value)});
    if (added)
        m_shared.order.append(std::move(key));
}

void ResourceDictionary::SetLazyEntry(QString key, Factory factory)
{
    auto [it, added] = m_shared.entries.insert_or_assign(key, LazyValue{std::move(factory), std::nullopt});
    if (added)
        m_shared.order.append(std::move(key));
}

bool ResourceDictionary::RemoveEntry(QStringView key)
{
    if (m_shared.entries.erase(BorrowedKey(key)) == 0)
        return false;
    m_shared.order.removeOne(key.toString());
    return true;
}

const ResourceDictionary::VariantMap& ResourceDictionary::Map(ThemeVariant variant) const
{
    return variant == ThemeVariant::Dark ? m_dark : m_light;
}

const ResourceValue* ResourceDictionary::FindOwn(QStringView key, ThemeVariant variant) const
{
    const QString borrowed = BorrowedKey(key);
    const VariantMap& map = Map(variant);
    if (auto it = map.entries.find(borrowed); it != map.entries.end()) {
        if (!it->second.value)
            it->second.value = it->second.factory();
        // This address survives the adding of other entries, but not the replacement or removal of
        // this one.
        return &*it->second.value;
    }
    if (auto it = m_shared.entries.find(borrowed); it != m_shared.entries.end()) {
        if (!it->second.value)
            it->second.value = it->second.factory();
        return &*it->second.value;
    }
    return nullptr;
}

QStringList ResourceDictionary::OwnKeys(ThemeVariant variant) const
{
    // A key present in both the variant's map and the shared one is listed twice.
    return Map(variant).order + m_shared.order;
}

} // namespace velmor
