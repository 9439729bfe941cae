#include "Views/ChildWindowFactory.h"

namespace velmor {

ChildWindowFactory ChildWindowFactory::Standard()
{
    ChildWindowFactory factory;
    return factory;
}

} // namespace velmor
