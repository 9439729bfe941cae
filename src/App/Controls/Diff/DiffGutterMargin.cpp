#include "App/Controls/Diff/DiffGutterMargin.h"

namespace velmor {

void DiffGutterMargin::PaintMargin(QPainter& painter, const RowTextArea& area, int firstRow, int lastRow)
{
    Q_UNUSED(painter);
    Q_UNUSED(area);
    Q_UNUSED(firstRow);
    Q_UNUSED(lastRow);
}

} // namespace velmor
