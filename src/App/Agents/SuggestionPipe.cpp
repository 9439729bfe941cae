/*
 * Hands one suggestion delivery to a window over a Unix domain socket, and holds the framing and
 * parsing steps that such an exchange is built from. The sender checks the name, connects with
 * retries, checks the peer's user, then writes a frame, reads one and parses it, strictly in that
 * order. One deadline spans the whole exchange, and a shorter one inside it covers connecting.
 * Expected failures come back as an empty result, while a stop requested by the caller is thrown
 * on, so callers can tell the two apart.
 */
#include "App/Agents/SuggestionPipe.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"
#include "App/Agents/PipeSocket.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/Delay.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ThreadPoolRun.h"
#include "Http/HttpDeadline.h"

#include <QDir>
#include <QRegularExpression>
#include <QtEndian>

#include <limits>

namespace velmor {

namespace {

// Keeps trying until a socket takes the connection; a missing socket, one nobody listens
// on and one whose waiting place is taken are all a window that is not ready yet.
QCoro::Task<UniqueFd> ConnectAsync(QString path, TimeProvider* time, std::stop_token stop)
{
    // No attempts are counted, so while the answer stays NotYet it is the token that ends the
    // loop. With 50 ms between tries and a limit of 2 s, that is about 40 tries.
    for (;;) {
        UniqueFd connection;
        switch (PipeSocket::TryConnect(path, connection)) {
        case PipeSocket::ConnectResult::Connected:
            co_return connection;
        case PipeSocket::ConnectResult::Failed:
            // An empty descriptor stands for failure; SendAsync tests for it before it asks who
            // the peer is.
            co_return UniqueFd();
        case PipeSocket::ConnectResult::NotYet:
            co_await DelayAsync(time, SuggestionPipe::ConnectRetryInterval, stop);
            break;
        }
    }
}

} // namespace

SuggestionPipe::SuggestionPipe(QString socketFolder, TimeProvider& time)
    : m_folder(std::move(socketFolder))
    , m_time(&time)
{
}

QString SuggestionPipe::FolderIn(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("pipes"));
}

bool SuggestionPipe::IsValidPipeName(const QString& pipeName)
{
    // Anchored at the very end: "$" alone would also take a name followed by a line break.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("velmor-[0-9]+-[0-9a-f]{12}")));
    // The form admits no slash and no dot, so a name that passes cannot lead SocketPath out of its
    // folder.
    return form.match(pipeName).hasMatch();
}

// Does not check the name itself, so IsValidPipeName comes first, as in SendAsync: QDir::filePath
// returns an absolute path unchanged, without the folder.
QString SuggestionPipe::SocketPath(const QString& pipeName) const
{
    return QDir(m_folder).filePath(pipeName);
}

QCoro::Task<std::optional<SuggestionDeliveryReply>> SuggestionPipe::SendAsync(QString pipeName, SuggestionDelivery delivery,
                                                                              std::stop_token stop) const
{
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    if (!IsValidPipeName(pipeName))
        co_return std::nullopt;
    const QString path = SocketPath(pipeName);
    if (!PipeSocket::AddressOf(path))
        co_return std::nullopt;
    TimeProvider* const time = m_time;
    // Started before connecting, so the time spent there counts: after 1.5 s of connecting, 8.5 s
    // remain for the write, the read and the parse.
    const HttpDeadline exchange(*time, ExchangeTimeout, stop);
    try {
        UniqueFd connection;
        {
            // Built on the exchange's token, so a stop by the caller ends the connecting too.
            const HttpDeadline connectLimit(*time, ConnectTimeout, exchange.Token());
            connection = co_await ConnectAsync(path, time, connectLimit.Token());
        }
        // Whoever listens at the path must be this user: another user's socket would
        // receive the review's suggestions. Closed before a byte is written.
        if (!connection || !PipeSocket::IsPeerCurrentUser(connection.Get()))
            co_return std::nullopt;
        PipeStream stream(std::move(connection));
        co_await WriteAsync(&stream, AgentJsonContext::Shared().SerializeToUtf8(delivery), exchange.Token());
        std::optional<QByteArray> payload = co_await ReadAsync(&stream, exchange.Token());
        if (!payload)
            co_return std::nullopt;
        co_return co_await ParseAsync<SuggestionDeliveryReply>(std::move(*payload), exchange.Token());
    } catch (const OperationCanceledException&) {
        // Both time limits and the caller's stop arrive as the same exception; only the caller's
        // own token tells them apart. A time limit falls through to the empty result.
        if (stop.stop_requested())
            throw;
    } catch (const IOException&) {
    } catch (const AgentJsonException&) {
    }
    // A time limit, a broken connection or a bad reply: this window did not answer.
    co_return std::nullopt;
}

QCoro::Task<> SuggestionPipe::WriteAsync(PipeStream* stream, QByteArray payload, std::stop_token stop)
{
    // A larger size would not survive the cast to the header's signed 32 bits. This bounds the
    // header only; ReadAsync already refuses frames above MaxPayloadBytes.
    if (payload.size() > std::numeric_limits<qint32>::max())
        throw ArgumentOutOfRangeException(QStringLiteral("payload"),
                                          QStringLiteral("A frame cannot carry more than 2,147,483,647 bytes."));
    char header[4];
    // A payload of 300 bytes gives the header bytes 2C 01 00 00.
    qToLittleEndian<qint32>(static_cast<qint32>(payload.size()), header);
    co_await stream->WriteAllAsync(header, sizeof header, stop);
    co_await stream->WriteAllAsync(payload.constData(), payload.size(), stop);
}

QCoro::Task<std::optional<QByteArray>> SuggestionPipe::ReadAsync(PipeStream* stream, std::stop_token stop)
{
    char header[4];
    if (!co_await FillAsync(stream, std::span<char>(header), stop))
        co_return std::nullopt;
    // Taken as unsigned, so that a negative length is too large as well.
    const quint32 length = qFromLittleEndian<quint32>(header);
    // A length of -1 reads as 4,294,967,295 and is refused before anything is allocated. Zero
    // passes and yields an empty payload, for which FillAsync reads nothing.
    if (length > static_cast<quint32>(MaxPayloadBytes))
        co_return std::nullopt;
    // The bytes can stay uninitialised because FillAsync either overwrites the whole array or
    // fails, and then the array is dropped.
    QByteArray payload(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (!co_await FillAsync(stream, std::span<char>(payload.data(), static_cast<size_t>(payload.size())), stop))
        co_return std::nullopt;
    co_return payload;
}

QCoro::Task<bool> SuggestionPipe::FillAsync(PipeStream* stream, std::span<char> buffer, std::stop_token stop)
{
    const auto size = static_cast<qint64>(buffer.size());
    // A stream keeps no message borders, so the 4 header bytes may come as 1 and then 3; each read
    // asks only for what is still lacking.
    for (qint64 filled = 0; filled < size;) {
        const qint64 read = co_await stream->ReadSomeAsync(buffer.data() + filled, size - filled, stop);
        if (read == 0)
            co_return false;
        filled += read;
    }
    co_return true;
}

template <typename Message>
QCoro::Task<std::optional<Message>> SuggestionPipe::ParseAsync(QByteArray payload, std::stop_token stop)
{
    if (payload.size() <= PoolParseBytes)
        co_return AgentJsonContext::Shared().ParseUtf8<Message>(payload);
    // The lambda takes the bytes over, so the work on the other thread does not depend on this
    // function's parameter.
    auto parse = [payload = std::move(payload)] { return AgentJsonContext::Shared().ParseUtf8<Message>(payload); };
    co_return co_await RunOnThreadPoolAsync(std::move(parse), stop);
}

// The template's body is in this source file, so the versions that other files link against are
// made here; another message type needs a line of its own.
template QCoro::Task<std::optional<SuggestionDelivery>> SuggestionPipe::ParseAsync<SuggestionDelivery>(QByteArray, std::stop_token);
template QCoro::Task<std::optional<SuggestionDeliveryReply>> SuggestionPipe::ParseAsync<SuggestionDeliveryReply>(QByteArray,
                                                                                                                 std::stop_token);

} // namespace velmor
