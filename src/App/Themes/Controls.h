#pragma once

#include "App/Themes/ResourceDictionary.h"

namespace velmor {

// The control styles' own brushes: the accent and on-accent brushes, the info bar's and
// the changes badge's, each with a light and a dark value, with the icons merged in.
// Everything else the styles use comes from the look's set; the rules themselves are
// `ControlStyleSheet`.
class Controls : public ResourceDictionary
{
public:
    Controls();
    QString Name() const override;
};

} // namespace velmor
