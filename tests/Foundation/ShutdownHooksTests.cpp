/*
 * Adds hooks that append to one shared list or throw, runs them all twice, and reads the list to
 * see which ran and in what order. A hook lasts as long as its registration.
 */
#include "Foundation/ShutdownHooks.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmor {
namespace {

TEST(ShutdownHooksTests, RegisteredHooksRunOnceNewestFirstEvenWhenOneThrows)
{
    QStringList ran;
    const ShutdownHooks::Registration first = ShutdownHooks::Add([&ran] { ran.append(QStringLiteral("first")); });
    { const ShutdownHooks::Registration gone = ShutdownHooks::Add([&ran] { ran.append(QStringLiteral("gone")); }); }
    const ShutdownHooks::Registration failing = ShutdownHooks::Add([] { throw std::runtime_error("disk full"); });
    ShutdownHooks::Registration moved = ShutdownHooks::Add([&ran] { ran.append(QStringLiteral("last")); });
    // Moving hands the registration on without dropping the hook, so "last" still runs, and runs
    // first because it was added latest.
    const ShutdownHooks::Registration owner = std::move(moved);

    ShutdownHooks::RunAll();
    EXPECT_EQ(ran, (QStringList{QStringLiteral("last"), QStringLiteral("first")}));
    ShutdownHooks::RunAll();
    EXPECT_EQ(ran.size(), 2) << "each hook runs once";
}

} // namespace
} // namespace velmor
