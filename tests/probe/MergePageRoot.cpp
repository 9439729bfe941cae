// `ui --merge`: the merge page over a loaded merge view model, with words that read and
// press the merge control's panes.
#include "MergeScriptWords.h"
#include "ProbeArgs.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Merge/MergePane.h"
#include "App/Controls/Merge/MergeView.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Merging/MergeViewModel.h"
#include "App/Platform/AppTheme.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"
#include "Views/Parts/MergeAreaView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace velmor::probe {
namespace {

// Lets a script read the merge control and work it through its own widgets, with real mouse
// events. Most words find a pane by its column name, and those that click scroll the wanted row
// into view first, since a click needs a point inside the viewport. Pending rebuilds are flushed
// before the panes are read. The words hold a reference to the page's control, so the page must
// outlive their use. Bad input ends here in an exception, and as this function does not return,
// its callers need no value after it.
[[noreturn]] void FailPage(const QString& sentence)
{
    throw VelmorException(sentence);
}

// The `panes` and `buttons` words print these names and PaneOf looks them up, so a script can feed
// back what it has read.
QString ColumnText(MergeColumn column)
{
    return EnumName(column);
}

MergePane& PaneOf(MergeView& view, const QString& name)
{
    // A rebuild may still be waiting from the script's previous step; flushed here, it shows in
    // the panes searched below.
    view.FlushRebuild();
    for (MergePane* pane : view.Panes()) {
        // Case is ignored in the column name.
        if (ColumnText(pane->Column()).compare(name, Qt::CaseInsensitive) == 0)
            return *pane;
    }
    FailPage(QStringLiteral("No pane shows the column '%1'.").arg(name));
}

int Number(const QString& text, const char* what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Also refuses numbers that do not fit an int. Negative ones pass; range checks are the
    // caller's.
    if (!ok)
        FailPage(QStringLiteral("'%1' is not a %2.").arg(text, QString::fromLatin1(what)));
    return value;
}

// Scrolls the row into view (all panes follow) and gives its centre in the viewport.
QPoint RowCentre(MergeView& view, MergePane& pane, int row)
{
    // Rows count from 0, so a pane of 5 rows takes 0 to 4.
    if (row < 0 || row >= pane.RowCount())
        FailPage(QStringLiteral("The pane has no row %1; it has %2.").arg(row).arg(pane.RowCount()));
    RowTextArea& editor = pane.Editor();
    const int top = editor.VisualTop(row);
    const int offset = editor.ScrollOffset().y();
    // Scrolls only when the row is not wholly visible. With a top of 500, a line height of 20, an
    // offset of 300 and a viewport 200 high, 520 lies beyond 500, so the row is moved to the top.
    if (top < offset || top + editor.LineHeight() > offset + editor.viewport()->height())
        view.SetScrollOffset(QPoint(editor.ScrollOffset().x(), top));
    // The offset is read again, because the scroll above may have changed it and may stop short
    // near the end. If it stops at 450, the row with top 500 and line height 20 has its centre at
    // y 60.
    return {editor.viewport()->width() / 2, editor.VisualTop(row) - editor.ScrollOffset().y() + editor.LineHeight() / 2};
}

// Prints the keys that pass the page unhandled and reach the window.
class UnhandledKeys final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt passes a key press that the focused widget ignores on to its parent, so a press from
        // inside the page arrives here only when the widgets below left it.
        if (event->type() == QEvent::KeyPress && watched == parent()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Ctrl+S starts with a press of Ctrl alone, which would print a line of its own
            // without this test. PortableText keeps the names the same on all platforms.
            if (!IsModifier(key->key()))
                PrintLine(QStringLiteral("unhandled ") + QKeySequence(key->keyCombination()).toString(QKeySequence::PortableText));
        }
        // The filter only watches: the event goes on its usual way.
        return false;
    }

private:
    static bool IsModifier(int key)
    {
        return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta;
    }
};

void AddPageWords(ScriptSession& session, MergeAreaView* page)
{
    MergeView& view = page->Control();
    session.AddWord(QStringLiteral("panes"), [&view](ScriptSession&, const QString&) {
        // This word does not go through PaneOf, so it flushes for itself.
        view.FlushRebuild();
        for (MergePane* pane : view.Panes()) {
            RowTextArea& editor = pane->Editor();
            // Relative to the editor, not to the window.
            const QRect viewport = editor.viewport()->geometry();
            PrintLine(QStringLiteral("pane %1 top=%2 x=%3 rows=%4 line-height=%5 viewport=%6,%7,%8,%9")
                          .arg(ColumnText(pane->Column()))
                          .arg(editor.FirstVisibleRow())
                          .arg(editor.ScrollOffset().x())
                          .arg(pane->RowCount())
                          .arg(editor.LineHeight())
                          .arg(viewport.x())
                          .arg(viewport.y())
                          .arg(viewport.width())
                          .arg(viewport.height()));
        }
    });
    session.AddWord(QStringLiteral("buttons"), [&view](ScriptSession&, const QString&) {
        view.FlushRebuild();
        for (MergePane* pane : view.Panes()) {
            for (QWidget* buttons : pane->ButtonRows()) {
                QJsonArray texts;
                // Only direct children, in the order they were added, which need not be their
                // order on screen. Widgets that are neither label nor button are left out.
                for (QWidget* child : buttons->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (auto* label = qobject_cast<QLabel*>(child))
                        texts.append(label->text());
                    else if (auto* button = qobject_cast<QPushButton*>(child))
                        texts.append(button->text());
                }
                const QJsonObject line{{QStringLiteral("pane"), ColumnText(pane->Column())},
                                       {QStringLiteral("chunk"), buttons->property("chunk").toInt()},
                                       {QStringLiteral("texts"), texts},
                                       {QStringLiteral("y"), buttons->y()}};
                // `y` is measured within the parent of the button row, so it moves with the layout
                // and is no window coordinate.
                PrintLine(QStringLiteral("buttons ") + QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));
            }
        }
    });
    session.AddWord(QStringLiteral("pane-text"), [&view](ScriptSession&, const QString& rest) {
        MergePane& pane = PaneOf(view, rest.trimmed());
        QStringList rows;
        for (int row = 0; row < pane.RowCount(); ++row)
            rows.append(pane.Text(row));
        // A QJsonDocument holds an array or an object but no bare string, so the text is wrapped
        // in an array and the brackets are cut off: the 5 bytes ["a"] become the 3 bytes "a".
        const QJsonArray wrapped{rows.join(QLatin1Char('\n'))};
        const QByteArray json = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
        PrintLine(QString::fromUtf8(json.mid(1, json.size() - 2)));
    });
    session.AddWord(QStringLiteral("scroll-pane"), [&view](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 3)
            FailPage(QStringLiteral("scroll-pane needs a column, X and Y."));
        // X comes first, then Y, both in pixels and not in rows.
        PaneOf(view, words[0]).SetScrollOffset(QPoint(Number(words[1], "pixel offset"), Number(words[2], "pixel offset")));
    });
    session.AddWord(QStringLiteral("click-fold"), [&view](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2)
            FailPage(QStringLiteral("click-fold needs a column and a row."));
        MergePane& pane = PaneOf(view, words[0]);
        // The point holds only for the scroll position RowCentre leaves, so the click follows at
        // once. Whether the row is a fold is not checked.
        const QPoint at = RowCentre(view, pane, Number(words[1], "row"));
        QTest::mouseClick(pane.Editor().viewport(), Qt::LeftButton, {}, at);
    });
    session.AddWord(QStringLiteral("click-action"), [&view](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Three words at least, as a label may have several: all from the third on are joined with
        // single spaces and must match the button's text exactly, case included.
        if (words.size() < 3)
            FailPage(QStringLiteral("click-action needs a column, a chunk and a label."));
        MergePane& pane = PaneOf(view, words[0]);
        const int chunk = Number(words[1], "chunk index");
        const QString label = words.mid(2).join(QLatin1Char(' '));
        // Button rows are made as their conflicts come into view.
        if (!pane.Model() || !pane.Model()->ConflictRows().contains(chunk))
            FailPage(QStringLiteral("Chunk %1 is not a conflict.").arg(chunk));
        // Called for its scrolling alone; the point is not needed. Without it the button row of a
        // conflict out of view might not exist yet.
        RowCentre(view, pane, pane.Model()->ConflictRows().at(chunk));
        for (QWidget* buttons : pane.ButtonRows()) {
            if (buttons->property("chunk").toInt() != chunk)
                continue;
            for (auto* button : buttons->findChildren<QPushButton*>()) {
                if (button->text() == label) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    // Leaves both loops right after the click, which may change the very button
                    // rows they run over.
                    return;
                }
            }
            // The chunk's row was found but no button bears the label; the error after the loop
            // means that the pane has no row for the chunk at all.
            FailPage(QStringLiteral("The buttons of conflict %1 have no '%2'.").arg(chunk).arg(label));
        }
        FailPage(QStringLiteral("The %1 pane has no buttons for chunk %2.").arg(words[0]).arg(chunk));
    });
}

const ScriptRootRegistration mergePage(ScriptRootKind::View, "--merge", [](ProbeArgs& args, TimeProvider*, QObject* owner, ScriptSession& session) {
    MergeViewModel* model = LoadMergeRoot(args, owner, session, "ui --merge");
    auto* page = new MergeAreaView(ScriptTheme::Require()->Registry());
    // The page is the filter's parent, which both frees it and tells it which object to watch.
    page->installEventFilter(new UnhandledKeys(page));
    SetDataContext(page, model);
    AddPageWords(session, page);
    ScriptRoot root{model, page};
    // `ui` uses this size unless `--size` is given; without it the page would open at 800 × 600.
    root.DefaultSize = QSize(1200, 800);
    return root;
});

} // namespace
} // namespace velmor::probe
