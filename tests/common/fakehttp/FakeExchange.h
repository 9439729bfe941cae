#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmor::test {

using FakeHeaders = std::vector<std::pair<QByteArray, QByteArray>>;

// A request as the fake server received it, byte for byte.
struct FakeRequest
{
    QByteArray Method;
    // The request target exactly as sent: "/repos/a%2Fb?x=1".
    QByteArray Target;
    // In arrival order, duplicates kept, names as sent.
    FakeHeaders Headers;
    QByteArray Body;
    std::chrono::steady_clock::time_point ArrivedAt;
    // False when no scripted exchange matched it (it was answered 599).
    bool Matched = false;

    // The value of the first line of the name (compared ignoring case); none when absent.
    std::optional<QByteArray> Header(const QByteArray& name) const;
    // Every value of the name, in order.
    QList<QByteArray> HeaderValues(const QByteArray& name) const;
};

// How a scripted exchange misbehaves.
enum class FakeFault {
    None,
    Close,    // read the request, then close the connection without a word
    Truncate, // send the headers with the full Content-Length, half the body, then close
    Hang,     // read the request and never answer
};

// One scripted answer. A request takes the first exchange, in the order they were added,
// that still has uses left and whose method, target (byte for byte), body fragments and
// condition all match.
struct FakeExchange
{
    QByteArray Method = "GET";
    QByteArray Target = "/";
    // Each must occur in the request's body.
    QList<QByteArray> BodyContains;
    // An extra test of the request, for matching rules of a particular service.
    std::function<bool(const FakeRequest&)> Condition;
    // How many requests it answers; none: any number.
    std::optional<int> Times = 1;

    int Status = 200;
    // The reason phrase to send; none: the status code's standard phrase (if any).
    std::optional<QByteArray> Reason;
    FakeHeaders Headers;
    QByteArray Body;
    // Wait before the status line, and between the headers and the body.
    std::chrono::milliseconds Delay{0};
    std::chrono::milliseconds BodyDelay{0};
    FakeFault Fault = FakeFault::None;
};

// A scripted exchange that was not used up, and how often it was used.
struct FakeUnusedExchange
{
    QByteArray Method;
    QByteArray Target;
    int Used = 0;
};

// A scripted answer to METHOD TARGET with a JSON body (and its Content-Type when there
// is one).
FakeExchange Answer(const QByteArray& method, const QByteArray& target, int status, const QByteArray& body = {});

} // namespace velmor::test
