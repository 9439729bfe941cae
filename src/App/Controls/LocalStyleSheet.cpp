#include "App/Controls/LocalStyleSheet.h"

#include "App/Themes/ControlStyleSheet.h"
#include "App/Themes/ResourceRegistry.h"

#include <QWidget>

namespace velmor {

LocalStyleSheet* LocalStyleSheet::Apply(QWidget* view, QString templateText)
{
    return new LocalStyleSheet(view, std::move(templateText));
}

LocalStyleSheet::LocalStyleSheet(QWidget* view, QString templateText)
    : QObject(view)
    , m_view(view)
    , m_template(std::move(templateText))
{
    if (ResourceRegistry* registry = ResourceRegistry::Current())
        connect(registry, &ResourceRegistry::Changed, this, &LocalStyleSheet::Refresh);
    Refresh();
}

void LocalStyleSheet::Refresh()
{
    const ResourceRegistry* registry = ResourceRegistry::Current();
    if (!registry && m_template.contains(QLatin1String("@{")))
        return;
    const QString sheet = registry ? ControlStyleSheet::Expand(m_template, *registry) : m_template;
    if (sheet != m_view->styleSheet())
        m_view->setStyleSheet(sheet);
}

} // namespace velmor
