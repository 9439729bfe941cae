/*
 * Follows a dotted path from a source object to a value and hands that value to a setter. Each
 * name is a hop with the object it is read from and a BindingHub subscription on that object; an
 * intermediate hop's value is the next hop's object. SetSource and OnHopChanged let Resolve
 * correct the chain from the hop that changed, then Push delivers the result. Write goes the other
 * way, and m_applying and m_writing keep the two directions from echoing.
 */
#include "App/Controls/Binding/PathBinding.h"

#include <QLoggingCategory>
#include <QMetaProperty>
#include <QScopedValueRollback>

namespace velmor {

namespace {

Q_LOGGING_CATEGORY(bindingLog, "velmor.binding")

} // namespace

QObject* ObjectFromVariant(const QVariant& value)
{
    // The flag admits pointers to QObject subclasses too, such as a Command*. moc requires QObject
    // as their first base, so the stored pointer can be read as a QObject*.
    if (!value.isValid() || !(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return *static_cast<QObject* const*>(value.constData());
}

PathBinding::PathBinding(const QString& path, Setter setter, QVariant fallback, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_setter(std::move(setter))
    , m_fallback(std::move(fallback))
{
    // "Child.Name" gives two hops. split() returns at least one name, so front() and back() are
    // valid from here on.
    const QStringList names = path.split(QLatin1Char('.'));
    m_hops.resize(static_cast<size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        m_hops[static_cast<size_t>(i)].Name = names[i];
        m_hops[static_cast<size_t>(i)].Latin1Name = names[i].toLatin1();
    }
}

PathBinding::~PathBinding()
{
    // Hubs keep a plain pointer to this listener, so no subscription may outlive the binding.
    for (int i = 0; i < static_cast<int>(m_hops.size()); ++i)
        StopListening(i);
}

void PathBinding::SetSource(QObject* source)
{
    if (m_hops.front().Object == source && m_hops.front().Hub)
        return;
    StopListening(0);
    m_hops.front().Object = source;
    Resolve(0);
    Push();
}

QVariant PathBinding::Value() const
{
    return const_cast<PathBinding*>(this)->Read(static_cast<int>(m_hops.size()) - 1);
}

bool PathBinding::Write(const QVariant& value)
{
    if (m_applying)
        return false;
    Hop& last = m_hops.back();
    if (!last.Object)
        return false;
    const int index = PropertyIndex(last);
    if (index < 0)
        return false;
    const QMetaProperty property = last.Meta->property(index);
    if (!property.isWritable())
        return false;
    bool written = false;
    {
        // While this is set, OnHopChanged ignores the last hop, so the value just typed does not
        // come back into the widget.
        QScopedValueRollback writing(m_writing, true);
        written = property.write(last.Object, value);
    }
    // A source that coerces (clamps, trims) keeps another value: show that one.
    if (written && last.Object && property.read(last.Object) != value)
        Push();
    return written;
}

void PathBinding::OnHopChanged(int hop)
{
    const int last = static_cast<int>(m_hops.size()) - 1;
    if (hop < last)
        Resolve(hop);
    else if (m_writing)
        return;
    Push();
}

void PathBinding::OnHopDestroyed(int hop)
{
    // The dying object must not be read, nor the hops before it: their owner may be the
    // one destroying it and not have cleared its member yet. They notify if they change.
    for (int i = hop; i < static_cast<int>(m_hops.size()); ++i) {
        StopListening(i);
        m_hops[static_cast<size_t>(i)].Object = nullptr;
    }
    Push();
}

void PathBinding::Resolve(int hop)
{
    const int last = static_cast<int>(m_hops.size()) - 1;
    // For A.B.C, when A changes, hop 1 leaves its old object, takes the new one, subscribes and is
    // read for hop 2. A null object makes the hops after it null too.
    for (int i = hop; i <= last; ++i) {
        Hop& current = m_hops[static_cast<size_t>(i)];
        if (current.Object && current.Hub == nullptr)
            Listen(i);
        if (i == last)
            break;
        Hop& next = m_hops[static_cast<size_t>(i) + 1];
        QObject* nextObject = current.Object ? ObjectFromVariant(Read(i)) : nullptr;
        // An unchanged object ends the walk only if its hop is already subscribed; a null one has
        // no hub to wait for.
        if (next.Object == nextObject && (next.Hub || !nextObject))
            break; // the rest of the path is unchanged
        StopListening(i + 1);
        next.Object = nextObject;
    }
}

void PathBinding::Listen(int hop)
{
    Hop& current = m_hops[static_cast<size_t>(hop)];
    current.Hub = BindingHub::For(current.Object);
    current.Hub->Subscribe(current.Name, this, hop);
}

void PathBinding::StopListening(int hop)
{
    Hop& current = m_hops[static_cast<size_t>(hop)];
    // Cleared before the call, because the hub may delete itself when its last subscriber leaves;
    // a second call does nothing.
    if (BindingHub* hub = std::exchange(current.Hub, nullptr))
        hub->Unsubscribe(current.Name, this, hop);
}

int PathBinding::PropertyIndex(Hop& hop)
{
    const QMetaObject* meta = hop.Object->metaObject();
    // Looked up again only when the object's class differs, so a missing member (-1) is logged
    // once and not on each read.
    if (hop.Meta != meta) {
        hop.Meta = meta;
        hop.PropertyIndex = meta->indexOfProperty(hop.Latin1Name.constData());
        if (hop.PropertyIndex < 0)
            qCWarning(bindingLog).noquote() << QStringLiteral("%1 has no member %2 (binding %3).")
                                                   .arg(QString::fromLatin1(meta->className()), hop.Name, m_path);
    }
    return hop.PropertyIndex;
}

QVariant PathBinding::Read(int hop)
{
    Hop& current = m_hops[static_cast<size_t>(hop)];
    if (!current.Object)
        return {};
    const int index = PropertyIndex(current);
    return index < 0 ? QVariant() : current.Meta->property(index).read(current.Object);
}

void PathBinding::Push()
{
    if (!m_setter)
        return;
    const Hop& last = m_hops.back();
    QVariant value = last.Object ? Read(static_cast<int>(m_hops.size()) - 1) : QVariant();
    // A path that breaks off gets the fallback in any case; an invalid value read from the last
    // object is replaced only if a valid fallback was given.
    if (!last.Object || (!value.isValid() && m_fallback.isValid()))
        value = m_fallback;
    // The setter may delete this binding along with its view: it runs from a copy, and
    // members are touched afterwards only when the binding is still there.
    const Setter setter = m_setter;
    const QPointer<PathBinding> self(this);
    // Makes Write refuse while the setter changes the widget, whose change signal would otherwise
    // write the value back.
    m_applying = true;
    setter(value);
    if (self)
        m_applying = false;
}

} // namespace velmor
