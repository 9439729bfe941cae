#pragma once

#include <QString>

namespace velmor {

// POST, PUT, PATCH, DELETE and CONNECT (ignoring case): methods whose request may change
// something on the server, so that sending one twice may do it twice.
bool IsUnsafeMethod(const QString& method);

} // namespace velmor
