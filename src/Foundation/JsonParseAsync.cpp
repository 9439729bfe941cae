/*
 * Parses JSON in a coroutine, choosing the thread by the size of the text.
 */
#include "Foundation/JsonParseAsync.h"

#include "Foundation/ThreadPoolRun.h"

namespace velmor {

QCoro::Task<Json> ParseJsonAsync(QByteArray bytes, std::stop_token stop, std::function<Json(const QByteArray&)> parse)
{
    if (!parse)
        parse = &ParseJson;
    if (bytes.size() < LargeJsonText)
        co_return parse(bytes);
    // The work owns both the bytes and the parser, so the pool thread depends on nothing of the
    // caller's.
    auto work = [bytes = std::move(bytes), parse = std::move(parse)] { return parse(bytes); };
    Json parsed = co_await RunOnThreadPoolAsync(std::move(work), stop);
    co_return parsed;
}

} // namespace velmor
