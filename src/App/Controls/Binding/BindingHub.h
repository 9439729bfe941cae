#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

namespace velmor {

// What a hub notifies: one hop of a property path.
class IHopListener
{
public:
    // The hop's property changed on its object.
    virtual void OnHopChanged(int hop) = 0;
    // The hop's object is being destroyed; it must not be read again.
    virtual void OnHopDestroyed(int hop) = 0;

protected:
    ~IHopListener() = default;
};

// The one connection that bindings keep to a source object, shared by every binding that
// reads it: an ObservableObject's PropertyChanged (once for all its members), or the
// NOTIFY signal of each member of another object. Changes are dispatched by name to the
// subscribed hops. Made on first subscription, gone with the last one or with the source.
// UI thread only.
class BindingHub final : public QObject
{
    Q_OBJECT

public:
    static BindingHub* For(QObject* source);
    // How many hops of live bindings read `source` now.
    static int SubscriberCount(QObject* source);

    void Subscribe(const QString& name, IHopListener* listener, int hop);
    void Unsubscribe(const QString& name, IHopListener* listener, int hop);

private slots:
    // A NOTIFY signal other than PropertyChanged.
    void OnNotify();

private:
    struct Subscriber
    {
        IHopListener* Listener; // null once unsubscribed during a dispatch
        int Hop;
    };

    explicit BindingHub(QObject* source);
    ~BindingHub() override;

    void ConnectNotifySignal(const QString& name);
    void Dispatch(const QString& name);
    void OnSourceDestroyed();
    void Compact();
    void DeleteIfUnused();

    QObject* m_source;
    bool m_observable = false;
    bool m_sourceGone = false;
    int m_dispatchDepth = 0;
    bool m_needsCompaction = false;
    int m_subscriberCount = 0;
    QHash<QString, std::vector<Subscriber>> m_byName;
    // Property names by the index of their NOTIFY signal, for sources that are not
    // ObservableObjects.
    QHash<int, QStringList> m_namesBySignal;
};

} // namespace velmor
