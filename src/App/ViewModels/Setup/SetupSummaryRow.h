#pragma once

#include "App/Ui/ObservableObject.h"

#include <functional>

namespace velmor {

class Command;

// One line of the wizard's summary: what a step set up, and the way back to that step.
// The wizard makes its rows once and sets their values whenever the summary changes.
class SetupSummaryRow final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QString Value READ Value NOTIFY PropertyChanged)
    Q_PROPERTY(int Step READ Step CONSTANT)
    Q_PROPERTY(velmor::Command* ChangeCommand READ ChangeCommand CONSTANT)

public:
    SetupSummaryRow(QString name, int step, std::function<void(int step)> go, QObject* parent = nullptr);

    const QString& Name() const { return m_name; }
    const QString& Value() const { return m_value; }
    void SetValue(const QString& value) { SetField(m_value, value, "Value"); }
    int Step() const { return m_step; }
    // Goes back to the row's step.
    Command* ChangeCommand();

private:
    QString m_name;
    QString m_value;
    int m_step;
    std::function<void(int)> m_go;
    Command* m_changeCommand = nullptr;
};

} // namespace velmor
