#pragma once

#include "App/Themes/ResourceDictionary.h"
#include "App/Themes/ResourceTables.h"

namespace velmor {

// The colours of change (added, removed, moved, comments, merge sides), a light and a dark
// brush per key and the same in every look.
class DiffTokens : public ResourceDictionary
{
public:
    DiffTokens();
    QString Name() const override;
};

} // namespace velmor
