#pragma once

#include "App/Themes/ResourceDictionary.h"

namespace velmor {

// The control styles' own brushes: the accent and on-accent brushes, the info bar's and
// the changes badge's, each with a light and a dark value. Everything else the styles use
// comes from the look's set.
class Controls : public ResourceDictionary
{
public:
    Controls();
    QString Name() const override;
};

} // namespace velmor
