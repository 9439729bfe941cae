#pragma once

#include "App/Agents/PipeStream.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionDeliveryReply.h"
#include "Foundation/TimeProvider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>
#include <span>
#include <stop_token>

namespace velmor {

// The client side of a window's suggestion pipe, and the framing both sides speak. A
// pipe is a Unix domain socket at "<socket folder>/<pipe name>". One connection carries
// one exchange: the client writes one delivery frame, the window answers with one reply
// frame or closes without one. A frame is the payload's length as a little-endian signed
// 32-bit integer, then the payload (agent JSON, UTF-8).
class SuggestionPipe
{
public:
    // The most a reader accepts in one frame (16 MiB), which bounds what a peer can make
    // it allocate.
    static constexpr qint32 MaxPayloadBytes = 16'777'216;
    // Payloads above this size are parsed on the thread pool.
    static constexpr qsizetype PoolParseBytes = 1'048'576;
    static constexpr std::chrono::milliseconds ConnectTimeout{2'000};
    static constexpr std::chrono::milliseconds ExchangeTimeout{10'000};
    static constexpr std::chrono::milliseconds ConnectRetryInterval{50};

    explicit SuggestionPipe(QString socketFolder, TimeProvider& time = TimeProvider::System());

    // The folder "pipes" of the data folder, beside "instances".
    static QString FolderIn(const QString& dataFolder);

    // Whether a name has the form the endpoints make ("velmor-4242-0123456789ab"); no
    // other name is ever turned into a path.
    static bool IsValidPipeName(const QString& pipeName);

    QString SocketPath(const QString& pipeName) const;

    // Hands a delivery to the window behind the pipe and returns its reply; none when the
    // name is not a pipe name, no window answers within the connect limit (2 s), the
    // exchange does not end within 10 s of the call, the window belongs to another user,
    // or it answers with no reply or a bad one. A stop request of the caller ends it with
    // OperationCanceledException.
    QCoro::Task<std::optional<SuggestionDeliveryReply>> SendAsync(QString pipeName, SuggestionDelivery delivery,
                                                                  std::stop_token stop) const;

    // Writes one frame: the header, then the payload. Fails with IOException when the
    // connection ends first.
    static QCoro::Task<> WriteAsync(PipeStream* stream, QByteArray payload, std::stop_token stop);

    // Reads one frame's payload; none when the stream ends before a whole frame or the
    // frame announces a length outside 0 to MaxPayloadBytes (then nothing more is read).
    static QCoro::Task<std::optional<QByteArray>> ReadAsync(PipeStream* stream, std::stop_token stop);

    // Fills the whole buffer from the stream; false when the stream ends first. The buffer
    // must stay alive until the task ends.
    static QCoro::Task<bool> FillAsync(PipeStream* stream, std::span<char> buffer, std::stop_token stop);

    // Parses a delivery or a reply, on the thread pool when it is large; none for JSON
    // null. Fails with AgentJsonException.
    template <typename Message>
    static QCoro::Task<std::optional<Message>> ParseAsync(QByteArray payload, std::stop_token stop);

private:
    QString m_folder;
    TimeProvider* m_time;
};

} // namespace velmor
