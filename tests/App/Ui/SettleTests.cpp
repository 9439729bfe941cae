/*
 * Checks that Settle waits until pool work and posted events are done, and that it reports failure
 * when they keep coming.
 */
#include "common/settle/Settle.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <atomic>

namespace velmor {
namespace {

TEST(Settle, WaitsForPostedEventsAndPoolWork)
{
    std::atomic<bool> pooled = false;
    bool delivered = false;
    QObject context;
    QFuture<void> work = QtConcurrent::run([&] {
        pooled = true;
        // Posted from the pool, so the event may appear only after the loop was already idle once.
        QMetaObject::invokeMethod(&context, [&] { delivered = true; }, Qt::QueuedConnection);
    });
    ASSERT_TRUE(test::Settle());
    EXPECT_TRUE(work.isFinished());
    EXPECT_TRUE(pooled);
    EXPECT_TRUE(delivered);
}

TEST(Settle, GivesUpAtTheDeadlineWhileWorkKeepsComing)
{
    QTimer busy;
    // A zero interval fires on every pass of the event loop, so it never falls quiet.
    busy.setInterval(0);
    busy.start();
    EXPECT_FALSE(test::Settle(QDeadlineTimer(200)));
}

} // namespace
} // namespace velmor
