#include "App/Controls/PaintResources.h"

#include "App/Themes/ResourceRegistry.h"

namespace velmor {

namespace {

const ResourceValue* Lookup(QStringView key)
{
    const ResourceRegistry* registry = ResourceRegistry::Current();
    return registry ? registry->Find(key).Value : nullptr;
}

} // namespace

const QBrush* ResourceBrush(QStringView key)
{
    const ResourceValue* value = Lookup(key);
    return value ? std::get_if<QBrush>(value) : nullptr;
}

QColor ResourceTextColor(QStringView key)
{
    const QBrush* brush = ResourceBrush(key);
    return brush ? brush->color() : QColor::fromRgba(0xFF808080);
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
    const ResourceValue* value = Lookup(key);
    const Geometry* geometry = value ? std::get_if<Geometry>(value) : nullptr;
    return geometry ? *geometry : nullptr;
}

} // namespace velmor
