#pragma once

#include "App/Controls/Binding/BindingHub.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace velmor {

// Keeps a view in step with one dotted property path of a source ("Child.Name"): each hop
// holds its object weakly and listens to it, so replacing an object in the middle moves
// the binding over to the new one. While any hop is null (or the source is gone) the view
// gets the fallback. Made and owned by a view's bindings (see Bindings.h).
class PathBinding final : public QObject, private IHopListener
{
    Q_OBJECT

public:
    using Setter = std::function<void(const QVariant& value)>;

    PathBinding(const QString& path, Setter setter, QVariant fallback, QObject* parent = nullptr);
    ~PathBinding() override;

    // Points the path at a new source (null drops every hop) and sets the view.
    void SetSource(QObject* source);
    QObject* Source() const { return m_hops.front().Object; }
    const QString& Path() const { return m_path; }

    // The value at the end of the path, or the fallback.
    QVariant Value() const;

    // Writes the view's value to the last hop. The change that comes back from the source
    // is not echoed into the view, unless the source kept a different value than it was
    // given. Ignored while the binding itself is setting the view, and when a hop is null
    // or the member cannot be written. Returns whether it wrote.
    bool Write(const QVariant& value);

private:
    struct Hop
    {
        QPointer<QObject> Object;
        QString Name;
        QByteArray Latin1Name;
        BindingHub* Hub = nullptr; // the hub this hop is subscribed to, if any
        const QMetaObject* Meta = nullptr;
        int PropertyIndex = -1;
    };

    void OnHopChanged(int hop) override;
    void OnHopDestroyed(int hop) override;

    // Re-reads the objects of the hops after `hop` and moves the subscriptions.
    void Resolve(int hop);
    void Listen(int hop);
    void StopListening(int hop);
    int PropertyIndex(Hop& hop);
    QVariant Read(int hop);
    void Push();

    QString m_path;
    std::vector<Hop> m_hops;
    Setter m_setter;
    QVariant m_fallback;
    bool m_applying = false;
    bool m_writing = false;
};

// A QObject pointer held in a variant (any QObject-derived pointer type), or null.
QObject* ObjectFromVariant(const QVariant& value);

} // namespace velmor
