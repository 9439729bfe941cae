// Finding a repository's changes for the probe's commands.
#include "ProbeChanges.h"

#include "Foundation/VelmorException.h"
#include "Git/GitRepository.h"

namespace velmor::probe {

QCoro::Task<std::shared_ptr<GitRepository>> OpenRepository(ProbeArgs& args)
{
    const QString folder = args.Option(QStringLiteral("-C")).value_or(QStringLiteral("."));
    co_return co_await GitRepository::OpenAsync(folder, {});
}

// When staged is true the text is ignored, whatever it holds. Text without a usable range
// separator goes on unchecked as a commit.
ChangeSource SourceOf(bool staged, const std::optional<QString>& text)
{
    if (staged)
        return ChangeSource::Staged();
    if (!text)
        return ChangeSource::Unstaged();
    // Three dots are looked for before two, because "A...B" also contains ".." and would split
    // into "A" and ".B". For "main...topic" the index is 4, so the sides are "main" and "topic".
    // An index of 0 is no range: "..B" ends up as a commit, while "A.." gives a range with an
    // empty right side.
    if (const qsizetype dots = text->indexOf(QLatin1String("...")); dots > 0)
        return ChangeSource::Range(text->left(dots), text->mid(dots + 3), true);
    if (const qsizetype dots = text->indexOf(QLatin1String("..")); dots > 0)
        return ChangeSource::Range(text->left(dots), text->mid(dots + 2));
    return ChangeSource::Commit(*text);
}

QCoro::Task<FileChange> FindChange(std::shared_ptr<GitRepository> repository, ChangeSource source, QString path)
{
    const std::vector<FileChange> changes = co_await repository->ListChangesAsync(source, {}, {});
    for (const FileChange& change : changes) {
        // The comparison is exact, so the path must be spelled as the change list spells it.
        if (change.Path() == path)
            co_return change;
    }
    const QString where = source.Kind == ChangeSourceKind::Unstaged ? QStringLiteral("the working tree")
                          : source.Kind == ChangeSourceKind::Staged ? QStringLiteral("the index")
                                                                     : source.ToString();
    throw VelmorException(QStringLiteral("%1 has no change in %2.").arg(path, where));
}

} // namespace velmor::probe
