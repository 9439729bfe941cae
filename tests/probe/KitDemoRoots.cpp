// The UI kit's demo as a script root: `vm --demo` and `ui --demo`.
#include "ScriptRoots.h"

#include "KitDemoViewModel.h"
#include "view/KitDemoView.h"

#include "App/Controls/Binding/Bindings.h"

namespace velmor::probe {

// Keeps one map of root makers for view models and one for views, and enters the kit demo in both.
// Each map is built on the first call to its accessor, so static initialisation order between
// source files does not matter.
std::map<QString, ScriptRootMaker>& ScriptRoots::ViewModels()
{
    static std::map<QString, ScriptRootMaker> roots;
    return roots;
}

std::map<QString, ScriptRootMaker>& ScriptRoots::Views()
{
    static std::map<QString, ScriptRootMaker> roots;
    return roots;
}

namespace {

const ScriptRootRegistration demoViewModel(ScriptRootKind::ViewModel, "--demo",
                                           [](ProbeArgs&, TimeProvider* time, QObject* owner, ScriptSession&) {
                                               return ScriptRoot{new test::KitDemoViewModel(time, owner), nullptr};
                                           });

const ScriptRootRegistration demoView(ScriptRootKind::View, "--demo", [](ProbeArgs&, TimeProvider* time, QObject* owner, ScriptSession&) {
    // The model goes to `owner`, but the view is made without a parent, so the taker of the
    // ScriptRoot answers for it.
    auto* model = new test::KitDemoViewModel(time, owner);
    auto* view = new test::KitDemoView;
    SetDataContext(view, model);
    return ScriptRoot{model, view};
});

} // namespace
} // namespace velmor::probe
