#pragma once

namespace velmor {

// Makes SIGTERM, SIGINT and SIGHUP end Velmor without leaving children behind: the signal
// handler kills every running child's process group at once (RunningProcessGroups), then
// a thread of its own runs the shutdown hooks (ShutdownHooks) and ends the program by the
// same signal, so that whoever started Velmor sees how it ended. A second signal while
// the hooks run ends the program at once. A signal that was ignored when Velmor started
// (as nohup ignores SIGHUP) stays ignored.
//
// Each executable installs it first thing in main; installing twice does nothing.
class TerminationSignals
{
public:
    static void Install();
};

} // namespace velmor
