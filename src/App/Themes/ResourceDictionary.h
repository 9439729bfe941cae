#pragma once

#include "App/Themes/ResourceValue.h"
#include "App/Themes/ThemeVariant.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velmor {

// Named resources: a light and a dark map whose values are built on their first look-up
// and then kept (so a start-up builds only what is shown, and every consumer shares one
// value per key and variant), entries that are the same in both variants, and merged
// dictionaries searched after its own entries, the last merged one first.
class ResourceDictionary
{
public:
    using Factory = std::function<ResourceValue()>;

    ResourceDictionary() = default;
    ResourceDictionary(const ResourceDictionary&) = delete;
    ResourceDictionary& operator=(const ResourceDictionary&) = delete;
    virtual ~ResourceDictionary();

    // What kind of dictionary this is, for diagnostics: the class of a resource set, or
    // "Plain" for one without a class of its own.
    virtual QString Name() const;

    // Adds or replaces an entry of one variant's map; `factory` runs on the first look-up.
    void SetVariantEntry(ThemeVariant variant, QString key, Factory factory);
    // Adds or replaces an entry that is the same in both variants.
    void SetEntry(QString key, ResourceValue value);
    // The same, built by `factory` on the first look-up and then shared by both variants.
    void SetLazyEntry(QString key, Factory factory);
    // Removes an entry that is the same in both variants; false when there was none.
    bool RemoveEntry(QStringView key);

    // This dictionary's own answer for `key` (the variant's map first), without its merged
    // dictionaries; null when it has none.
    const ResourceValue* FindOwn(QStringView key, ThemeVariant variant) const;

    // This dictionary's own keys in the order they were added: the variant's map first.
    QStringList OwnKeys(ThemeVariant variant) const;

    std::vector<std::shared_ptr<ResourceDictionary>>& MergedDictionaries() { return m_merged; }
    const std::vector<std::shared_ptr<ResourceDictionary>>& MergedDictionaries() const { return m_merged; }

private:
    struct LazyValue
    {
        Factory factory;
        mutable std::optional<ResourceValue> value;
    };
    struct VariantMap
    {
        std::unordered_map<QString, LazyValue> entries;
        QStringList order;
    };

    const VariantMap& Map(ThemeVariant variant) const;

    VariantMap m_light;
    VariantMap m_dark;
    VariantMap m_shared;
    std::vector<std::shared_ptr<ResourceDictionary>> m_merged;
};

} // namespace velmor
