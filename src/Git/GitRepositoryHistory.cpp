// GitRepository: history, branches and remotes.
#include "Git/GitRepository.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/FormatException.h"
#include "Git/GitException.h"
#include "Git/MissingObjectException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace velmor {

namespace {

// Fields of one log entry, separated by the unit separator (code 31); entries end in NUL.
const QString LogFormat = QStringLiteral("--format=%H%x1f%P%x1f%an%x1f%aI%x1f%s");
// Must stay the character that "%x1f" prints in LogFormat, because ParseLogEntry splits by it.
constexpr QChar UnitSeparator(0x1f);

// Tried in this order when origin/HEAD is not set.
const char* const DefaultBranchCandidates[] = {"origin/main", "origin/master", "main", "master"};

// Reads id, parents, author name, author date and subject, in the order LogFormat prints them. An
// unreadable entry throws instead of being skipped, so a log page never silently lacks a commit.
CommitInfo ParseLogEntry(const QString& entry)
{
    const QStringList fields = entry.split(UnitSeparator);
    // An empty subject still gives five fields, since the separator before it is printed. More
    // than five means that the subject holds separators, and mid(4) joins it again.
    if (fields.size() < 5)
        throw FormatException(QStringLiteral("git log printed an entry that cannot be read: %1").arg(entry));
    const std::optional<TimePoint> date = TimePoint::TryParse(fields[3]);
    if (!date)
        throw FormatException(QStringLiteral("git log printed a date that cannot be read: %1").arg(fields[3]));
    // A root commit has an empty parent field; skipping empty parts turns it into an empty list
    // and not a list with one empty id.
    return CommitInfo{
        fields[0],
        fields[1].split(QLatin1Char(' '), Qt::SkipEmptyParts),
        fields[2],
        *date,
        // A subject holding the separator itself keeps it.
        fields.mid(4).join(UnitSeparator),
    };
}

// Drops the sign that only marks the direction: "+3" gives 3 ahead and "-2" gives 2 behind. A
// second sign, as in "+-3", fails in ParseCount.
int ParseAheadBehind(QString text, QChar sign)
{
    if (text.startsWith(sign))
        text.remove(0, 1);
    const std::optional<int> count = GitRepository::ParseCount(text);
    if (!count)
        throw FormatException(QStringLiteral("git status printed a commit count that cannot be read: %1").arg(text));
    return *count;
}

QStringList NonEmptyTrimmedLines(const QByteArray& output)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

// Removes line breaks only, unlike trimmed(): "a \r\n" becomes "a ", so spaces that belong to a
// configuration value survive.
QString WithoutTrailingLineBreaks(const QByteArray& output)
{
    QString text = QString::fromUtf8(output);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// What git and the hosting services' servers say when a fetch asks for an object they
// do not have or will not hand out (git runs in the C locale, so the texts are fixed).
bool SaysAnObjectIsMissing(const QString& error)
{
    static const QLatin1StringView phrases[] = {
        QLatin1StringView("not our ref"),
        QLatin1StringView("unadvertised object"),
        QLatin1StringView("couldn't find remote ref"),
    };
    return std::any_of(std::begin(phrases), std::end(phrases),
                       [&error](QLatin1StringView phrase) { return error.contains(phrase, Qt::CaseInsensitive); });
}

} // namespace

// Reads a count from 0 to the largest int, written in plain decimal digits; everything else gives
// no value.
std::optional<int> GitRepository::ParseCount(const std::optional<QString>& text)
{
    // The largest int, 2147483647, has ten digits, and any ten digits fit into 64 bits.
    // "9999999999" passes here without overflowing and is refused by the range check below.
    if (!text || text->isEmpty() || text->size() > 10)
        return std::nullopt;
    // toLongLong would also accept a sign and surrounding white space, so the digits are checked
    // first.
    for (const QChar c : *text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const qint64 value = text->toLongLong();
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Accepts the lengths of SHA-1 (40) and SHA-256 (64) ids in hexadecimal. Short ids, branch names
// and refspecs fail, which FetchCommitsAsync relies on.
bool GitRepository::IsFullObjectId(const QString& id)
{
    // Checked by hand: a regular expression's "$" would also accept a final line feed.
    if (id.size() != 40 && id.size() != 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// Reads one page of history: skip 50 with count 50 gives the 51st to the 100th commit that git
// lists.
QCoro::Task<std::vector<CommitInfo>> GitRepository::GetLogAsync(std::optional<QString> revision, int skip, int count,
                                                                std::stop_token token)
{
    const QStringList arguments{QStringLiteral("log"), QStringLiteral("-z"), LogFormat,
                                QStringLiteral("--skip=%1").arg(skip), QStringLiteral("--max-count=%1").arg(count),
                                QStringLiteral("--end-of-options"), revision.value_or(QStringLiteral("HEAD"))};
    const GitResult result = co_await TryRunAsync(arguments, std::move(token));
    if (result.ExitCode != 0) {
        // Without a revision, a failure counts as an empty history, because HEAD of a repository
        // with no commits cannot be resolved. A revision the caller named must exist, so there the
        // failure is reported.
        if (revision)
            throw GitException(QStringLiteral("git log failed: ") + result.Error.trimmed());
        co_return std::vector<CommitInfo>();
    }
    std::vector<CommitInfo> commits;
    for (const QString& entry : QString::fromUtf8(result.Output).split(QChar(0), Qt::SkipEmptyParts))
        commits.push_back(ParseLogEntry(entry));
    co_return commits;
}

// Uses only the "# branch." header lines of the status. Leaving out untracked files and submodules
// saves git work without changing those lines.
QCoro::Task<BranchStatus> GitRepository::GetBranchStatusAsync(std::stop_token token)
{
    const QStringList arguments{QStringLiteral("status"), QStringLiteral("--porcelain=v2"), QStringLiteral("--branch"),
                                QStringLiteral("--untracked-files=no"), QStringLiteral("--ignore-submodules")};
    const QByteArray output = co_await RunAsync(arguments, std::move(token));

    BranchStatus status;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (line.size() <= 8 || !line.startsWith(QLatin1String("# branch.")))
            continue;
        // The search starts at 2 to pass the space after "#". In "# branch.ab +2 -1" it finds
        // index 11, so the key is the 9 characters "branch.ab" and the value is "+2 -1".
        const qsizetype space = line.indexOf(QLatin1Char(' '), 2);
        if (space < 0)
            continue;
        const QString key = line.mid(2, space - 2);
        const QString value = line.mid(space + 1).trimmed();
        if (key == QLatin1String("branch.oid")) {
            // git prints "(initial)" in place of an id while the branch has no commit.
            status.HeadCommit = value == QLatin1String("(initial)") ? std::nullopt : std::optional<QString>(value);
        } else if (key == QLatin1String("branch.head")) {
            status.Branch = value == QLatin1String("(detached)") ? std::nullopt : std::optional<QString>(value);
        } else if (key == QLatin1String("branch.upstream")) {
            status.Upstream = value;
        } else if (key == QLatin1String("branch.ab")) {
            const QStringList counts = value.split(QLatin1Char(' '));
            if (counts.size() != 2)
                throw FormatException(QStringLiteral("git status printed ahead and behind counts that cannot be read: %1").arg(value));
            status.Ahead = ParseAheadBehind(counts[0], QLatin1Char('+'));
            status.Behind = ParseAheadBehind(counts[1], QLatin1Char('-'));
        }
    }

    // The file's modification time stands for the last fetch. FetchCommitsAsync passes
    // "--no-write-fetch-head", so fetching single commits does not move it.
    const QFileInfo fetchHead(CommonGitDirectory() + QStringLiteral("/FETCH_HEAD"));
    if (fetchHead.isFile())
        status.LastFetched = TimePoint::FromDateTime(fetchHead.lastModified());
    co_return status;
}

// A linked worktree has its own git folder, whose "commondir" file names the shared one. If that
// file cannot be opened, the own folder is the answer.
QString GitRepository::CommonGitDirectory() const
{
    QFile commonDir(m_gitDirectory + QStringLiteral("/commondir"));
    if (!commonDir.open(QIODevice::ReadOnly))
        return m_gitDirectory;
    const QString target = QString::fromUtf8(commonDir.readAll()).trimmed();
    // The target may be relative to the git folder: "../.." read in "/repo/.git/worktrees/x" gives
    // "/repo/.git". An absolute target is kept.
    return QDir::cleanPath(QDir(m_gitDirectory).absoluteFilePath(target));
}

// Reads the name HEAD points to without resolving it, so a branch with no commits yet still has a
// name. A detached HEAD gives no value.
QCoro::Task<std::optional<QString>> GitRepository::GetCurrentBranchAsync(std::stop_token token)
{
    const QStringList arguments{QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")};
    const GitResult result = co_await TryRunAsync(arguments, std::move(token));
    if (result.ExitCode != 0)
        co_return std::nullopt;
    co_return QString::fromUtf8(result.Output).trimmed();
}

// The result can be a remote-tracking name such as "origin/main" or a local one such as "main";
// callers must not assume either form.
QCoro::Task<std::optional<QString>> GitRepository::GetDefaultBranchAsync(std::stop_token token)
{
    const QStringList arguments{QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
                                QStringLiteral("refs/remotes/origin/HEAD")};
    const GitResult result = co_await TryRunAsync(arguments, token);
    if (result.ExitCode == 0)
        co_return QString::fromUtf8(result.Output).trimmed();
    for (const char* candidate : DefaultBranchCandidates) {
        const QString revision = QLatin1String(candidate);
        // The first candidate that resolves wins, so a remote-tracking branch is preferred to a
        // local one.
        const std::optional<QString> commit = co_await ResolveCommitAsync(revision, token);
        if (commit)
            co_return QString::fromLatin1(candidate);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> GitRepository::GetFirstParentAsync(QString commit, std::stop_token token)
{
    // "--end-of-options" keeps a commit text that begins with "-" from being read as an
    // option such as "--output=FILE".
    const QStringList arguments{QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("--max-count=1"),
                                QStringLiteral("--end-of-options"), commit};
    const QByteArray output = co_await RunAsync(arguments, std::move(token));
    QStringList ids;
    for (const QString& id : QString::fromUtf8(output).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (const QString trimmed = id.trimmed(); !trimmed.isEmpty())
            ids.append(trimmed);
    }
    // rev-list prints the commit itself before its parents. A merge gives three ids, of which
    // ids[1] is the first parent; a root commit gives one id and so no parent.
    if (ids.size() < 2)
        co_return std::nullopt;
    co_return ids[1];
}

// Reads the remotes from the configuration. The exit code is not checked because git config also
// fails when nothing matches, and the empty output then gives an empty list.
QCoro::Task<std::vector<GitRemote>> GitRepository::GetRemotesAsync(std::stop_token token)
{
    const QStringList arguments{QStringLiteral("config"), QStringLiteral("--get-regexp"), QStringLiteral("^remote\\..*\\.url$")};
    const GitResult result = co_await TryRunAsync(arguments, std::move(token));
    std::vector<GitRemote> remotes;
    for (const QString& line : NonEmptyTrimmedLines(result.Output)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space <= 0)
            continue;
        const QString key = line.left(space);
        if (!key.startsWith(QLatin1String("remote.")) || !key.endsWith(QLatin1String(".url")) || key.size() <= 11)
            continue;
        // "remote." has 7 characters and ".url" has 4, together 11. "remote.origin.url" has 17, so
        // the 6 characters from index 7 are the name "origin".
        remotes.push_back(GitRemote{key.mid(7, key.size() - 11), line.mid(space + 1)});
    }
    // Moves origin to the front and, being stable, leaves the other remotes in configuration
    // order. PushAsync takes the first one.
    std::stable_sort(remotes.begin(), remotes.end(), [](const GitRemote& a, const GitRemote& b) {
        return a.Name == QLatin1String("origin") && b.Name != QLatin1String("origin");
    });
    co_return remotes;
}

// An unset key and a failed lookup both give no value, while a key set to nothing gives an empty
// text.
QCoro::Task<std::optional<QString>> GitRepository::GetConfigValueAsync(QString key, std::stop_token token)
{
    const QStringList arguments{QStringLiteral("config"), QStringLiteral("--get"), key};
    const GitResult result = co_await TryRunAsync(arguments, std::move(token));
    if (result.ExitCode != 0)
        co_return std::nullopt;
    co_return WithoutTrailingLineBreaks(result.Output);
}

// Asks about all ids in one git run, one per line. A known commit is answered with "<id> commit";
// "<id> missing" or an object of another type puts the id in the result.
QCoro::Task<QStringList> GitRepository::FindMissingCommitsAsync(QStringList commitIds, std::stop_token token)
{
    if (commitIds.isEmpty())
        co_return QStringList();
    const QByteArray input = (commitIds.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // A partial clone must not fetch objects while it is asked about them.
    const GitEnvironment environment{{QStringLiteral("GIT_NO_LAZY_FETCH"), QStringLiteral("1")}};
    const QStringList arguments{QStringLiteral("cat-file"), QStringLiteral("--batch-check=%(objectname) %(objecttype)")};
    const GitResult result = co_await TryRunAsync(arguments, std::move(token), input, environment);
    QStringList missing;
    for (const QString& line : NonEmptyTrimmedLines(result.Output)) {
        if (!line.endsWith(QLatin1String(" commit")))
            missing.append(line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
    }
    co_return missing;
}

// Fetches single commits without tags and without moving a branch. All ids are checked before git
// starts, so one bad id stops the whole call with nothing fetched.
QCoro::Task<void> GitRepository::FetchCommitsAsync(QString remote, QStringList commitIds, std::stop_token token)
{
    if (commitIds.isEmpty())
        co_return;
    // After "--end-of-options" every argument is a refspec: an id from a hosting service
    // must not be able to name a destination ("+X:refs/heads/main") and move a branch.
    for (const QString& id : commitIds) {
        if (!IsFullObjectId(id))
            throw ArgumentException(QStringLiteral("'%1' is not a full commit id.").arg(id), QStringLiteral("commitIds"));
    }
    const QStringList arguments = QStringList{QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("--no-tags"),
                                              QStringLiteral("--no-write-fetch-head"), QStringLiteral("--end-of-options"), remote}
                                  + commitIds;
    const GitResult result = co_await TryRunAsync(arguments, std::move(token));
    if (result.ExitCode == 0)
        co_return;
    // A separate exception type lets callers tell an object the remote does not provide from other
    // failures, such as a broken connection.
    if (SaysAnObjectIsMissing(result.Error))
        throw MissingObjectException(GitProcess::FailureMessage(arguments, result));
    throw GitException(GitProcess::FailureMessage(arguments, result));
}

} // namespace velmor
