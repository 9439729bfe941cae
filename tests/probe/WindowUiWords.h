#pragma once

#include <functional>

namespace velmor {
class MainWindow;
class MainWindowViewModel;
class ServiceProvider;
}

namespace velmor::probe {

class ScriptSession;

// The real main window over the root's model, made as the desktop start makes it (the
// container's look and clock), shown so that its opening runs, with the words `window`,
// `resource KEY…`, `offset [X,Y]`, `places`, the KDE look's `menus` and `trigger MENU/ITEM`,
// the item-view words (`items`, `item-click`, `item-dblclick`) and the diff control's words
// on the diff area's control.
MainWindow* MakeMainWindow(ServiceProvider& services, MainWindowViewModel& model, ScriptSession& session);

// Waits until the closed window's model is disposed and gives the code it ended with.
std::function<int()> WindowExitCode(MainWindow* window, ScriptSession& session);

} // namespace velmor::probe
