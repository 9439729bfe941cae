#pragma once

#include <QWidget>

namespace velmor {

class DiffView;
class ResourceRegistry;
class TimeProvider;

// The page area that hosts the diff control of the active document (its data context). It
// shows the document's diff with the document's display settings; the composers and
// messages around the control join it with the diff page.
class DiffAreaView : public QWidget
{
    Q_OBJECT

public:
    // The registry must outlive the view.
    explicit DiffAreaView(const ResourceRegistry& resources, QWidget* parent = nullptr);

    // The diff control, named "DiffView".
    velmor::DiffView* DiffView() const { return m_diffView; }

    // The clock for relative times on review cards.
    velmor::TimeProvider* TimeProvider() const { return m_timeProvider; }
    void SetTimeProvider(velmor::TimeProvider* time) { m_timeProvider = time; }

private:
    velmor::DiffView* m_diffView;
    velmor::TimeProvider* m_timeProvider = nullptr;
};

} // namespace velmor
