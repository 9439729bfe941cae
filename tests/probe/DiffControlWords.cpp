// The words of `ui --diff` that read or drive the diff control, on whichever control a
// root names: `ui --diff`'s own, or the one in the main window's diff area.
#include "DiffStagingScript.h"
#include "DiffViewProbe.h"
#include "ScriptSession.h"

#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/HunkActionBar.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Text/RowTextArea.h"
#include "Foundation/Json.h"
#include "Foundation/VelmorException.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace velmor::probe {
namespace {

// "left|right LINE" → the side and line.
std::pair<DiffSide, int> SideAndLine(const QString& rest, const char* usage)
{
    // Empty parts are dropped, so extra spaces between the words do no harm. A missing or surplus
    // word throws with the usage text of the word that called.
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2)
        throw VelmorException(QStringLiteral("Write %1.").arg(QString::fromLatin1(usage)));
    // The line goes on as it was typed, with no offset added, so scripts must count lines the way
    // DiffView does.
    return {ParseRight(words[0], QStringLiteral("side")) ? DiffSide::Right : DiffSide::Left, ParseNumber(words[1], QStringLiteral("line"))};
}

// The pane whose text area has the focus, else the first; none without panes.
DiffPane* FocusedPane(DiffView& view)
{
    // Focus is asked of each pane's text area, because that is the widget send-key delivers to.
    for (DiffPane* pane : view.Panes()) {
        if (pane->Editor().hasFocus())
            return pane;
    }
    // The empty test guards front(), which may not be called on an empty container.
    return view.Panes().empty() ? nullptr : view.Panes().front();
}

// isHidden() is true for a widget that is itself hidden. One that is merely inside a parent not on
// screen still reads "visible" here, unlike the isVisible() used for hunk bars.
QString Shown(const QWidget& widget)
{
    return widget.isHidden() ? QStringLiteral("hidden") : QStringLiteral("visible");
}

// "PANE REST…" → the pane and the rest.
std::pair<DiffPane*, QStringList> PaneAndRest(DiffView& view, const QString& rest, int count, const char* usage)
{
    // `count` leaves out the pane name, hence the one added: "text PANE FILE" passes 1 and needs
    // two words, "cards PANE" passes 0 and needs one.
    QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != count + 1)
        throw VelmorException(QStringLiteral("Write %1.").arg(QString::fromLatin1(usage)));
    // takeFirst() removes the pane name, so callers find their first own argument at words[0]. It
    // must follow the size check, as it needs a list that is not empty.
    DiffPane* pane = &PaneNamed(view, words.takeFirst());
    return {pane, words};
}

// Each word keeps its own copy of viewOf and calls it when the word runs, not when it is added.
// The control is thus looked up anew every time, and the reference passed in need not outlive this
// call.
void AddDiffNavigationWords(ScriptSession& session, const DiffViewOf& viewOf)
{
    // The argument is compared as it stands, without trimming. Past the check it can only be one
    // of the two directions, so "is it next" is enough to tell GoToChange which way to go.
    session.AddWord(QStringLiteral("go"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        if (rest != u"next" && rest != u"previous")
            throw VelmorException(QStringLiteral("Write go next or go previous."));
        PrintLine(QStringLiteral("GoToChange %1").arg(TrueFalse(view.GoToChange(rest == u"next"))));
    });
    session.AddWord(QStringLiteral("reveal"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [side, line] = SideAndLine(rest, "reveal left|right LINE");
        PrintLine(QStringLiteral("RevealLine %1").arg(TrueFalse(view.RevealLine(side, line))));
    });
    session.AddWord(QStringLiteral("scroll-to-row"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        view.ScrollToRow(ParseNumber(rest, QStringLiteral("row")));
    });
    session.AddWord(QStringLiteral("move-target"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [side, line] = SideAndLine(rest, "move-target left|right LINE");
        PrintLine(QStringLiteral("RequestMoveTarget %1").arg(TrueFalse(view.RequestMoveTarget(side, line))));
    });
    // Sends one key press and release straight to a widget and reports whether the press was
    // taken. Without a pane named it goes to the focused pane, then the first pane, then the view
    // itself.
    session.AddWord(QStringLiteral("send-key"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            throw VelmorException(QStringLiteral("Write send-key SEQUENCE [PANE]."));
        // Portable text keeps key names the same on every platform and in every language, such as
        // Ctrl+Down. As the words are split at spaces, the sequence cannot contain one.
        const QKeySequence sequence = QKeySequence::fromString(words[0], QKeySequence::PortableText);
        // Several chords, such as "Ctrl+K,Ctrl+C", count as two and are refused. The count is
        // tested first so that sequence[0] is read only when it exists.
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
            throw VelmorException(QStringLiteral("\"%1\" is not one key.").arg(words[0]));
        DiffPane* pane = words.size() == 2 ? &PaneNamed(view, words[1]) : FocusedPane(view);
        // Both arms are cast to QWidget* because a conditional needs one common type, and the
        // editor and the view are different classes.
        QWidget* target = pane ? static_cast<QWidget*>(&pane->Editor()) : static_cast<QWidget*>(&view);
        // As the window delivers a key: to the widget, then up its parents until one takes it.
        QKeyEvent press(QEvent::KeyPress, sequence[0].key(), sequence[0].keyboardModifiers());
        // sendEvent returns only after the delivery is over, so the accepted flag of `press` is
        // final when it is printed below.
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, sequence[0].key(), sequence[0].keyboardModifiers());
        // The release completes the stroke; whether anything accepts it is not reported.
        QApplication::sendEvent(target, &release);
        PrintLine(QStringLiteral("key %1 %2").arg(words[0], press.isAccepted() ? QStringLiteral("accepted") : QStringLiteral("ignored")));
    });
    session.AddWord(QStringLiteral("selection"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [pane, words] = PaneAndRest(view, rest, 0, "selection PANE");
        const RowTextArea& editor = pane->Editor();
        // PaneAndRest has let exactly one word through, so the trimmed rest is the pane's name.
        PrintLine(QStringLiteral("selection %1 anchor=%2,%3 caret=%4,%5")
                      .arg(rest.trimmed())
                      .arg(editor.Anchor().Row)
                      .arg(editor.Anchor().Column)
                      .arg(editor.Caret().Row)
                      .arg(editor.Caret().Column));
    });
}

// Adds the words that mostly print what the control holds; click-row and scroll also act on a
// pane. As with the navigation words, the view is fetched on each run.
void AddDiffReadingWords(ScriptSession& session, const DiffViewOf& viewOf)
{
    // Nothing is flushed first, so the counts are those of the moment and a rebuild still waiting
    // is not forced. Without a model the row count is 0.
    session.AddWord(QStringLiteral("state"), [viewOf](ScriptSession&, const QString&) {
        DiffView& view = viewOf();
        PrintLine(QStringLiteral("state rebuilds=%1 panes=%2 rows=%3 header=%4 minimap=%5 ruler=%6")
                      .arg(view.RebuildCount())
                      .arg(view.Panes().size())
                      .arg(view.Model() ? view.Model()->Rows().size() : 0)
                      .arg(Shown(view.Header()), Shown(view.Minimap()), Shown(view.Ruler())));
    });
    session.AddWord(QStringLiteral("panes"), [viewOf](ScriptSession&, const QString&) {
        DiffView& view = viewOf();
        for (DiffPane* pane : view.Panes())
            PrintLine(PaneLine(view, *pane, view.window()));
    });
    // Writes the pane's rows to a file, each followed by a newline, the last one too: three rows
    // give three newlines, and a pane without rows gives an empty file.
    session.AddWord(QStringLiteral("text"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [pane, words] = PaneAndRest(view, rest, 1, "text PANE FILE");
        QString text;
        const RowTextArea& editor = pane->Editor();
        for (int row = 0; row < editor.RowCount(); ++row)
            text += editor.Source()->RowText(row) + QLatin1Char('\n');
        // Opening for writing replaces what the file held. Without the Text flag the newlines stay
        // single on Windows as well. The path cannot contain spaces, since the arguments are split
        // at them.
        QFile file(words[0]);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            throw VelmorException(QStringLiteral("The text could not be written to %1.").arg(words[0]));
    });
    session.AddWord(QStringLiteral("click-row"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [pane, words] = PaneAndRest(view, rest, 1, "click-row PANE ROW");
        RowTextArea& editor = pane->Editor();
        const int row = ParseNumber(words[0], QStringLiteral("row"));
        // The row's top is in document pixels, so the scroll offset is taken off to get a viewport
        // position, and half a line aims at the middle. With top 400, offset 300 and line height
        // 20, y is 110. The 20 pixels put x inside the text rather than on its edge.
        const QPoint at(static_cast<int>(editor.TextX()) + 20, editor.VisualTop(row) - editor.ScrollOffset().y() + editor.LineHeight() / 2);
        // The click goes to the viewport because the point is in its coordinates. Nothing scrolls
        // here, so a row out of view must be scrolled to beforehand.
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, {}, at);
    });
    session.AddWord(QStringLiteral("scroll"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [pane, words] = PaneAndRest(view, rest, 1, "scroll PANE Y");
        // The scroll bar limits the value to its range, so an offset that is too large ends at the
        // bottom and a negative one at the top.
        pane->Editor().verticalScrollBar()->setValue(ParseNumber(words[0], QStringLiteral("offset")));
    });
    session.AddWord(QStringLiteral("note"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [pane, words] = PaneAndRest(view, rest, 1, "note PANE ROW");
        const int row = ParseNumber(words[0], QStringLiteral("row"));
        // A null pointer means the row has no note and is printed as "none".
        const QString* note = pane->MoveNote(row);
        PrintLine(QStringLiteral("note %1 %2").arg(row).arg(note ? *note : QStringLiteral("none")));
    });
    session.AddWord(QStringLiteral("cards"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const auto [pane, words] = PaneAndRest(view, rest, 0, "cards PANE");
        // The pane holds its cards through QPointer, which turns null when a card is deleted; such
        // entries are passed over.
        for (const QPointer<InlineCard>& card : pane->Cards()) {
            if (!card)
                continue;
            // The geometry is relative to the card's parent widget, not to the window.
            const QRect box = card->geometry();
            PrintLine(QStringLiteral("card %1 %2 %3 %4 %5 %6")
                          .arg(card->Item()->Id, Shown(*card))
                          .arg(box.x())
                          .arg(box.y())
                          .arg(box.width())
                          .arg(box.height()));
        }
    });
}

// A std::set is walked in ascending order, so the array comes out sorted and without duplicates.
// An empty set gives [], not null.
Json LineArray(const std::set<int>& lines)
{
    Json array = Json::array();
    for (int line : lines)
        array.push_back(line);
    return array;
}

void AddDiffHunkWords(ScriptSession& session, const DiffViewOf& viewOf)
{
    session.AddWord(QStringLiteral("hunks"), [viewOf](ScriptSession&, const QString&) {
        DiffView& view = viewOf();
        // The rebuild is flushed before the bars are read, so that they match the rows now due to
        // be shown.
        view.FlushRebuild();
        if (view.Panes().empty())
            return;
        // Only the last pane is asked for its bars; click-hunk reads the same list, so both words
        // speak of the same ones.
        for (const QPointer<HunkActionBar>& bar : view.Panes().back()->HunkActions()) {
            if (!bar)
                continue;
            Json line = Json::object();
            line["row"] = bar->HeaderRow();
            Json buttons = Json::array();
            for (const QPushButton* button : bar->Buttons())
                buttons.push_back(button->text().toStdString());
            line["buttons"] = buttons;
            line["left"] = LineArray(bar->Lines().Left);
            line["right"] = LineArray(bar->Lines().Right);
            // Here isVisible() is meant: it is also false when a parent is not shown, and
            // click-hunk demands the same condition.
            line["visible"] = bar->isVisible();
            const QRect box = bar->geometry();
            line["geometry"] = Json::array({box.x(), box.y(), box.width(), box.height()});
            // dump() without an indent keeps each bar on one line. Deleted bars print nothing but
            // keep their place in the list: if entry 0 is gone, the first line printed belongs to
            // index 1 of click-hunk.
            PrintLine(QStringLiteral("hunk ") + QString::fromStdString(line.dump()));
        }
    });
    session.AddWord(QStringLiteral("click-hunk"), [viewOf](ScriptSession&, const QString& rest) {
        DiffView& view = viewOf();
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2)
            throw VelmorException(QStringLiteral("Write click-hunk INDEX Stage|Unstage|Discard."));
        const int index = ParseNumber(words[0], QStringLiteral("hunk bar"));
        // Both arguments are parsed before the flush, so a mistyped command throws without
        // touching the view.
        const StagingAction action = ParseAction(words[1]);
        view.FlushRebuild();
        // One arm is a temporary, so the conditional yields a temporary list, which the const
        // reference keeps alive to the end of the word. The QPointers in it still notice a deleted
        // bar.
        const auto& bars = view.Panes().empty() ? std::vector<QPointer<HunkActionBar>>() : view.Panes().back()->HunkActions();
        // The negative test comes before the cast to size_t, which would turn -1 into a huge
        // index. The null test comes last, once the index is known to be in range.
        if (index < 0 || index >= static_cast<int>(bars.size()) || !bars[static_cast<size_t>(index)])
            throw VelmorException(QStringLiteral("There is no hunk bar %1.").arg(index));
        HunkActionBar& bar = *bars[static_cast<size_t>(index)];
        // The button is found by its object name, the action's name followed by "Hunk", so
        // renaming the buttons in the bar breaks this word.
        auto* button = bar.findChild<QPushButton*>(ActionName(action) + QStringLiteral("Hunk"));
        if (!button)
            throw VelmorException(QStringLiteral("Hunk bar %1 has no %2 button.").arg(index).arg(ActionName(action)));
        if (!bar.isVisible())
            throw VelmorException(QStringLiteral("Hunk bar %1 is not in view; scroll to it first.").arg(index));
        // With no position given, QTest clicks the middle of the button.
        QTest::mouseClick(button, Qt::LeftButton);
    });
    // Asks the view for staging directly, without going through a hunk bar, and prints whether the
    // request was raised.
    session.AddWord(QStringLiteral("request"), [viewOf](ScriptSession&, const QString& rest) {
        const bool raised = viewOf().RequestStaging(ParseAction(rest.trimmed()));
        PrintLine(QStringLiteral("RequestStaging ") + (raised ? QStringLiteral("true") : QStringLiteral("false")));
    });
}

} // namespace

QString DiffSideName(DiffSide side)
{
    return side == DiffSide::Left ? QStringLiteral("left") : QStringLiteral("right");
}

// Every helper takes viewOf by reference and copies it into its words, so the parameter may end
// with this call.
void AddDiffControlWords(ScriptSession& session, DiffViewOf viewOf)
{
    AddDiffReadingWords(session, viewOf);
    AddDiffNavigationWords(session, viewOf);
    AddDiffHunkWords(session, viewOf);
}

} // namespace velmor::probe
