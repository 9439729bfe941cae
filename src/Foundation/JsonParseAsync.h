#pragma once

#include "Foundation/Json.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>
#include <stop_token>

namespace velmor {

// Texts from this size on are parsed on the thread pool; below it, handing the work over
// costs more than the parse (about a millisecond).
inline constexpr qsizetype LargeJsonText = 64 * 1024;

// Parses `bytes` with `parse` (ParseJson when none is given): on the calling thread when
// the text is small, otherwise on the thread pool, so that a large answer from a service
// never holds the thread that waits for it. Fails as `parse` does; ends with
// OperationCanceledException when `stop` is requested before a pool parse starts.
QCoro::Task<Json> ParseJsonAsync(QByteArray bytes, std::stop_token stop,
                                 std::function<Json(const QByteArray&)> parse = nullptr);

} // namespace velmor
