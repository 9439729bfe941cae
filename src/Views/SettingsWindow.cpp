/*
 * Hosts a single settings view edge to edge in a dialog. The title and starting size are read from
 * the model once, at construction, and the model stays the view's data context until destruction.
 */
#include "Views/SettingsWindow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/ViewModels/SettingsViewModel.h"
#include "Views/SettingsView.h"

#include <QVBoxLayout>

namespace velmor {

SettingsWindow::SettingsWindow(SettingsViewModel* model, QWidget* parent)
    : QDialog(parent)
    , m_view(new SettingsView(this))
{
    setObjectName(QStringLiteral("SettingsWindow"));
    m_view->setObjectName(QStringLiteral("SettingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setMinimumSize(720, 480);
    // A null model counts as not KDE and gets the plain title.
    const bool kde = model && model->IsKdeStyle();
    setWindowTitle(kde ? QStringLiteral("Configure — Velmor") : QStringLiteral("Settings"));
    resize(kde ? QSize(1100, 760) : QSize(900, 680));
    SetDataContext(m_view, model);
}

SettingsWindow::~SettingsWindow()
{
    // The base destructor deletes the child view later, so it lets go of the model here.
    SetDataContext(m_view, nullptr);
}

} // namespace velmor
