#pragma once

#include "App/Themes/ResourceDictionary.h"

namespace velmor {

// The last layer of every look-up: the accent colour and its shades for the looks whose
// set does not bring its own.
class DefaultThemeResources : public ResourceDictionary
{
public:
    DefaultThemeResources();
    QString Name() const override;
};

} // namespace velmor
