#include "App/Controls/Diff/OverviewRuler.h"

namespace velmor {

OverviewRuler::OverviewRuler(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OverviewRuler"));
    hide();
}

} // namespace velmor
