/*
 * Looks up typed values in a resource registry for painting. Each public function ends in Lookup
 * and then asks the value found for the one type it wants, so a key that holds another type counts
 * as missing and gives the same fallback. The overloads without a registry start from a null one.
 */
#include "App/Controls/PaintResources.h"

#include "App/Themes/ResourceRegistry.h"

namespace velmor {

namespace {

const ResourceValue* Lookup(const ResourceRegistry* registry, QStringView key)
{
    if (!registry)
        registry = ResourceRegistry::Current();
    // With no current registry either, the lookup ends like a missing key.
    return registry ? registry->Find(key).Value : nullptr;
}

const ResourceValue* Lookup(QStringView key)
{
    return Lookup(nullptr, key);
}

} // namespace

const QBrush* ResourceBrush(const ResourceRegistry* registry, QStringView key)
{
    const ResourceValue* value = Lookup(registry, key);
    // The brush is not copied: the pointer leads into the value found and is good only as long as
    // that value lives.
    return value ? std::get_if<QBrush>(value) : nullptr;
}

QColor ResourceTextColor(const ResourceRegistry* registry, QStringView key)
{
    const QBrush* brush = ResourceBrush(registry, key);
    return brush ? brush->color() : QColor::fromRgba(0xFF808080);
}

Geometry ResourceGeometry(const ResourceRegistry* registry, QStringView key)
{
    const ResourceValue* value = Lookup(registry, key);
    const Geometry* geometry = value ? std::get_if<Geometry>(value) : nullptr;
    return geometry ? *geometry : nullptr;
}

const QBrush* ResourceBrush(QStringView key)
{
    return ResourceBrush(nullptr, key);
}

QColor ResourceTextColor(QStringView key)
{
    return ResourceTextColor(nullptr, key);
}

double ResourceNumber(QStringView key, double fallback)
{
    const ResourceValue* value = Lookup(key);
    const double* number = value ? std::get_if<double>(value) : nullptr;
    return number ? *number : fallback;
}

double ResourceRadius(QStringView key, double fallback)
{
    const ResourceValue* value = Lookup(key);
    const CornerRadius* radius = value ? std::get_if<CornerRadius>(value) : nullptr;
    return radius ? radius->TopLeft : fallback;
}

Geometry ResourceGeometry(QStringView key)
{
    return ResourceGeometry(nullptr, key);
}

} // namespace velmor
