#include "Views/Parts/CompareBarView.h"

namespace velmor {

CompareBarView::CompareBarView(QWidget* parent)
    : QWidget(parent)
{
}

void CompareBarView::HideFlyouts()
{
}

void CompareBarView::ApplyShortcutTips(PlatformStyle)
{
}

} // namespace velmor
