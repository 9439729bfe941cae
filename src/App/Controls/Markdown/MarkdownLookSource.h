#pragma once

#include <QObject>

#include <memory>

namespace velmor {

class ResourceRegistry;
struct MarkdownLook;

// The Markdown look of one registry, resolved once per change of the registry and shared by
// every view and body that shows Markdown with it: a diff may build hundreds of bodies, and
// each would otherwise look up the same dozen resources and measure the same font.
// Views listen to this source's Changed, which comes after the look is resolved anew; the
// registry's own signal could reach a view before the source had seen it.
class MarkdownLookSource : public QObject
{
    Q_OBJECT

public:
    // The source of `resources`, made on first use and removed with the registry. UI
    // thread only.
    static MarkdownLookSource& For(const ResourceRegistry& resources);

    // The current look; a view keeps the pointer it built with until the next Changed.
    const std::shared_ptr<const MarkdownLook>& Look() const { return m_look; }

signals:
    void Changed();

private:
    explicit MarkdownLookSource(const ResourceRegistry& resources);
    void Refresh();

    const ResourceRegistry& m_resources;
    std::shared_ptr<const MarkdownLook> m_look;
};

} // namespace velmor
