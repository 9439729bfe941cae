#pragma once

#include "App/Themes/ResourceValue.h"

#include <QBrush>
#include <QStringView>

namespace velmor {

class ResourceRegistry;

// What painted controls read from the current registry at paint time, with the fallbacks
// painters use when a key is missing (or there is no registry yet). Controls given a
// registry of their own (the diff control and its parts) pass it; a null one means the
// current registry.

const QBrush* ResourceBrush(const ResourceRegistry* registry, QStringView key);
QColor ResourceTextColor(const ResourceRegistry* registry, QStringView key);
Geometry ResourceGeometry(const ResourceRegistry* registry, QStringView key);

// A brush, or null: the band it would fill is left out.
const QBrush* ResourceBrush(QStringView key);
// A text colour; opaque grey #FF808080 when missing.
QColor ResourceTextColor(QStringView key);
// A number, or `fallback`.
double ResourceNumber(QStringView key, double fallback);
// The top-left radius of a corner radius (the controls' radii are the same at every
// corner), or `fallback`.
double ResourceRadius(QStringView key, double fallback);
// A geometry, or null.
Geometry ResourceGeometry(QStringView key);

} // namespace velmor
