#include "App/Controls/Diff/DiffStagingBar.h"

namespace velmor {

DiffStagingBar::DiffStagingBar(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("DiffStagingBar"));
    hide();
}

void DiffStagingBar::Show(int count, DiffStagingMode mode)
{
    setVisible(count > 0 && mode != DiffStagingMode::None);
}

} // namespace velmor
