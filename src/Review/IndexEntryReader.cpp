#include "Review/IndexEntryReader.h"

#include "Foundation/FileNameCodec.h"
#include "Git/GitException.h"
#include "Git/GitProcess.h"
#include "Git/GitRepository.h"

namespace velmor {

namespace {

// git's id of the empty blob, which an intent-to-add entry names.
const QString EmptyBlobId = QStringLiteral("e69de29bb2d1d6434b8b29ae775ad8c2e48c5391");

} // namespace

QCoro::Task<std::optional<QString>> IndexEntryReader::ObjectIdAsync(std::shared_ptr<GitRepository> repository, QString path, std::stop_token stopToken)
{
    GitRepository::RequireArgumentPath(path);
    const QStringList arguments{QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z"), QStringLiteral("--"), path};
    const std::optional<QByteArray> noInput;
    const GitEnvironment environment = GitRepository::LiteralPathspecEnvironment();
    const GitResult result = co_await GitProcess::TryRunAsync(repository->WorkingTree(), arguments, noInput, environment, stopToken);
    if (result.ExitCode != 0)
        throw GitException(QStringLiteral("git ls-files failed (%1): %2").arg(result.ExitCode).arg(result.Error.trimmed()));
    // "MODE ID STAGE\tPATH", entries separated by NUL; a folder's path would list the
    // entries below it, which are not this path's.
    for (const QByteArray& entry : result.Output.split('\0')) {
        const qsizetype tab = entry.indexOf('\t');
        const QList<QByteArray> fields = entry.left(tab).split(' ');
        if (tab >= 0 && fields.size() >= 2 && FileNameCodec::ToText(entry.mid(tab + 1)) == path)
            co_return QString::fromLatin1(fields.at(1));
    }
    co_return std::nullopt;
}

bool IndexEntryReader::SameEntry(const std::optional<QString>& shown, const std::optional<QString>& current)
{
    return shown == current || (!shown && current == EmptyBlobId);
}

} // namespace velmor
