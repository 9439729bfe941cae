/*
 * Fills the factory with the three functions that build the application's own dialogs. The setup
 * and About windows get their model as data context after construction, while the settings window
 * takes its typed model in the constructor.
 */
#include "Views/ChildWindowFactory.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "Views/AboutWindow.h"
#include "Views/SettingsWindow.h"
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
    // A screen that is null or of another type makes the cast null, so no window is built.
    factory.SettingsWindow = [](QObject* screen, PlatformStyle, QWidget* parent) -> QDialog* {
        auto* model = qobject_cast<SettingsViewModel*>(screen);
        return model ? new velmor::SettingsWindow(model, parent) : nullptr;
    };
    factory.AboutWindow = [](QObject* updates, PlatformStyle look, QWidget* parent) -> QDialog* {
        auto* window = new velmor::AboutWindow(look, parent);
        SetDataContext(window, updates);
        return window;
    };
    return factory;
}

} // namespace velmor
