/*
 * Runs the same posts through two UI contexts, one drained by hand and one served by Qt's event
 * loop. Both must run normal work before low work, keep the order within a priority, and use the
 * thread that drains or owns them, not the one that posted. The manual one is also checked for its
 * counts, the Qt one for what it drops on destruction.
 */
#include "App/Ui/ManualUiContext.h"
#include "App/Ui/QtUiContext.h"
#include "common/settle/Settle.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>


namespace velmor {
namespace {

// Posts alternately at low and normal priority from a pool thread. The test thread
// blocks meanwhile, so that nothing runs before everything is queued.
void PostFromThePool(IUiContext* context, int count, std::vector<QString>* ran)
{
    QtConcurrent::run([context, count, ran] {
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0)
                context->PostLow([ran, i] { ran->push_back(QStringLiteral("low %1").arg(i)); });
            else
                context->Post([ran, i] { ran->push_back(QStringLiteral("normal %1").arg(i)); });
        }
    }).waitForFinished();
}

TEST(ManualUiContext, KeepsPostsFromThePoolUntilDrainedOnTheDrainingThread)
{
    ManualUiContext context;
    std::vector<QString> ran;
    PostFromThePool(&context, 4, &ran);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(context.PendingCount(), 4);

    // Work posted while draining runs in the same drain, normal priority first.
    context.PostLow([&] { context.Post([&] { ran.push_back(QStringLiteral("posted while draining")); }); });
    // Starts as null, so the check below fails if the work never runs.
    QThread* drainer = nullptr;
    context.Post([&] { drainer = QThread::currentThread(); });
    // Four posts from the pool, the low one that posts again, the one that notes the thread, and
    // the one posted while draining make 7.
    EXPECT_EQ(context.Drain(), 7);
    EXPECT_EQ(drainer, QThread::currentThread());
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("normal 1"), QStringLiteral("normal 3"), QStringLiteral("low 0"),
                                         QStringLiteral("low 2"), QStringLiteral("posted while draining")}));
    EXPECT_EQ(context.PendingCount(), 0);
}

TEST(QtUiContext, RunsPostsOnItsOwnThreadAndLowPriorityLast)
{
    QtUiContext context;
    std::vector<QString> ran;
    PostFromThePool(&context, 4, &ran);
    QThread* runner = nullptr;
    context.Post([&] { runner = QThread::currentThread(); });
    // Nothing has run up to here, since this thread was blocked or busy posting; the event loop
    // now works through the queue.
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(runner, QThread::currentThread());
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("normal 1"), QStringLiteral("normal 3"), QStringLiteral("low 0"),
                                         QStringLiteral("low 2")}));
}

TEST(QtUiContext, DropsWorkStillQueuedWhenDestroyed)
{
    bool ran = false;
    {
        QtUiContext context;
        context.Post([&] { ran = true; });
    }
    // Gives a leftover event the chance to run; without this the flag would be false in either
    // case.
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace velmor
