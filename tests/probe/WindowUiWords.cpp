/*
 * Drives a real main window from a script: it creates and shows the window, registers the words
 * that read or operate it, and reports its exit code after closing. MakeMainWindow fixes the look
 * first, lets the opening settle, then lays the script's theme over it and adds the words. The
 * words hold the window pointer and find the menu bar or diff control anew at each use, so they
 * need the window alive while the session runs. Words that start work settle the session before
 * the next line, and results are printed as one line each. WindowExitCode must be called before
 * the window closes, since it learns the code from the Closed signal.
 */
#include "WindowUiWords.h"

#include "DiffViewProbe.h"
#include "ItemViewWords.h"
#include "ProbeArgs.h"
#include "ProbeTheme.h"
#include "ScriptSession.h"

#include "App/Controls/Diff/DiffView.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/EnumNames.h"
#include "Foundation/Json.h"
#include "Foundation/ServiceProvider.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/VelmorException.h"
#include "Views/MainWindow.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Shell/IShellView.h"
#include "Views/Shell/KdeMenuBar.h"

#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace velmor::probe {

namespace {

QString Bool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Quoted and escaped as a JSON string, so that a text with spaces, quotes or line breaks stays one
// readable value on its line.
QString JsonText(const QString& text)
{
    return QString::fromStdString(Json(text.toStdString()).dump());
}

DiffView& DiffOf(MainWindow& window)
{
    return *window.Shell()->DiffAreaPart()->DiffView();
}

// Looked up by object name among the window's children. A look without this bar ends in the
// exception, so callers always get a valid reference.
KdeMenuBar& MenuBarOf(MainWindow& window)
{
    auto* bar = window.findChild<KdeMenuBar*>(QStringLiteral("KdeMenuBar"));
    if (!bar)
        throw VelmorException(QStringLiteral("The window has no menu bar in its look."));
    return *bar;
}

// A line per menu, then one per item or separator, as the user reads them.
void PrintMenus(KdeMenuBar& bar)
{
    // Each action directly on the bar must own a menu, since its items are read through menu()
    // without a test.
    for (const QAction* top : bar.actions()) {
        const QString menu = KdeMenuBar::ShownText(top->text());
        PrintLine(QString::fromStdString(Json{{"menu", menu.toStdString()}, {"enabled", top->isEnabled()}}.dump()));
        for (const QAction* item : top->menu()->actions()) {
            // A separator has no text or shortcut worth printing, so it gets a shorter object of
            // its own that still shows its position.
            if (item->isSeparator()) {
                PrintLine(QString::fromStdString(Json{{"menu", menu.toStdString()}, {"separator", true}}.dump()));
                continue;
            }
            const QString gesture = KdeMenuBar::GestureText(item->text());
            // An item without a shortcut prints null, not an empty string. Disabled and hidden
            // items are listed too, with their state.
            PrintLine(QString::fromStdString(Json{{"menu", menu.toStdString()},
                                                  {"text", KdeMenuBar::ShownText(item->text()).toStdString()},
                                                  {"shortcut", gesture.isEmpty() ? Json() : Json(gesture.toStdString())},
                                                  {"enabled", item->isEnabled()},
                                                  {"visible", item->isVisible()}}
                                                 .dump()));
        }
    }
}

// Clicks the item ITEM of the menu MENU (their texts as `menus` prints them).
void TriggerMenuItem(KdeMenuBar& bar, const QString& path)
{
    // The first slash divides the path, so an item's text may contain slashes but a menu's may
    // not: "File/A/B" means item "A/B" of menu "File". Without a slash, left(-1) gives the whole
    // path and the item text stays empty.
    const qsizetype slash = path.indexOf(u'/');
    const QString menuText = path.left(slash);
    const QString itemText = slash < 0 ? QString() : path.mid(slash + 1);
    for (const QAction* top : bar.actions()) {
        if (KdeMenuBar::ShownText(top->text()) != menuText)
            continue;
        for (QAction* item : top->menu()->actions()) {
            if (item->isSeparator() || KdeMenuBar::ShownText(item->text()) != itemText)
                continue;
            // The menu's own state is tested as well, because trigger() knows nothing of the menu
            // the item was reached through. A click the user could not make throws, so the script
            // does not go on as if it had happened.
            if (!top->isEnabled() || !item->isEnabled() || !item->isVisible())
                throw VelmorException(QStringLiteral("The menu item %1 cannot be clicked now.").arg(path));
            item->trigger();
            // The first match ends the search; a later item with the same text is not reached.
            return;
        }
    }
    throw VelmorException(QStringLiteral("There is no menu item %1.").arg(path));
}

// The words keep the window pointer and a reference to the model, so both must outlive the
// session's use of them.
void AddWindowWords(MainWindow* window, MainWindowViewModel& model, ScriptSession& session)
{
    session.AddWord(QStringLiteral("menus"), [window](ScriptSession&, const QString&) { PrintMenus(MenuBarOf(*window)); });
    session.AddWord(QStringLiteral("trigger"), [window](ScriptSession& s, const QString& rest) {
        TriggerMenuItem(MenuBarOf(*window), rest.trimmed());
        s.Settle();
    });
    session.AddWord(QStringLiteral("window"), [window](ScriptSession&, const QString&) {
        const QRect geometry = window->geometry();
        PrintLine(QStringLiteral("window x=%1 y=%2 w=%3 h=%4 maximized=%5 look=%6 frameless=%7 title=%8")
                      .arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height())
                      .arg(Bool(window->isMaximized()), EnumName(window->PlatformStyle()), Bool(window->IsFrameless()),
                           JsonText(window->windowTitle())));
    });
    session.AddWord(QStringLiteral("resource"), [](ScriptSession&, const QString& rest) {
        const ResourceRegistry& registry = AppTheme::Current()->Registry();
        const QStringList keys = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (keys.isEmpty())
            throw VelmorException(QStringLiteral("resource needs a key."));
        for (const QString& key : keys) {
            const ResourceRegistry::Found found = registry.Find(key);
            // An unknown key prints "none" and the remaining keys are still looked up.
            PrintLine(key + u' ' + (found.Value ? ResourceValueText(registry, key, *found.Value) : QStringLiteral("none")));
        }
    });
    session.AddWord(QStringLiteral("offset"), [window](ScriptSession&, const QString& rest) {
        // Without an argument the word only reads the offset. With one it sets the offset first
        // and then reads it back, so the printed line shows what the control holds, not what was
        // asked.
        if (!rest.trimmed().isEmpty()) {
            // The anchors demand the whole text: "-5,120" gives -5 and 120, while "5, 120" is
            // refused for its space.
            static const QRegularExpression pair(QStringLiteral("^(-?\\d+),(-?\\d+)$"));
            const QRegularExpressionMatch match = pair.match(rest.trimmed());
            if (!match.hasMatch())
                throw VelmorException(QStringLiteral("offset takes X,Y in whole pixels, not %1.").arg(rest.trimmed()));
            DiffOf(*window).SetScrollOffset(QPoint(match.captured(1).toInt(), match.captured(2).toInt()));
        }
        const QPoint offset = DiffOf(*window).ScrollOffset();
        PrintLine(QStringLiteral("offset %1,%2").arg(offset.x()).arg(offset.y()));
    });
    session.AddWord(QStringLiteral("places"), [window, &model](ScriptSession&, const QString&) {
        const std::vector<DocumentViewModel*> documents = model.DocumentList();
        for (size_t index = 0; index < documents.size(); ++index) {
            // A document without a remembered place prints nothing but still uses up its index. If
            // only tabs 0 and 2 have places, the lines are numbered 0 and 2.
            if (const std::optional<MainWindow::ScrollPlace> place = window->PlaceOf(documents[index]))
                PrintLine(QStringLiteral("place %1 %2 %3,%4").arg(index).arg(place->Path).arg(place->Offset.x()).arg(place->Offset.y()));
        }
    });
}

} // namespace

MainWindow* MakeMainWindow(ServiceProvider& services, MainWindowViewModel& model, ScriptSession& session)
{
    // The same look goes to the script's theme and to the window, so the two cannot disagree.
    const PlatformStyle look = services.Get<PlatformTheme>()->Platform();
    ScriptTheme::PreferLook(look);
    if (!ScriptTheme::Require())
        throw VelmorException(QStringLiteral("The window needs a ui script."));
    // release() gives up the smart pointer's ownership, so the window is passed on as a raw
    // pointer and nothing here deletes it.
    MainWindow* window = MainWindow::Create(model, services.Get<TimeProvider>().get(), look).release();
    // Shown now, so that the opening runs (and the model loads) before the first line.
    window->resize(MainWindow::DefaultSize);
    window->show();
    // Showing is asynchronous; this runs the event loop until the window is exposed or the wait
    // times out.
    if (!QTest::qWaitForWindowExposed(window))
        throw VelmorException(QStringLiteral("The window could not be shown."));
    session.Settle();
    // The window applied the settings' theme when it opened; the script's "--theme" wins.
    if (const std::optional<ThemePreference> theme = ScriptTheme::AskedPreference()) {
        // Set only after the first Settle, as an opening still under way could put the settings'
        // theme back over it. The second Settle lets the change finish before any word runs.
        AppTheme::Current()->SetPreference(*theme);
        session.Settle();
    }
    AddWindowWords(window, model, session);
    AddItemViewWords(session, window);
    // Passes a lookup instead of a reference, so the control is found when a word runs, not now.
    AddDiffControlWords(session, [window]() -> DiffView& { return DiffOf(*window); });
    // A new comment on lines A to B of a side of the shown diff, or on its file: the
    // composer card the comment command opens.
    session.AddWord(QStringLiteral("comment"), [window](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 3)
            throw VelmorException(QStringLiteral("Write comment left|right A B."));
        const DiffSide side = ParseRight(words[0], QStringLiteral("side")) ? DiffSide::Right : DiffSide::Left;
        const bool started = DiffOf(*window).StartComment(side, ParseNumber(words[1], QStringLiteral("A")), ParseNumber(words[2], QStringLiteral("B")));
        PrintLine(QStringLiteral("StartComment ") + Bool(started));
    });
    session.AddWord(QStringLiteral("file-comment"), [window](ScriptSession&, const QString&) {
        PrintLine(QStringLiteral("StartFileComment ") + Bool(DiffOf(*window).StartFileComment()));
    });
    return window;
}

std::function<int()> WindowExitCode(MainWindow* window, ScriptSession& session)
{
    // Shared because both lambdas outlive this call: one writes the code when the window closes,
    // the other reads it later.
    auto exitCode = std::make_shared<std::optional<int>>();
    QObject::connect(window, &MainWindow::Closed, [exitCode](int code) { *exitCode = code; });
    return [exitCode, &session] {
        // Settling comes before the read, so that closing work still pending can finish first. A
        // window that never reported a code gives 0. The session is held by reference and must
        // still exist when this runs.
        session.Settle();
        return exitCode->value_or(0);
    };
}

} // namespace velmor::probe
