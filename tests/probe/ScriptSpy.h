#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

namespace velmor::probe {

// Records the change notifications of one object for a script's `changes`:
// PropertyChanged by the name it carries ("*" for all), any other NOTIFY signal by the
// names of the members it notifies.
class ScriptSpy final : public QObject
{
    Q_OBJECT

public:
    ScriptSpy(QObject* object, QString prefix, QStringList* changes);

private slots:
    void OnNotify();

private:
    void Record(const QString& name);

    QString m_prefix;
    QStringList* m_changes;
    QHash<int, QStringList> m_namesBySignal;
};

} // namespace velmor::probe
