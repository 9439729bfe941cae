#include "App/Controls/Diff/DiffMinimap.h"

namespace velmor {

DiffMinimap::DiffMinimap(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DiffMinimap"));
    hide();
}

} // namespace velmor
