/*
 * Listens to one object and appends a line to the caller's list for each change it signals. The
 * constructor makes every connection; both routes end in Record, and the list must outlive the
 * spy.
 */
#include "ScriptSpy.h"

#include "App/Ui/ObservableObject.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace velmor::probe {

ScriptSpy::ScriptSpy(QObject* object, QString prefix, QStringList* changes)
    : m_prefix(std::move(prefix))
    , m_changes(changes)
{
    if (auto* observable = qobject_cast<ObservableObject*>(object))
        connect(observable, &ObservableObject::PropertyChanged, this, &ScriptSpy::Record);
    static const QMetaMethod onNotify = staticMetaObject.method(staticMetaObject.indexOfSlot("OnNotify()"));
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal() || property.notifySignal().name() == "PropertyChanged")
            continue;
        // Members that share a NOTIFY signal share one connection, made for the first of them.
        // Width and height on one signal thus give two lines per emission, not four.
        QStringList& names = m_namesBySignal[property.notifySignalIndex()];
        if (names.isEmpty())
            connect(object, property.notifySignal(), this, onNotify);
        names.append(QString::fromLatin1(property.name()));
    }
}

void ScriptSpy::OnNotify()
{
    for (const QString& name : m_namesBySignal.value(senderSignalIndex()))
        Record(name);
}

void ScriptSpy::Record(const QString& name)
{
    m_changes->append(QStringLiteral("changed %1%2").arg(m_prefix, name.isEmpty() ? QStringLiteral("*") : name));
}

} // namespace velmor::probe
