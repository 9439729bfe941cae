#pragma once

#include <QObject>

namespace velmor {
namespace HttpFailureKindMeta {
Q_NAMESPACE

// Why a request brought no answer.
enum class HttpFailureKind {
    Transport = 0,   // the connection could not be made or broke (refused, reset, name, TLS)
    TimedOut = 1,    // an attempt, the whole request or the client's own time limit ran out
    CircuitOpen = 2, // the circuit breaker holds requests back after too many failures
    Rejected = 3,    // the concurrency limiter had no permit left
};
Q_ENUM_NS(HttpFailureKind)

} // namespace HttpFailureKindMeta
using HttpFailureKindMeta::HttpFailureKind;
} // namespace velmor
