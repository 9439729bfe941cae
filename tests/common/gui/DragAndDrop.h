#pragma once

#include <Qt>

class QMimeData;
class QWidget;

namespace velmor::test {

// Drags `data` onto `target`'s centre as the platform would: an enter and a move, then a
// drop when the widget (or the ancestor that takes drops) accepted the drag. Returns the
// drop action of the move (IgnoreAction when no widget took the drag).
Qt::DropAction DragAndDrop(QWidget* target, const QMimeData& data);

} // namespace velmor::test
