/*
 * Formats counts and a path as the short texts of the diff's file header and staging bar. The
 * functions keep no state, and the counted nouns get their singular or plural from one shared
 * helper.
 */
#include "App/Controls/Model/DiffBarTexts.h"

namespace velmor {

namespace {

// Exactly 1 takes the singular, so 0 reads "0 moved lines".
QString Counted(int count, const char* singular, const char* plural)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? singular : plural);
}

} // namespace

DiffBarTexts::PathParts DiffBarTexts::SplitPath(const std::optional<QString>& path)
{
    if (!path)
        return {};
    const qsizetype slash = path->lastIndexOf(QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so the folder is empty and the name is the whole path.
    // For "src/a.cpp" the slash is at 3, which gives "src/" and "a.cpp".
    return {path->left(slash + 1), path->mid(slash + 1)};
}

QString DiffBarTexts::Added(int count)
{
    return QLatin1Char('+') + QString::number(count);
}

QString DiffBarTexts::Removed(int count)
{
    return QChar(0x2212) + QString::number(count);
}

QString DiffBarTexts::MovedChip(int count)
{
    return Counted(count, "moved line", "moved lines");
}

QString DiffBarTexts::SinceReviewChip(int count)
{
    return Counted(count, "line new since your review", "lines new since your review");
}

QString DiffBarTexts::CommentSummary(int threads, int outdated)
{
    const QString outdatedText = QString::number(outdated) + QStringLiteral(" outdated");
    // Without threads the outdated count stands alone, with no separator before it; a count of
    // zero or less counts as none.
    if (threads <= 0)
        return outdated > 0 ? outdatedText : QString();
    const QString threadText = Counted(threads, "thread", "threads");
    return outdated > 0 ? threadText + QStringLiteral(" · ") + outdatedText : threadText;
}

QString DiffBarTexts::CommentSummaryToolTip(int outdated)
{
    return outdated > 0 ? QStringLiteral("Outdated threads are on lines this comparison does not have; the Threads section lists them.")
                        : QString();
}

QString DiffBarTexts::StagingCount(int count)
{
    return Counted(count, "line", "lines") + QStringLiteral(" selected");
}

QString DiffBarTexts::StagingHint(DiffStagingMode mode)
{
    return mode == DiffStagingMode::Unstaged ? QStringLiteral("The rest of each hunk stays unstaged")
                                             : QStringLiteral("The rest of each hunk stays staged");
}

} // namespace velmor
