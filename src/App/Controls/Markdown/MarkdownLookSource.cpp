/*
 * Keeps one shared look per registry in a static table keyed by the registry's address, and renews
 * it whenever that registry changes.
 */
#include "App/Controls/Markdown/MarkdownLookSource.h"

#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Themes/ResourceRegistry.h"

#include <QHash>

namespace velmor {

namespace {

QHash<const ResourceRegistry*, MarkdownLookSource*>& Sources()
{
    static QHash<const ResourceRegistry*, MarkdownLookSource*> sources;
    return sources;
}

} // namespace

MarkdownLookSource& MarkdownLookSource::For(const ResourceRegistry& resources)
{
    // This reference points into the hash and would dangle if the hash grew, so creating the
    // source must not add another entry.
    MarkdownLookSource*& source = Sources()[&resources];
    if (!source) {
        source = new MarkdownLookSource(resources);
        // A new registry may later take the old one's address: the source goes with it.
        connect(&resources, &QObject::destroyed, source, [key = &resources] { delete Sources().take(key); });
    }
    return *source;
}

MarkdownLookSource::MarkdownLookSource(const ResourceRegistry& resources)
    : m_resources(resources)
    , m_look(std::make_shared<const MarkdownLook>(MarkdownLook::Resolve(resources)))
{
    connect(&m_resources, &ResourceRegistry::Changed, this, &MarkdownLookSource::Refresh);
}

void MarkdownLookSource::Refresh()
{
    // A new object replaces the old one instead of overwriting it, so holders of the earlier
    // pointer keep a consistent look until they react to the signal.
    m_look = std::make_shared<const MarkdownLook>(MarkdownLook::Resolve(m_resources));
    emit Changed();
}

} // namespace velmor
