#include "Views/ChildWindowFactory.h"

#include "App/Controls/Binding/Bindings.h"
#include "Views/SetupWindow.h"

namespace velmor {

ChildWindowFactory ChildWindowFactory::Standard()
{
    ChildWindowFactory factory;
    factory.SetupWindow = [](QObject* wizard, QWidget* parent) -> QDialog* {
        auto* window = new velmor::SetupWindow(parent);
        SetDataContext(window, wizard);
        return window;
    };
    return factory;
}

} // namespace velmor
