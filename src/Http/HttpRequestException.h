#pragma once

#include "Foundation/VelmorException.h"
#include "Http/HttpFailureKind.h"

namespace velmor {

// A request that brought no answer: the transport failed, a time limit ran out, or the
// resilience pipeline refused it. A caller's own cancellation is never one of these; it
// ends as OperationCanceledException.
class HttpRequestException : public VelmorException
{
public:
    HttpRequestException(HttpFailureKind kind, QString message);

    HttpFailureKind Kind() const noexcept { return m_kind; }

private:
    HttpFailureKind m_kind;
};

} // namespace velmor
