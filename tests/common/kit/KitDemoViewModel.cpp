/*
 * Implements a small view model whose counters, child and choices change through SetField under
 * their property names, while rows change through the list model. Commands are made by factories
 * handed to CommandOnce. The slow command waits on the clock given to the constructor, so that
 * clock decides when RunCount moves.
 */
#include "KitDemoViewModel.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "Foundation/Delay.h"
#include "Foundation/VelmorException.h"

namespace velmor::test {

namespace {

QCoro::Task<> FailAsync()
{
    throw VelmorException(QStringLiteral("The demo command failed."));
    // Never reached, but it makes the function a coroutine: the exception is then kept in the task
    // and thrown to whoever awaits it, not at the call.
    co_return;
}

} // namespace

KitDemoViewModel::KitDemoViewModel(TimeProvider* time, QObject* parent)
    : ObservableObject(parent)
    , m_time(time)
    , m_child(new KitDemoChild(QStringLiteral("first"), this))
    , m_choices{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}
    , m_items(new ObjectListModel(this))
{
}

KitDemoViewModel::~KitDemoViewModel() = default;

Command* KitDemoViewModel::ToggleCommand()
{
    return CommandOnce(m_toggleCommand, [this] {
        return new RelayCommand([this](const QVariant&) { SetField(m_toggleCount, m_toggleCount + 1, "ToggleCount"); });
    });
}

Command* KitDemoViewModel::SlowCommand()
{
    return CommandOnce(m_slowCommand, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token stopToken) { return SlowAsync(stopToken); });
    });
}

Command* KitDemoViewModel::FailCommand()
{
    return CommandOnce(m_failCommand, [] { return new AsyncRelayCommand([](QVariant, std::stop_token) { return FailAsync(); }); });
}

QCoro::Task<> KitDemoViewModel::SlowAsync(std::stop_token stopToken)
{
    // Taken before the first suspension, because the view model may be destroyed during the wait;
    // after it, no member may be touched until the token is checked.
    const LifetimeToken alive = Lifetime();
    QCoro::Task<> delay = DelayAsync(m_time, SlowDelay, stopToken);
    co_await delay;
    if (!alive)
        co_return;
    SetField(m_runCount, m_runCount + 1, "RunCount");
}

void KitDemoViewModel::ReplaceChild(const QVariant& name)
{
    KitDemoChild* replacement = name.isNull() ? nullptr : new KitDemoChild(name.toString(), this);
    // The old child is deleted only after SetField has put the replacement in place, so Child does
    // not return a deleted object in between. Either one may be null.
    KitDemoChild* old = m_child;
    SetField(m_child, replacement, "Child");
    delete old;
}

void KitDemoViewModel::RefillChoices()
{
    SetField(m_choices, m_choices + QStringList{QStringLiteral("Delta")}, "Choices");
}

void KitDemoViewModel::AddItem(const QString& name)
{
    m_items->Append(new KitDemoChild(name));
}

void KitDemoViewModel::MoveItem(int from, int to)
{
    m_items->Move(from, to);
}

void KitDemoViewModel::ResetItems()
{
    m_items->Reset(m_items->Rows());
}

} // namespace velmor::test
