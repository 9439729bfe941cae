// The staging words of `ui --diff`: hunk bars, requests and their application by the line
// staging of the repository shown.
#include "DiffStagingScript.h"

#include "ScriptSession.h"

#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Text/RowTextArea.h"
#include "Foundation/Await.h"
#include "Foundation/Json.h"
#include "Foundation/VelmorException.h"
#include "Git/GitProcess.h"
#include "Git/GitRepository.h"
#include "Review/LocalStaging.h"

#include <QMetaEnum>
#include <QPushButton>
#include <QTest>

namespace velmor::probe {
namespace {

// The set is ordered, so the text does not depend on the order of selection: 7, 3 and 5 print as
// "3,5,7". An empty set gives empty text, as in "left= right=4".
QString Joined(const std::set<int>& lines)
{
    QStringList numbers;
    for (int line : lines)
        numbers.append(QString::number(line));
    return numbers.join(QLatin1Char(','));
}

} // namespace

QString ActionName(StagingAction action)
{
    return QString::fromLatin1(QMetaEnum::fromType<StagingAction>().valueToKey(static_cast<int>(action)));
}

StagingAction ParseAction(const QString& text)
{
    // `known` reports the failure, since the returned number alone could not be told from an enum
    // value. The match is by exact key, so "stage" is refused.
    bool known = false;
    const int value = QMetaEnum::fromType<StagingAction>().keyToValue(text.toLatin1().constData(), &known);
    if (!known)
        throw VelmorException(QStringLiteral("The action \"%1\" is not known; use Stage, Unstage or Discard.").arg(text));
    return static_cast<StagingAction>(value);
}

DiffStagingScript::DiffStagingScript(DiffView& view, bool autoMode, bool apply)
    : m_view(view)
    , m_auto(autoMode)
    , m_apply(apply)
{
    // The connection lasts as long as the view, yet the lambda uses this object, so this object
    // has to exist for as long as the view can raise the signal.
    QObject::connect(&m_view, &DiffView::StagingRequested, &m_view, [this](LineSelection lines, StagingAction action) {
        PrintLine(QStringLiteral("StagingRequested %1 left=%2 right=%3").arg(ActionName(action), Joined(lines.Left), Joined(lines.Right)));
        // The request is only queued. Applying it here would replace the diff while the control is
        // still raising the signal. The line above has to print first, because the selection is
        // moved away here.
        m_pending.push_back({std::move(lines), action});
    });
}

void DiffStagingScript::ShowRepository(const RepositoryTarget& target, bool moves)
{
    m_target = target;
    m_moves = moves;
    // The repository stays open for later requests; `Refresh` then reads the target and the moves
    // flag set above.
    m_repository = Await(GitRepository::OpenAsync(target.Folder, {}));
    Refresh();
}

// Compares the file again and hands the result to the control. It does nothing when two plain
// files are shown, as these have no target.
void DiffStagingScript::Refresh()
{
    if (!m_target)
        return;
    ProbeDiff shown;
    try {
        shown = Await(DiffOfRepository(m_target->Folder, m_target->Source, m_target->Path, m_moves));
    } catch (const VelmorException&) {
        // Nothing of the file is left to show in this source.
    }
    // Kept for `Apply`, so that a request is applied against the very diff its line numbers came
    // from. After a failed comparison both are the empty defaults.
    m_change = shown.Change;
    m_diff = shown.Diff;
    if (m_auto) {
        // Only unstaged and staged changes can have a staging mode. A commit range, a missing diff
        // or a reason from `WhyNot` leaves the mode at None.
        const bool local = m_target->Source.Kind == ChangeSourceKind::Unstaged || m_target->Source.Kind == ChangeSourceKind::Staged;
        DiffStagingMode mode = DiffStagingMode::None;
        if (local && m_diff && !LocalStaging::WhyNot(m_change, m_diff))
            mode = m_target->Source.Kind == ChangeSourceKind::Staged ? DiffStagingMode::Staged : DiffStagingMode::Unstaged;
        m_view.SetStagingMode(mode);
    }
    // After a failure `shown` is still empty, so the path is filled in here for both outcomes.
    shown.Path = m_target->Path;
    ShowDiff(m_view, shown);
    m_view.FlushRebuild();
}

void DiffStagingScript::ApplyPending()
{
    if (m_pending.empty())
        return;
    // The queue is emptied before anything runs, so a request raised meanwhile lands in the new
    // queue and cannot disturb the loop. Without `--apply` the requests are dropped here, having
    // already been printed.
    const std::vector<Request> requests = std::exchange(m_pending, {});
    if (!m_apply)
        return;
    for (const Request& request : requests)
        Apply(request);
    // One refresh follows the whole batch, so the change and the diff stay the same for all its
    // requests.
    Refresh();
}

void DiffStagingScript::Apply(const Request& request)
{
    // Thrown outside the `try`, so using `--apply` on two plain files is a script error and not a
    // "failed:" line.
    if (!m_repository || !m_diff)
        throw VelmorException(QStringLiteral("--apply needs a repository's change, given with -C DIR."));
    try {
        switch (request.Action) {
        case StagingAction::Stage:
            Await(LocalStaging::StageAsync(m_repository, m_change, m_diff, request.Lines, {}));
            break;
        case StagingAction::Unstage:
            Await(LocalStaging::UnstageAsync(m_repository, m_change, m_diff, request.Lines, {}));
            break;
        case StagingAction::Discard:
            // Replaces the undo of an earlier discard, so only the latest one can be taken back.
            // This case prints its own line and returns, skipping the "applied" line.
            m_undo = Await(LocalStaging::DiscardAsync(m_repository, m_change, m_diff, request.Lines, {}));
            PrintLine(QStringLiteral("Discarded ") + m_undo->What + QLatin1Char('.'));
            return;
        }
        PrintLine(QStringLiteral("applied ") + ActionName(request.Action));
    } catch (const VelmorException& failure) {
        // A refused request is printed and not rethrown, so the remaining requests and the refresh
        // still run.
        PrintLine(QStringLiteral("failed: ") + failure.Message());
    }
}

void DiffStagingScript::AddWords(ScriptSession& session)
{
    // Requests raised by one script line are applied before the next line runs, so that line
    // already meets the new diff.
    session.AddAfterEachLine([this] { ApplyPending(); });
    session.AddWord(QStringLiteral("undo"), [this](ScriptSession&, const QString&) {
        if (!m_undo)
            throw VelmorException(QStringLiteral("There is no discard to undo."));
        // The undo is taken out before the call, so it is used up even if the call fails, and a
        // second `undo` throws.
        Await(LocalStaging::UndoAsync(m_repository, *std::exchange(m_undo, std::nullopt), {}));
        PrintLine(QStringLiteral("Undone"));
        Refresh();
    });
    session.AddWord(QStringLiteral("index"), [this](ScriptSession&, const QString&) {
        if (!m_target)
            throw VelmorException(QStringLiteral("index needs a repository's change, given with -C DIR."));
        // ":PATH" is Git's name for the file's content in the index, as opposed to the working
        // tree or a commit.
        const QStringList arguments{QStringLiteral("cat-file"), QStringLiteral("blob"), QLatin1Char(':') + m_target->Path};
        const GitResult blob = Await(GitProcess::TryRunAsync(m_target->Folder, arguments, std::nullopt, GitEnvironment{}, {}));
        // A failing `cat-file`, as for a path not in the index, prints null, while an empty file
        // prints "". JSON also escapes line breaks, so the content stays on one output line.
        const Json text = blob.ExitCode == 0 ? Json(QString::fromUtf8(blob.Output).toStdString()) : Json(nullptr);
        PrintLine(QStringLiteral("index ") + QString::fromStdString(text.dump(-1, ' ', false, Json::error_handler_t::replace)));
    });
}

} // namespace velmor::probe
