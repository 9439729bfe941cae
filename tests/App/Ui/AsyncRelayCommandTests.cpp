/*
 * Checks the commands that a view binds to: one that runs a coroutine and one that runs a plain
 * action. Time is driven by hand: a test starts a command, moves the manual clock, lets pending
 * work settle and then looks at the state and the signal counts, so no real second passes.
 * Failures that no caller awaits are gathered by a handler installed for the length of each
 * fixture test, which lets a test demand silence as well as a certain message.
 */
#include "KitDemoViewModel.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "Foundation/Delay.h"
#include "Foundation/Detach.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/VelmorException.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace velmor {
namespace {

using test::KitDemoViewModel;

// Collects what reaches the unobserved-failure handler while a test runs.
class UnobservedFailures
{
public:
    UnobservedFailures()
    {
        // The handler captures this object's address, so the object has to stay where it is while
        // the handler is installed.
        m_previous = SetUnobservedFailureHandler([this](std::exception_ptr failure) { Messages.push_back(FailureMessage(failure)); });
    }
    // The destructor's body runs before the members are destroyed, so Messages still exists up to
    // the moment the previous handler is back.
    ~UnobservedFailures() { SetUnobservedFailureHandler(std::move(m_previous)); }

    std::vector<QString> Messages;

private:
    UnobservedFailureHandler m_previous;
};

class AsyncRelayCommandTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test::Settle()); }

    void Advance(std::chrono::milliseconds delta)
    {
        m_time.Advance(delta);
        // Moving the clock only makes a delay due; settling lets the waiting coroutine carry on
        // before the test looks. A failed assertion here leaves this helper, not the calling test.
        ASSERT_TRUE(test::Settle());
    }

    ManualTimeProvider m_time;
    UnobservedFailures m_failures;
};

TEST_F(AsyncRelayCommandTest, RunsOnceWhileItRunsAndTellsWhenItCanRunAgain)
{
    KitDemoViewModel model(&m_time);
    auto* slow = qobject_cast<AsyncRelayCommand*>(model.SlowCommand());
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(model.SlowCommand(), slow) << "a command is made once and kept";
    QSignalSpy canExecuteChanged(slow, &Command::CanExecuteChanged);
    QSignalSpy isRunningChanged(slow, &AsyncRelayCommand::IsRunningChanged);

    slow->Execute();
    EXPECT_TRUE(slow->IsRunning());
    EXPECT_FALSE(slow->CanExecute());
    EXPECT_EQ(canExecuteChanged.count(), 1);
    slow->Execute(); // ignored, not queued
    // Were this to wait for the run in progress it could not finish, because the clock stands
    // still until the test advances it.
    test::Await(slow->ExecuteAsync(QVariant())); // ends at once
    EXPECT_EQ(canExecuteChanged.count(), 1);

    // 999 ms and then 1 ms more pin the end of the run to exactly one second.
    Advance(999ms);
    EXPECT_TRUE(slow->IsRunning());
    Advance(1ms);
    EXPECT_FALSE(slow->IsRunning());
    EXPECT_TRUE(slow->CanExecute());
    EXPECT_EQ(model.RunCount(), 1);
    // One signal when the run started and one when it ended; the two ignored starts added none.
    EXPECT_EQ(canExecuteChanged.count(), 2);
    EXPECT_EQ(isRunningChanged.count(), 2);

    Advance(5s);
    EXPECT_EQ(model.RunCount(), 1) << "the ignored starts must not have been queued";
    EXPECT_TRUE(m_failures.Messages.empty());
}

TEST_F(AsyncRelayCommandTest, CancellingEndsTheRunSilently)
{
    KitDemoViewModel model(&m_time);
    auto* slow = qobject_cast<AsyncRelayCommand*>(model.SlowCommand());
    slow->Execute();
    slow->Cancel();
    // The clock has not moved, so the run can only have ended through the cancellation and not
    // because its delay was over.
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(slow->IsRunning());
    // Well past the second the run would have needed, so a late increment would show up in the
    // count.
    Advance(2s);
    EXPECT_EQ(model.RunCount(), 0);
    EXPECT_TRUE(m_failures.Messages.empty());

    slow->Execute();
    Advance(1s);
    EXPECT_EQ(model.RunCount(), 1) << "a cancelled command runs again";
}

TEST_F(AsyncRelayCommandTest, AFailureOfAStartedRunGoesToTheUnobservedHandler)
{
    KitDemoViewModel model(&m_time);
    auto* fail = qobject_cast<AsyncRelayCommand*>(model.FailCommand());
    fail->Execute();
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(fail->IsRunning());
    EXPECT_EQ(m_failures.Messages, std::vector<QString>{QStringLiteral("The demo command failed.")});

    // Awaited, the failure reaches the caller instead.
    try {
        test::Await(fail->ExecuteAsync(QVariant()));
        ADD_FAILURE() << "ExecuteAsync did not rethrow";
    } catch (const VelmorException& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("The demo command failed."));
    }
    // Still the one message from the first run: a failure handed to an awaiting caller is not
    // reported a second time.
    EXPECT_EQ(m_failures.Messages.size(), 1u);
    EXPECT_TRUE(fail->CanExecute());
}

TEST_F(AsyncRelayCommandTest, TheOwnersPredicateAndParameterReachTheCommand)
{
    QVariant seen;
    bool allowed = false;
    AsyncRelayCommand command(
        [&](QVariant parameter, std::stop_token) -> QCoro::Task<> {
            seen = parameter;
            co_return;
        },
        [&](const QVariant& parameter) { return allowed && parameter.toInt() > 0; });
    EXPECT_FALSE(command.CanExecute(1));
    allowed = true;
    EXPECT_TRUE(command.CanExecute(1));
    EXPECT_FALSE(command.CanExecute(0));
    command.Execute(7);
    // No settling is needed: a QCoro task starts at once, and this body never suspends, so it is
    // finished when Execute returns.
    EXPECT_EQ(seen, QVariant(7));
}

TEST_F(AsyncRelayCommandTest, AViewModelDeletedMidAwaitIsNotTouched)
{
    // The run's coroutine does not watch its stop token, so only its lifetime check
    // keeps it from writing into the deleted owner.
    struct Owner : ObservableObject
    {
        // The lambda is no coroutine itself; it only calls WaitAsync, whose frame holds its own
        // copies of time and touched. They stay valid when the owner is deleted and the lambda
        // goes with it.
        explicit Owner(TimeProvider* time, std::shared_ptr<int> touched)
            : Run([this, time, touched](QVariant, std::stop_token) { return WaitAsync(time, touched); }, {})
        {
        }
        QCoro::Task<> WaitAsync(TimeProvider* time, std::shared_ptr<int> touched)
        {
            // The token must be taken before the first suspension, while the owner certainly
            // exists; after the await even reading a member would be too late.
            const LifetimeToken alive = Lifetime();
            QCoro::Task<> delay = DelayAsync(time, 1s, std::stop_token());
            co_await delay;
            if (!alive)
                co_return;
            ++*touched;
        }
        AsyncRelayCommand Run;
    };
    auto touched = std::make_shared<int>(0);
    auto* owner = new Owner(&m_time, touched);
    owner->Run.Execute();
    // The survivor shows that the clock really resumes these coroutines; without it an untouched
    // counter could just mean that nothing ran.
    auto* survivor = new Owner(&m_time, touched);
    survivor->Run.Execute();
    delete owner;
    Advance(1s);
    EXPECT_EQ(*touched, 1) << "only the surviving owner counts";
    EXPECT_FALSE(survivor->Run.IsRunning());
    delete survivor;

    KitDemoViewModel* model = new KitDemoViewModel(&m_time);
    model->SlowCommand()->Execute();
    // Deletes the model while its command is waiting; moving the clock past the delay afterwards
    // must not produce an unobserved failure either.
    delete model;
    Advance(2s);
    EXPECT_TRUE(m_failures.Messages.empty());
}

TEST(RelayCommand, RunsItsActionAndAsksItsPredicate)
{
    int runs = 0;
    RelayCommand command([&](const QVariant& parameter) { runs += parameter.toInt(); }, [](const QVariant& parameter) { return parameter.isValid(); });
    // Called without a parameter, the predicate gets an invalid QVariant and refuses.
    EXPECT_FALSE(command.CanExecute());
    EXPECT_TRUE(command.CanExecute(2));
    command.Execute(2);
    EXPECT_EQ(runs, 2);
    QSignalSpy changed(&command, &Command::CanExecuteChanged);
    command.RaiseCanExecuteChanged();
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace velmor
