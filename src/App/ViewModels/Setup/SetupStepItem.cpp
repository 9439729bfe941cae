/*
 * Keeps one marker of the step list in line with the wizard: Update derives the done, current and
 * skipped flags and the visible note from the current step, and the marker's command calls back
 * with its step while it is done.
 */
#include "App/ViewModels/Setup/SetupStepItem.h"

#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/Setup/SetupChoice.h"

namespace velmor {

SetupStepItem::SetupStepItem(QString label, int step, int number, bool hasLine, std::function<void(int step)> go, QObject* parent)
    : ObservableObject(parent)
    , m_label(std::move(label))
    , m_step(step)
    , m_number(number)
    , m_hasLine(hasLine)
    , m_go(std::move(go))
{
}

Command* SetupStepItem::GoCommand()
{
    return CommandOnce(m_goCommand, [this] {
        return new RelayCommand([this](const QVariant&) { m_go(m_step); }, [this](const QVariant&) { return m_isDone; });
    });
}

void SetupStepItem::Update(int currentStep, bool skipped, const std::optional<QString>& note)
{
    // With the wizard at step 4, a marker for step 3 is done, but a skipped one is not and so
    // cannot be clicked.
    const bool done = !skipped && m_step < currentStep;
    SetField(m_isSkipped, skipped, "IsSkipped", {"ShowsNumber"});
    if (SetField(m_isDone, done, "IsDone", {"ShowsNumber"}) && m_goCommand)
        m_goCommand->RaiseCanExecuteChanged();
    SetField(m_isCurrent, m_step == currentStep, "IsCurrent");
    const bool showsNote = done || (skipped && currentStep >= 2);
    SetField(m_note, showsNote ? note : std::nullopt, "Note", {"HasNote"});
}

QVariant SetupStepItem::NoteValue() const
{
    return OptionalText(m_note);
}

} // namespace velmor
