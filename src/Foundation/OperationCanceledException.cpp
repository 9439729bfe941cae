/*
 * Gives the cancellation exception its fixed message, so throwers supply none.
 */
#include "Foundation/OperationCanceledException.h"

namespace velmor {

OperationCanceledException::OperationCanceledException()
    : VelmorException(QStringLiteral("The operation was canceled."))
{
}

} // namespace velmor
