#pragma once

#include "ProbeArgs.h"

#include "App/Controls/Diff/DiffView.h"
#include "App/Settings/PlatformStyle.h"
#include "App/Settings/ThemePreference.h"
#include "Core/ChangeSource.h"
#include "Core/FileChange.h"
#include "Foundation/Json.h"

#include <QCoroTask>
#include <QSize>

#include <functional>
#include <optional>

namespace velmor {
class DiffPane;
class ResourceRegistry;
}

namespace velmor::probe {

class ScriptSession;

// The options `render diff` and `ui --diff` share.
struct DiffViewOptions
{
    DiffLayout Layout = DiffLayout::SideBySide;
    bool Collapse = false;
    std::optional<int> TopRow;
    bool Whitespace = false;
    bool Moves = false;
    PlatformStyle Look = PlatformStyle::Windows;
    ThemePreference Theme = ThemePreference::Light;
    QSize Size{900, 800};

    static DiffViewOptions Take(ProbeArgs& args);
};

// A file's diff as the control gets it, with the moved blocks of its comparison.
struct ProbeDiff
{
    FileDiffPtr Diff;
    QString Path;
    MovedBlockListPtr Moves;
    int FileIndex = 0;
    // A repository's change (the default for two files).
    FileChange Change;
};

// A file of a repository's change: "-C DIR [--staged|REV|A..B|A...B] PATH".
struct RepositoryTarget
{
    QString Folder;
    ChangeSource Source;
    QString Path;

    // Takes the folder (the current one without "-C"), the source and the path out of the
    // arguments.
    static RepositoryTarget Take(ProbeArgs& args);
    // The same when "-C" is given; none (nothing taken) otherwise.
    static std::optional<RepositoryTarget> TakeIfGiven(ProbeArgs& args);

private:
    // The optional source and the path, after the folder.
    static RepositoryTarget Rest(const QString& folder, ProbeArgs& args);
};

// Two files; moves detected over this one diff when asked.
ProbeDiff DiffOfFiles(const QString& left, const QString& right, const QString& path, bool moves);
// A file of a repository's changes; moves detected over the whole change list when asked.
QCoro::Task<ProbeDiff> DiffOfRepository(QString folder, ChangeSource source, QString path, bool moves);

// Gives the control the diff in one burst: path, diff, moves, file index.
void ShowDiff(DiffView& view, const ProbeDiff& diff);
// Scrolls so that the row is at the top.
void ScrollToTop(DiffView& view, int row);

// "pane NAME x=X y=Y w=W h=H text-x=T line-height=L top=ROW offset=OX,OY": the text area
// in `root`'s pixels, the x of column 0, the first visible row and the control's offset.
QString PaneLine(DiffView& view, DiffPane& pane, QWidget* root);
DiffPane& PaneNamed(DiffView& view, const QString& name);

DiffLayout ParseDiffLayout(const QString& text);
int ParseNumber(const QString& text, const QString& what);
// "left" or "right".
bool ParseRight(const QString& text, const QString& what);
// ID:SIDE:LINE:ROWS; the id may itself hold colons.
ThreadRowRequest ParseCard(const QString& text);
bool ParseOnOff(const QString& text);
// "true" or "false".
QString TrueFalse(bool value);
// "WORD JSON", the JSON compact on one line.
void PrintJson(const QString& word, const Json& value);

// "left" or "right".
QString DiffSideName(DiffSide side);

// The control the words act on, asked at each line (a root may replace its control).
using DiffViewOf = std::function<DiffView&()>;
// The words that read or drive a diff control: state, panes, text, click-row, scroll,
// note, cards, go, reveal, scroll-to-row, move-target, send-key, selection, clipboard,
// hunks, click-hunk and request.
void AddDiffControlWords(ScriptSession& session, DiffViewOf viewOf);

} // namespace velmor::probe
