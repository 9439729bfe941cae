#pragma once

namespace velmor {

// How many pieces of outside work coroutines are awaiting right now: child-process runs,
// object-reader requests and work on the thread pool. Scripts and tests wait for it to
// reach 0 before they call the program settled; waits on a clock are not counted.
class WorkInFlight
{
public:
    static int Count();

    // Counts one piece of work for as long as it lives; hold it across the await.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

} // namespace velmor
