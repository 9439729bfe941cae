#pragma once

#include "App/Themes/ResourceDictionary.h"

#include <QStringView>

#include <span>

namespace velmor {

// Every icon as a geometry in a 16-unit box ("Icon." keys, stroked by `Icon`), the two
// service logos ("Logo." keys, filled), the four pieces of the app mark ("AppMark." keys)
// and the mark itself as two pictures per variant ("AppMark", "AppMarkSmall"). Each is
// built from its path text on the first look-up and then shared; geometries are the same
// in both variants.
class Icons : public ResourceDictionary
{
public:
    struct GeometryRow
    {
        QStringView Key;
        QStringView Path;
    };

    Icons();
    QString Name() const override;

    // The 53 geometries in dictionary order.
    static std::span<const GeometryRow> Geometries();
};

} // namespace velmor
