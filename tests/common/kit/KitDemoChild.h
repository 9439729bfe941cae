#pragma once

#include "App/Ui/ObservableObject.h"

namespace velmor::test {

// A row and the child object of the kit's demo view model.
class KitDemoChild final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName NOTIFY PropertyChanged)

public:
    explicit KitDemoChild(QString name, QObject* parent = nullptr);

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { SetField(m_name, name, "Name"); }

private:
    QString m_name;
};

} // namespace velmor::test
