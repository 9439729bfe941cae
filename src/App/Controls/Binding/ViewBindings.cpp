/*
 * Gives a view one child object that holds its bindings and hands them the current data context.
 * Add points a new binding at the present source at once; SetSource moves the existing ones over,
 * then announces the change.
 */
#include "App/Controls/Binding/ViewBindings.h"

namespace velmor {

ViewBindings* ViewBindings::Of(QObject* view)
{
    if (ViewBindings* existing = Find(view))
        return existing;
    return new ViewBindings(view);
}

ViewBindings* ViewBindings::Find(const QObject* view)
{
    return view->findChild<ViewBindings*>(QString(), Qt::FindDirectChildrenOnly);
}

ViewBindings::ViewBindings(QObject* view)
    : QObject(view)
{
}

void ViewBindings::SetSource(QObject* source)
{
    // A null source goes through even when equal, as m_source turns null by itself when its object
    // is destroyed.
    if (m_source == source && source)
        return;
    m_source = source;
    // A setter may tear the view down (and these bindings with it).
    const QPointer<ViewBindings> self(this);
    // A copy, since a setter that adds a binding would grow m_bindings during the loop.
    const std::vector<QPointer<PathBinding>> bindings = m_bindings;
    for (const QPointer<PathBinding>& binding : bindings) {
        if (!self)
            return;
        if (binding)
            binding->SetSource(source);
    }
    if (self)
        emit SourceChanged(source);
}

PathBinding* ViewBindings::Add(const QString& path, PathBinding::Setter setter, QVariant fallback)
{
    auto* binding = new PathBinding(path, std::move(setter), std::move(fallback), this);
    m_bindings.emplace_back(binding);
    binding->SetSource(m_source);
    return binding;
}

} // namespace velmor
