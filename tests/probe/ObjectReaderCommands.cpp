// Probe commands of the object reader that the launcher runs itself: the git layer needs
// nothing beyond Qt Core, so a whole-process measurement pays for no other library.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "Git/CatFileBatch.h"

#include <algorithm>
#include <deque>

namespace velmor::probe {
namespace {

// Reads every object named on standard input (one name a line) through the object reader,
// with up to WINDOW requests in flight (256 unless --window says otherwise; 1 reads one at
// a time), and prints how many were read or missing and how many bytes came back: the
// counterpart of "git cat-file --batch" fed the same names. 256 answers of a few KiB keep
// git busy between two paced reads of its output; 64 left it waiting for requests.
const ProbeRegistration catBatch("cat-batch", "cat-batch -C DIR [--window WINDOW] < NAMES", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString folder = Folder(args);
    const int window = std::max(1, NumberOption<int>(args, QStringLiteral("--window"), 256));
    CatFileBatch reader(folder);
    qint64 read = 0;
    qint64 missing = 0;
    qint64 bytes = 0;
    std::deque<QCoro::Task<std::optional<QByteArray>>> inFlight;
    const auto takeOldest = [&]() -> QCoro::Task<void> {
        QCoro::Task<std::optional<QByteArray>> oldest = std::move(inFlight.front());
        inFlight.pop_front();
        const std::optional<QByteArray> content = co_await std::move(oldest);
        if (!content) {
            ++missing;
            co_return;
        }
        ++read;
        bytes += content->size();
    };
    for (const QByteArray& name : ReadStandardInput().split('\n')) {
        if (name.isEmpty())
            continue;
        inFlight.push_back(reader.ReadAsync(QString::fromLatin1(name), {}));
        if (static_cast<int>(inFlight.size()) >= window)
            co_await takeOldest();
    }
    while (!inFlight.empty())
        co_await takeOldest();
    co_await reader.DisposeAsync();
    PrintLine(QStringLiteral("%1 read, %2 missing, %3 bytes").arg(read).arg(missing).arg(bytes));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
