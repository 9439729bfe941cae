/*
 * Fills a style template and sets it on a view, once at construction and again on each Changed
 * signal of the registry. The object is a child of its view and is deleted with it, so callers of
 * Apply() may drop the returned pointer.
 */
#include "App/Controls/LocalStyleSheet.h"

#include "App/Themes/ControlStyleSheet.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Themes/ThemeRestyler.h"

#include <QWidget>

namespace velmor {

LocalStyleSheet* LocalStyleSheet::Apply(QWidget* view, QString templateText)
{
    return new LocalStyleSheet(view, std::move(templateText), {});
}

LocalStyleSheet* LocalStyleSheet::Apply(QWidget* view, QString templateText, std::function<QString(const QString&)> fillOwn)
{
    return new LocalStyleSheet(view, std::move(templateText), std::move(fillOwn));
}

LocalStyleSheet::LocalStyleSheet(QWidget* view, QString templateText, std::function<QString(const QString&)> fillOwn)
    : QObject(view)
    , m_view(view)
    , m_template(std::move(templateText))
    , m_fillOwn(std::move(fillOwn))
{
    if (ResourceRegistry* registry = ResourceRegistry::Current())
        connect(registry, &ResourceRegistry::Changed, this, &LocalStyleSheet::Refresh);
    Refresh();
}

void LocalStyleSheet::Refresh()
{
    const ResourceRegistry* registry = ResourceRegistry::Current();
    // The view's own placeholders are filled inside each expansion, before the registry's, so a
    // fill for another theme variant reads the view's resources again.
    const auto fill = [this] { return m_fillOwn ? m_fillOwn(m_template) : m_template; };
    QString sheet;
    if (!registry) {
        sheet = fill();
        // Unfilled placeholders are not valid style rules, so the view keeps the sheet it has.
        if (sheet.contains(QLatin1String("@{")))
            return;
    } else if (ThemeRestyler::Active()) {
        // Both variants' rules, so that a light/dark switch leaves the text alone.
        sheet = ControlStyleSheet::BothVariants(*registry, [&] { return ControlStyleSheet::Expand(fill(), *registry); });
    } else {
        sheet = ControlStyleSheet::Expand(fill(), *registry);
    }
    // Setting a sheet makes Qt style the view and its children again, which is wasted when the
    // text is the same.
    if (sheet != m_view->styleSheet())
        m_view->setStyleSheet(sheet);
}

} // namespace velmor
