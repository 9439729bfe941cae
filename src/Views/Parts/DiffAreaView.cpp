#include "Views/Parts/DiffAreaView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/DiffView.h"

#include <QVBoxLayout>

namespace velmor {

DiffAreaView::DiffAreaView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_diffView(new velmor::DiffView(resources, this))
{
    m_diffView->setObjectName(QStringLiteral("DiffView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_diffView);

    velmor::DiffView* view = m_diffView;
    Bind(this, QStringLiteral("Layout"), [view](const QVariant& value) { view->SetLayout(value.value<DiffLayout>()); },
         QVariant::fromValue(DiffLayout::SideBySide));
    Bind(this, QStringLiteral("CollapseUnchanged"), [view](const QVariant& value) { view->SetCollapseUnchanged(value.toBool()); }, false);
    Bind(this, QStringLiteral("ShowMinimap"), [view](const QVariant& value) { view->SetShowMinimap(value.toBool()); }, false);
    Bind(this, QStringLiteral("DiffPath"), [view](const QVariant& value) {
        view->SetFilePath(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    Bind(this, QStringLiteral("Diff"), [view](const QVariant& value) { view->SetDiff(value.value<FileDiffPtr>()); });
}

} // namespace velmor
