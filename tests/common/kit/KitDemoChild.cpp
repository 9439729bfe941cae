/*
 * Stores the first name directly, without going through SetName's change path.
 */
#include "KitDemoChild.h"

namespace velmor::test {

KitDemoChild::KitDemoChild(QString name, QObject* parent)
    : ObservableObject(parent)
    , m_name(std::move(name))
{
}

} // namespace velmor::test
