#pragma once

#include "App/Ui/ObservableObject.h"

#include <QVariant>

#include <functional>
#include <optional>

namespace velmor {

class Command;

// One marker of the wizard's step list. `Step` is the wizard step it stands for (the value
// the wizard goes to), `Number` its place in the list, shown in the marker.
class SetupStepItem final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(QString Label READ Label CONSTANT)
    Q_PROPERTY(int Step READ Step CONSTANT)
    Q_PROPERTY(int Number READ Number CONSTANT)
    Q_PROPERTY(bool HasLine READ HasLine CONSTANT)
    Q_PROPERTY(bool IsDone READ IsDone NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsCurrent READ IsCurrent NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSkipped READ IsSkipped NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Note READ NoteValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool ShowsNumber READ ShowsNumber NOTIFY PropertyChanged)
    Q_PROPERTY(bool HasNote READ HasNote NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* GoCommand READ GoCommand CONSTANT)

public:
    SetupStepItem(QString label, int step, int number, bool hasLine, std::function<void(int step)> go, QObject* parent = nullptr);

    const QString& Label() const { return m_label; }
    int Step() const { return m_step; }
    int Number() const { return m_number; }
    bool HasLine() const { return m_hasLine; }
    bool IsDone() const { return m_isDone; }
    bool IsCurrent() const { return m_isCurrent; }
    bool IsSkipped() const { return m_isSkipped; }
    const std::optional<QString>& Note() const { return m_note; }
    bool ShowsNumber() const { return !m_isDone && !m_isSkipped; }
    bool HasNote() const { return m_note && !m_note->isEmpty(); }
    // Goes to the marker's step; enabled while the step is done.
    Command* GoCommand();

    // Places the marker against the wizard's current step: done when it lies before it,
    // its note shown while done (or skipped once the wizard has left the first step).
    void Update(int currentStep, bool skipped, const std::optional<QString>& note);

private:
    QVariant NoteValue() const;

    QString m_label;
    int m_step;
    int m_number;
    bool m_hasLine;
    std::function<void(int)> m_go;
    bool m_isDone = false;
    bool m_isCurrent = false;
    bool m_isSkipped = false;
    std::optional<QString> m_note;
    Command* m_goCommand = nullptr;
};

} // namespace velmor
