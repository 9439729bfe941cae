/*
 * Registers small services in a ServiceCollection, builds a ServiceProvider from it and checks
 * what the provider hands out, how long it lives and which mistakes are caught. Registration only
 * describes services: the template arguments name the service, the class that implements it and
 * the dependencies its constructor takes. Build reports missing dependencies and cycles between
 * such registrations, while a cycle hidden in a factory shows up only at Get. Clock, Store and
 * Host write to a shared Journal, which gives the order in which they are made and released.
 */
#include "Foundation/InvalidOperationException.h"
#include "Foundation/ServiceCollection.h"

#include <QStringList>

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace velmor {
namespace {

// A small graph of services that records when each is made and released.
struct Journal
{
    std::mutex Mutex;
    QStringList Events;
    void Add(const QString& event)
    {
        const std::lock_guard lock(Mutex);
        Events.append(event);
    }
};

class IClock
{
public:
    virtual ~IClock() = default;
};

class Clock final : public IClock
{
public:
    Clock() = default;
    // The container uses this constructor when Journal is named as a dependency, and the default
    // one otherwise; the destructor therefore has to check for a null journal.
    explicit Clock(std::shared_ptr<Journal> journal)
        : m_journal(std::move(journal))
    {
        m_journal->Add(QStringLiteral("made Clock"));
    }
    ~Clock() override
    {
        if (m_journal)
            m_journal->Add(QStringLiteral("released Clock"));
    }

private:
    std::shared_ptr<Journal> m_journal;
};

class Store
{
public:
    Store(std::shared_ptr<Journal> journal, IClock& clock)
        : m_journal(std::move(journal))
        , Clock(&clock)
    {
        m_journal->Add(QStringLiteral("made Store"));
    }
    ~Store() { m_journal->Add(QStringLiteral("released Store")); }

private:
    std::shared_ptr<Journal> m_journal;

public:
    // Points to the clock without owning it, so it is valid only while someone else, here the
    // container, keeps the clock alive.
    IClock* Clock;
};

class IPlugin
{
public:
    virtual ~IPlugin() = default;
    virtual QString Name() const = 0;
};

class FirstPlugin final : public IPlugin
{
public:
    QString Name() const override { return QStringLiteral("first"); }
};

class SecondPlugin final : public IPlugin
{
public:
    QString Name() const override { return QStringLiteral("second"); }
};

class Host
{
public:
    // A dependency registered as AllOf<IPlugin> arrives as the vector, a plain one as a
    // shared_ptr; Store above shows that a reference works too.
    Host(std::shared_ptr<Journal> journal, std::shared_ptr<Store> store, std::vector<std::shared_ptr<IPlugin>> plugins)
        : m_journal(std::move(journal))
        , Store(std::move(store))
        , Plugins(std::move(plugins))
    {
        m_journal->Add(QStringLiteral("made Host"));
    }
    ~Host() { m_journal->Add(QStringLiteral("released Host")); }

private:
    std::shared_ptr<Journal> m_journal;

public:
    std::shared_ptr<velmor::Store> Store;
    std::vector<std::shared_ptr<IPlugin>> Plugins;
};

// Two services that need each other.
struct Egg;
struct Chicken
{
    explicit Chicken(std::shared_ptr<Egg>) {}
};
struct Egg
{
    explicit Egg(std::shared_ptr<Chicken>) {}
};

QStringList Lines(const std::exception& failure)
{
    return QString::fromUtf8(failure.what()).split(QLatin1Char('\n'));
}

TEST(ServiceContainerTest, ConstructsServicesFromTheirDependenciesAndReleasesThemNewestFirst)
{
    auto journal = std::make_shared<Journal>();
    {
        // The inner block ends the provider's life before the events are compared; the journal
        // survives it because the test holds its own pointer.
        ServiceCollection services;
        services.AddSingleton<Journal>(journal);
        services.AddSingleton<IClock, Clock, Journal>();
        // Host is registered before the Store it needs, so construction has to follow the
        // dependencies and not the order of registration.
        services.AddSingleton<Host, Host, Journal, Store, AllOf<IPlugin>>();
        services.AddSingleton<Store, Store, Journal, IClock>();
        services.TryAddEnumerable<IPlugin, FirstPlugin>();
        services.TryAddEnumerable<IPlugin, SecondPlugin>();
        services.TryAddEnumerable<IPlugin, FirstPlugin>();
        const std::unique_ptr<ServiceProvider> provider = services.Build();

        // Asking for the host alone makes the clock, then the store, then the host; the later
        // calls return the same objects.
        const std::shared_ptr<Host> host = provider->Get<Host>();
        EXPECT_EQ(host->Store, provider->Get<Store>());
        EXPECT_EQ(host->Store->Clock, provider->Get<IClock>().get());
        ASSERT_EQ(host->Plugins.size(), 2u);
        EXPECT_EQ(host->Plugins[0]->Name(), QStringLiteral("first"));
        EXPECT_EQ(host->Plugins[1]->Name(), QStringLiteral("second"));
        EXPECT_EQ(provider->Get<Host>(), host);
    }
    // The store only refers to the clock, so the clock must outlive it.
    EXPECT_EQ(journal->Events,
              (QStringList{QStringLiteral("made Clock"), QStringLiteral("made Store"), QStringLiteral("made Host"),
                           QStringLiteral("released Host"), QStringLiteral("released Store"),
                           QStringLiteral("released Clock")}));
}

TEST(ServiceContainerTest, TheFirstTryAddWinsAndAPlainAddIsWhatGetHandsOut)
{
    ServiceCollection services;
    auto fake = std::make_shared<Clock>();
    services.TryAddSingleton<IClock>(fake);
    services.TryAddSingleton<IClock, Clock>();
    services.TryAddSingleton<IPlugin>([](ServiceProvider&) { return std::make_shared<FirstPlugin>(); });
    // AddSingleton does not look at what is there: both plugins stay registered, GetAll returns
    // two, and Get picks the one added last.
    services.AddSingleton<IPlugin, SecondPlugin>();
    const std::unique_ptr<ServiceProvider> provider = services.Build();
    EXPECT_EQ(provider->Get<IClock>(), fake);
    EXPECT_EQ(provider->GetAll<IClock>().size(), 1u);
    EXPECT_EQ(provider->Get<IPlugin>()->Name(), QStringLiteral("second"));
    EXPECT_EQ(provider->GetAll<IPlugin>().size(), 2u);
    EXPECT_EQ(provider->TryGet<Store>(), nullptr);
    EXPECT_THROW(provider->Get<Store>(), InvalidOperationException);
}

TEST(ServiceContainerTest, ATransientIsMadeAfreshEachTime)
{
    ServiceCollection services;
    services.AddTransient<IClock, Clock>();
    const std::unique_ptr<ServiceProvider> provider = services.Build();
    EXPECT_NE(provider->Get<IClock>(), provider->Get<IClock>());
}

TEST(ServiceContainerTest, BuildingListsEveryMissingDependencyAndEveryCycle)
{
    ServiceCollection services;
    services.AddSingleton<Store, Store, Journal, IClock>();
    // Neither Journal nor IPlugin is registered, yet only Journal is reported for Host, since
    // AllOf accepts an empty list. Store is registered, so Host gets no line for it even though
    // Store itself cannot be made.
    services.AddSingleton<Host, Host, Journal, Store, AllOf<IPlugin>>();
    services.AddSingleton<Chicken, Chicken, Egg>();
    services.AddSingleton<Egg, Egg, Chicken>();
    try {
        services.Build();
        FAIL() << "the container was built";
    } catch (const InvalidOperationException& failure) {
        // The messages arrive in one exception, one per line: missing dependencies in order of
        // registration, then the cycle. It is reported once, from Chicken, and not a second time
        // from Egg.
        EXPECT_EQ(Lines(failure),
                  (QStringList{
                      QStringLiteral("Unable to resolve service for type '(anonymous namespace)::Journal' while "
                                     "attempting to activate '(anonymous namespace)::Store'."),
                      QStringLiteral("Unable to resolve service for type '(anonymous namespace)::IClock' while "
                                     "attempting to activate '(anonymous namespace)::Store'."),
                      QStringLiteral("Unable to resolve service for type '(anonymous namespace)::Journal' while "
                                     "attempting to activate '(anonymous namespace)::Host'."),
                      QStringLiteral("A circular dependency was detected for the service of type "
                                     "'(anonymous namespace)::Chicken': (anonymous namespace)::Chicken -> "
                                     "(anonymous namespace)::Egg -> (anonymous namespace)::Chicken."),
                  }));
    }
}

TEST(ServiceContainerTest, AFactoryThatAsksForItselfFailsInsteadOfHanging)
{
    ServiceCollection services;
    services.AddSingleton<IClock>([](ServiceProvider& provider) -> std::shared_ptr<IClock> {
        // Build cannot see into a factory, so this call is reached only when the clock is being
        // made, and it has to throw instead of waiting for the clock that is under construction.
        provider.Get<IClock>();
        return std::make_shared<Clock>();
    });
    const std::unique_ptr<ServiceProvider> provider = services.Build();
    EXPECT_THROW(provider->Get<IClock>(), InvalidOperationException);
}

TEST(ServiceContainerTest, ASingletonIsMadeOnceHoweverManyThreadsAskAtOnce)
{
    constexpr int Threads = 8;
    std::atomic<int> made = 0;
    // Every thread counts down just before it asks; the first one to make the clock waits
    // for all of them, so the others ask while it is being made.
    std::latch asking(Threads);
    ServiceCollection services;
    services.AddSingleton<IClock>([&](ServiceProvider&) {
        ++made;
        asking.wait();
        return std::make_shared<Clock>();
    });
    const std::unique_ptr<ServiceProvider> provider = services.Build();

    std::vector<std::shared_ptr<IClock>> clocks(Threads);
    std::vector<std::thread> threads;
    for (int index = 0; index < Threads; ++index)
        threads.emplace_back([&, index] {
            // The count must drop before Get is called: the thread that runs the factory waits in
            // it for a count of zero, and would wait for ever if it had not counted itself first.
            asking.count_down();
            clocks[index] = provider->Get<IClock>();
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(made, 1);
    for (const std::shared_ptr<IClock>& clock : clocks)
        EXPECT_EQ(clock, clocks.front());
}

} // namespace
} // namespace velmor
