// Probe commands of how `suggest` reaches a running window: the instance files, the
// client side of a window's pipe, and an endpoint hosted by the probe in place of a window.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"
#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/Agents/SuggestionPipe.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Foundation/VelmorException.h"
#include "Foundation/Wakeup.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

namespace velmor::probe {
namespace {

// The instance files and the pipes both hang off this one folder, so commands meant to find each
// other need the same --dir.
QString DataFolder(ProbeArgs& args)
{
    return args.Option(QStringLiteral("--dir")).value_or(JsonSettingsStore::DefaultDirectory());
}

// Standard output to a pipe is normally buffered in blocks; without the flush, a script waiting
// for "Listening" or "Delivery:" would not see the line while the endpoint keeps running.
void PrintFlushed(const QString& line)
{
    PrintLine(line);
    std::fflush(stdout);
}

// Two failures get separate sentences: malformed JSON arrives as an exception and is rethrown with
// `what` in front, while a parse that yields no message falls through to the last line.
template <typename Message>
Message ParseMessage(const QByteArray& bytes, const QString& what)
{
    try {
        if (std::optional<Message> message = AgentJsonContext::Shared().ParseUtf8<Message>(bytes))
            return std::move(*message);
    } catch (const AgentJsonException& failure) {
        throw VelmorException(QStringLiteral("The %1 is not valid JSON: %2").arg(what, failure.Message()));
    }
    throw VelmorException(QStringLiteral("The %1 is null.").arg(what));
}

// Without --pid the entry is written for the probe's own process.
qint32 ProcessIdOption(ProbeArgs& args)
{
    const std::optional<QString> text = args.Option(QStringLiteral("--pid"));
    if (!text)
        return static_cast<qint32>(::getpid());
    bool ok = false;
    const int processId = text->toInt(&ok);
    if (!ok)
        throw VelmorException(QStringLiteral("The process id %1 is not a number.").arg(*text));
    return processId;
}

const ProbeRegistration instanceWrite(
    "instance-write", "instance-write [--dir DIR] [--pid N] PIPE [KEY]", [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const InstanceRegistry registry(InstanceRegistry::FolderIn(DataFolder(args)));
        const qint32 processId = ProcessIdOption(args);
        const QString pipe = args.Required(QStringLiteral("PIPE"));
        const QStringList rest = args.Rest();
        // One argument may follow PIPE, the key; with "PIPE KEY extra" the sentence names "extra".
        if (rest.size() > 1)
            throw VelmorException(QStringLiteral("The argument %1 is not known.").arg(rest[1]));
        // A key left out is stored as no value, not as an empty string.
        registry.Write(processId, InstanceEntry{pipe, rest.isEmpty() ? std::nullopt : std::optional<QString>(rest.first())});
        co_return 0;
    });

const ProbeRegistration instanceList("instance-list", "instance-list [--dir DIR] KEY", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const InstanceRegistry registry(InstanceRegistry::FolderIn(DataFolder(args)));
    const QString key = args.Required(QStringLiteral("KEY"));
    args.RejectRest();
    for (const QString& pipe : registry.PipesShowing(key))
        PrintLine(pipe);
    co_return 0;
});

// The delivery is parsed before anything is sent, so broken JSON fails here without touching the
// pipe. No reply is a printed result, not a failure: the command still returns 0.
const ProbeRegistration pipeSend("pipe-send", "pipe-send [--dir DIR] PIPE [FILE]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const SuggestionPipe pipe(SuggestionPipe::FolderIn(DataFolder(args)));
    const QString name = args.Required(QStringLiteral("PIPE"));
    const QStringList rest = args.Rest();
    const QByteArray bytes = rest.isEmpty() ? ReadStandardInput() : ReadFileBytes(rest.first());
    const SuggestionDelivery delivery = ParseMessage<SuggestionDelivery>(bytes, QStringLiteral("delivery"));
    const std::optional<SuggestionDeliveryReply> reply = co_await pipe.SendAsync(name, delivery, {});
    PrintLine(reply ? reply->ToString() : QStringLiteral("no reply"));
    co_return 0;
});

// Lines of standard input as they arrive, without blocking the event loop.
class InputLines
{
public:
    // The next line without its line break; none at the end of the input.
    QCoro::Task<std::optional<QString>> NextAsync()
    {
        // Each pass first serves a line already buffered, then reports the end, and only then
        // looks for new input. One read may bring several lines, and they come out one per call.
        for (;;) {
            if (const qsizetype end = m_pending.indexOf('\n'); end >= 0) {
                const QByteArray line = m_pending.left(end);
                m_pending.remove(0, end + 1);
                co_return QString::fromUtf8(line);
            }
            if (m_ended)
                co_return std::nullopt;
            // Read only once something is there: standard input is left blocking, as it
            // is shared with whoever started the probe.
            if (pollfd entry {STDIN_FILENO, POLLIN, 0}; ::poll(&entry, 1, 0) == 0) {
                // Nothing to read yet: the coroutine is suspended until the descriptor becomes
                // readable, which leaves the event loop free to serve the endpoint. The notifier
                // lives only for this wait.
                QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
                Wakeup wakeup;
                wakeup.WakeOn(&notifier, &QSocketNotifier::activated);
                co_await wakeup.Wait();
                continue;
            }
            char buffer[4096];
            // Returns what is there, up to 4096 bytes, without filling the buffer; a longer line
            // simply grows in m_pending over several passes.
            const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (read > 0) {
                m_pending.append(buffer, read);
            } else if (read == 0 || errno != EINTR) {
                // End of input and read errors other than an interrupted call both end the lines;
                // an interrupted read is tried again.
                m_ended = true;
                // A last line without a line break still counts: "a\nb" gives "a", then "b", then
                // none. Emptying m_pending keeps "b" from coming twice.
                if (!m_pending.isEmpty())
                    co_return QString::fromUtf8(std::exchange(m_pending, {}));
            }
        }
    }

private:
    // Bytes read but not yet handed out, kept undecoded so that a UTF-8 character split between
    // two reads is joined before decoding.
    QByteArray m_pending;
    bool m_ended = false;
};

// Waits for nothing, for ever: an endpoint whose input has ended runs until a signal ends
// the probe.
QCoro::Task<> WaitForeverAsync()
{
    Wakeup never;
    co_await never.Wait();
}

// Hosts the endpoint and steers it by input lines: "key TEXT" sets the review key, "nokey" clears
// it, "quit" disposes of the endpoint and returns 0. Other lines are reported and ignored.
const ProbeRegistration endpointCommand(
    "endpoint", "endpoint [--dir DIR] [--reply FILE | --throw] [--key KEY]", [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const QString folder = DataFolder(args);
        const std::optional<QString> replyFile = args.Option(QStringLiteral("--reply"));
        const bool fail = args.Flag(QStringLiteral("--throw"));
        const std::optional<QString> key = args.Option(QStringLiteral("--key"));
        args.RejectRest();
        if (replyFile && fail)
            throw VelmorException(QStringLiteral("Give either --reply or --throw, not both."));
        // Read before the endpoint starts, so a bad reply file fails the command before it
        // listens.
        const SuggestionDeliveryReply reply = replyFile
            ? ParseMessage<SuggestionDeliveryReply>(ReadFileBytes(*replyFile), QStringLiteral("reply"))
            : SuggestionDeliveryReply::NotShown();

        const InstanceRegistry registry(InstanceRegistry::FolderIn(folder));
        SuggestionEndpoint endpoint(registry, SuggestionPipe::FolderIn(folder));
        // The delivery is printed before the handler throws, so --throw still shows what arrived.
        endpoint.Start(QCoreApplication::instance(), [reply, fail](const SuggestionDelivery& delivery) {
            PrintFlushed(QStringLiteral("Delivery: ") + delivery.ToString());
            if (fail)
                throw VelmorException(QStringLiteral("The handler fails as it was asked to."));
            return reply;
        });
        if (key)
            endpoint.SetReviewKey(*key);
        // Printed after the start and the initial key, so a script that waits for this line finds
        // both in place.
        PrintFlushed(QStringLiteral("Listening ") + endpoint.PipeName());

        InputLines input;
        for (;;) {
            const std::optional<QString> line = co_await input.NextAsync();
            // The end of input is not "quit": the endpoint goes on answering, so a script may
            // start it with its input closed.
            if (!line) {
                co_await WaitForeverAsync();
                break;
            }
            if (*line == QLatin1String("quit"))
                break;
            if (*line == QLatin1String("nokey"))
                endpoint.SetReviewKey(std::nullopt);
            else if (line->startsWith(QLatin1String("key ")))
                endpoint.SetReviewKey(line->mid(4));
            else
                PrintFlushed(QStringLiteral("Unknown input: ") + *line);
        }
        co_await endpoint.DisposeAsync();
        co_return 0;
    });

} // namespace
} // namespace velmor::probe
