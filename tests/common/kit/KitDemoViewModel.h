#pragma once

#include "KitDemoChild.h"

#include "App/Ui/Command.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/ObservableObject.h"

#include <QCoroTask>
#include <QStringList>

#include <stop_token>

namespace velmor {

class AsyncRelayCommand;
class RelayCommand;
class TimeProvider;

namespace test {

// A view model that exercises every part of the kit, for the kit's tests and the probe's
// `vm --demo` and `ui --demo` scripts.
class KitDemoViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText NOTIFY PropertyChanged)
    Q_PROPERTY(int Length READ Length NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSelected READ IsSelected WRITE SetIsSelected NOTIFY PropertyChanged)
    Q_PROPERTY(int ToggleCount READ ToggleCount NOTIFY PropertyChanged)
    Q_PROPERTY(int RunCount READ RunCount NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* ToggleCommand READ ToggleCommand CONSTANT)
    Q_PROPERTY(velmor::Command* SlowCommand READ SlowCommand CONSTANT)
    Q_PROPERTY(velmor::Command* FailCommand READ FailCommand CONSTANT)
    Q_PROPERTY(velmor::test::KitDemoChild* Child READ Child NOTIFY PropertyChanged)
    Q_PROPERTY(QStringList Choices READ Choices NOTIFY PropertyChanged)
    Q_PROPERTY(int ChoiceIndex READ ChoiceIndex WRITE SetChoiceIndex NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* Items READ Items CONSTANT)

public:
    static constexpr std::chrono::milliseconds SlowDelay{1000};

    // `time` is the clock SlowCommand waits on; it must outlive the view model.
    explicit KitDemoViewModel(TimeProvider* time, QObject* parent = nullptr);
    ~KitDemoViewModel() override;

    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { SetField(m_text, text, "Text", {"Length"}); }
    int Length() const { return static_cast<int>(m_text.size()); }
    bool IsSelected() const { return m_isSelected; }
    void SetIsSelected(bool selected) { SetField(m_isSelected, selected, "IsSelected"); }
    int ToggleCount() const { return m_toggleCount; }
    int RunCount() const { return m_runCount; }

    // Adds 1 to ToggleCount (and leaves IsSelected alone).
    Command* ToggleCommand();
    // Waits SlowDelay of the clock, then adds 1 to RunCount.
    Command* SlowCommand();
    // Fails with "The demo command failed.".
    Command* FailCommand();

    KitDemoChild* Child() const { return m_child; }
    // A new child with that name, or none for a null name.
    Q_INVOKABLE void ReplaceChild(const QVariant& name);

    const QStringList& Choices() const { return m_choices; }
    int ChoiceIndex() const { return m_choiceIndex; }
    void SetChoiceIndex(int index) { SetField(m_choiceIndex, index, "ChoiceIndex"); }
    // A new list: the current one with "Delta" appended.
    Q_INVOKABLE void RefillChoices();

    ObjectListModel* Items() const { return m_items; }
    Q_INVOKABLE void AddItem(const QString& name);
    Q_INVOKABLE void MoveItem(int from, int to);
    // A reset that keeps the same row objects.
    Q_INVOKABLE void ResetItems();

private:
    QCoro::Task<> SlowAsync(std::stop_token stopToken);

    TimeProvider* m_time;
    QString m_text;
    bool m_isSelected = false;
    int m_toggleCount = 0;
    int m_runCount = 0;
    RelayCommand* m_toggleCommand = nullptr;
    AsyncRelayCommand* m_slowCommand = nullptr;
    AsyncRelayCommand* m_failCommand = nullptr;
    KitDemoChild* m_child;
    QStringList m_choices;
    int m_choiceIndex = 0;
    ObjectListModel* m_items;
};

} // namespace test
} // namespace velmor
