/*
 * Passes a source object's change signals on, by property name, to the binding hops that read it.
 * Hubs sit in one map keyed by source, so bindings to the same object share a hub and its
 * connections. Signals arrive in Dispatch or OnNotify, which call listeners that may subscribe,
 * unsubscribe or destroy the source meanwhile. While m_dispatchDepth is above zero, entries are
 * therefore blanked rather than erased and the hub stays alive; the outermost call cleans up. A
 * hub deletes itself, so its pointer is good only while the caller is subscribed.
 */
#include "App/Controls/Binding/BindingHub.h"

#include "App/Ui/ObservableObject.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>

namespace velmor {

namespace {

QHash<QObject*, BindingHub*>& Hubs()
{
    static QHash<QObject*, BindingHub*> hubs;
    return hubs;
}

} // namespace

BindingHub* BindingHub::For(QObject* source)
{
    // The reference into the map stays valid across the new, because the constructor does not
    // touch Hubs().
    BindingHub*& hub = Hubs()[source];
    if (!hub)
        hub = new BindingHub(source);
    return hub;
}

int BindingHub::SubscriberCount(QObject* source)
{
    const BindingHub* hub = Hubs().value(source);
    return hub ? hub->m_subscriberCount : 0;
}

BindingHub::BindingHub(QObject* source)
    : m_source(source)
{
    if (auto* observable = qobject_cast<ObservableObject*>(source)) {
        m_observable = true;
        connect(observable, &ObservableObject::PropertyChanged, this, &BindingHub::Dispatch);
    }
    connect(source, &QObject::destroyed, this, &BindingHub::OnSourceDestroyed);
}

BindingHub::~BindingHub()
{
    const auto found = Hubs().constFind(m_source);
    // After OnSourceDestroyed took this hub out, a new object at the same address may have its own
    // hub here; that entry must stay.
    if (found != Hubs().cend() && found.value() == this)
        Hubs().erase(found);
}

void BindingHub::Subscribe(const QString& name, IHopListener* listener, int hop)
{
    std::vector<Subscriber>& subscribers = m_byName[name];
    if (subscribers.empty())
        ConnectNotifySignal(name);
    subscribers.push_back({listener, hop});
    ++m_subscriberCount;
}

void BindingHub::Unsubscribe(const QString& name, IHopListener* listener, int hop)
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end())
        return;
    std::vector<Subscriber>& subscribers = found.value();
    const auto entry = std::find_if(subscribers.begin(), subscribers.end(),
                                    [&](const Subscriber& s) { return s.Listener == listener && s.Hop == hop; });
    if (entry == subscribers.end())
        return;
    // Counted down at once even when the entry stays as a hole, so the count covers live hops
    // only.
    --m_subscriberCount;
    if (m_dispatchDepth > 0) {
        // A dispatch walks these vectors by index: leave a hole and compact afterwards.
        entry->Listener = nullptr;
        m_needsCompaction = true;
    } else {
        subscribers.erase(entry);
        if (subscribers.empty())
            m_byName.erase(found);
        DeleteIfUnused();
    }
}

void BindingHub::ConnectNotifySignal(const QString& name)
{
    const QMetaObject* meta = m_source->metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        return;
    const QMetaProperty property = meta->property(index);
    if (!property.hasNotifySignal())
        return;
    // PropertyChanged (in either of its signatures) is connected once for all members.
    if (m_observable && property.notifySignal().name() == "PropertyChanged")
        return;
    // Several properties may share one NOTIFY signal: with A and B on the same signal, the first
    // connects it, the second only joins the list, and one emission dispatches both.
    const int signal = property.notifySignalIndex();
    QStringList& names = m_namesBySignal[signal];
    if (names.isEmpty()) {
        static const QMetaMethod onNotify = staticMetaObject.method(staticMetaObject.indexOfSlot("OnNotify()"));
        connect(m_source, property.notifySignal(), this, onNotify);
    }
    if (!names.contains(name))
        names.append(name);
}

void BindingHub::OnNotify()
{
    const QStringList names = m_namesBySignal.value(senderSignalIndex());
    for (const QString& name : names)
        Dispatch(name);
}

void BindingHub::Dispatch(const QString& name)
{
    if (name.isEmpty()) {
        for (const QString& each : m_byName.keys())
            Dispatch(each);
        return;
    }
    const auto found = m_byName.constFind(name);
    if (found == m_byName.cend())
        return;
    // Listeners may subscribe or unsubscribe while they are told (a hop that now points
    // elsewhere), or even delete this hub's source; those who subscribe now have read
    // the new value already, so only the subscribers present at the start are told.
    ++m_dispatchDepth;
    // Entries are not erased at this depth, so indexes below count stay valid. The name is looked
    // up again each time because a new subscription may rehash the map or reallocate the vector.
    const size_t count = found.value().size();
    for (size_t i = 0; i < count && !m_sourceGone; ++i) {
        const auto current = m_byName.constFind(name);
        if (current == m_byName.cend())
            break;
        const Subscriber subscriber = current.value()[i];
        if (subscriber.Listener)
            subscriber.Listener->OnHopChanged(subscriber.Hop);
    }
    --m_dispatchDepth;
    if (m_dispatchDepth > 0)
        return;
    // OnSourceDestroyed ran inside a listener call and left the deletion to this outermost
    // dispatch.
    if (m_sourceGone) {
        delete this;
        return;
    }
    Compact();
    DeleteIfUnused();
}

void BindingHub::OnSourceDestroyed()
{
    m_sourceGone = true;
    // Out of the map first, so that For() cannot hand out this hub while the listeners run.
    Hubs().remove(m_source);
    ++m_dispatchDepth;
    // Every subscriber drops this hop; each one unsubscribes, leaving holes.
    const QStringList names = m_byName.keys();
    for (const QString& name : names) {
        const size_t count = m_byName.value(name).size();
        for (size_t i = 0; i < count; ++i) {
            const Subscriber subscriber = m_byName.value(name)[i];
            if (subscriber.Listener)
                subscriber.Listener->OnHopDestroyed(subscriber.Hop);
        }
    }
    --m_dispatchDepth;
    // Otherwise a Dispatch further up the stack still uses this hub and deletes it.
    if (m_dispatchDepth == 0)
        delete this;
}

void BindingHub::Compact()
{
    if (!m_needsCompaction)
        return;
    m_needsCompaction = false;
    for (auto it = m_byName.begin(); it != m_byName.end();) {
        std::vector<Subscriber>& subscribers = it.value();
        std::erase_if(subscribers, [](const Subscriber& s) { return s.Listener == nullptr; });
        it = subscribers.empty() ? m_byName.erase(it) : std::next(it);
    }
}

void BindingHub::DeleteIfUnused()
{
    // May end in delete this, so callers make it their last step.
    if (m_subscriberCount == 0 && m_dispatchDepth == 0)
        delete this;
}

} // namespace velmor
