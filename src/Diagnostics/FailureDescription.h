#pragma once

#include <QString>

#include <exception>

namespace velmor {

// What the log and a crash report say about a failure: its type with namespace, its
// message and its full text (type, message, nested failures, and the stack when known).
struct FailureDescription
{
    QString Type;
    QString Message;
    QString Details;

    // A thrown object that is not a std::exception is described as an
    // InvalidOperationException "A non-exception was thrown: TYPE".
    static FailureDescription Of(std::exception_ptr failure, const QString& stack = {});

    // The calling thread's stack, one demangled frame a line, each starting "   at ".
    static QString CurrentStack();
};

} // namespace velmor
