#include "Foundation/TerminationSignals.h"

#include "Foundation/RunningProcessGroups.h"
#include "Foundation/ShutdownHooks.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace velmor {

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler tells the shutdown thread which signal came through this pipe.
int g_signalPipe[2] = {-1, -1};
// The signal being handled; 0 until the first one arrives.
std::atomic<int> g_handling{0};

void OnTerminationSignal(int signal)
{
    const int savedErrno = errno;
    // First of all, so that no child outlives Velmor even if what follows never runs.
    RunningProcessGroups::KillAll();
    int expected = 0;
    if (!g_handling.compare_exchange_strong(expected, signal))
        ::_exit(128 + signal); // asked twice: do not wait for the hooks
    ShutdownHooks::BeginShutdown();
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

// Ends the program by `signal` with its default action, as if no handler had been set.
[[noreturn]] void EndBy(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void RunShutdownThread()
{
    unsigned char byte = 0;
    for (;;) {
        const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        if (read == 1)
            break;
        if (read < 0 && errno == EINTR)
            continue;
        return; // the pipe is gone: nothing can arrive any more
    }
    // Groups started between the handler and now are ended too.
    RunningProcessGroups::KillAll();
    ShutdownHooks::RunAll();
    RunningProcessGroups::KillAll();
    EndBy(byte);
}

} // namespace

void TerminationSignals::Install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return; // without the pipe the signals keep their default action
        std::thread(RunShutdownThread).detach();
        // The main thread may finish its work once the children are killed; it must not
        // end the program before the hooks have run.
        std::atexit([] {
            if (g_handling.load() != 0) {
                for (;;)
                    ::pause();
            }
        });
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int signal : HandledSignals)
            sigaddset(&action.sa_mask, signal);
        for (const int signal : HandledSignals) {
            // A signal ignored by whoever started Velmor (nohup ignores SIGHUP) stays ignored.
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
                continue;
            ::sigaction(signal, &action, nullptr);
        }
    });
}

} // namespace velmor
