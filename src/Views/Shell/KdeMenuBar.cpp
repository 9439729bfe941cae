/*
 * Builds the whole menu tree once, in the constructor; later changes reach it only through
 * bindings. These are made on the menu bar itself, so they resolve their paths against its data
 * context and follow a new active document without rebuilding a menu. Headers are written with "_"
 * marks and pass through one conversion into Qt's "&" form, which the static readers undo to
 * recover what is shown. Items made with an empty path carry no command: they are kept in members
 * so that the owner of the bar can connect to them.
 */
#include "Views/Shell/KdeMenuBar.h"

#include "App/Commands/CommandCatalog.h"
#include "App/Controls/Binding/Bindings.h"
#include "Review/ReviewVote.h"

#include <QMenu>
#include <QPointer>

#include <utility>

namespace velmor {

namespace {

// Wraps the enum with its own type rather than as a number, so the receiver of the command
// parameter can read a ReviewVote back from the variant.
QVariant VoteParameter(ReviewVote vote)
{
    return QVariant::fromValue(vote);
}

} // namespace

KdeMenuBar::KdeMenuBar(QWidget* parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("KdeMenuBar"));
    // Drawn in the window in every desktop, never handed to a global menu.
    setNativeMenuBar(false);
    // addMenu appends, so the order of these calls is the order of the menus in the bar.
    BuildFileMenu();
    BuildViewMenu();
    BuildGoMenu();
    BuildReviewMenu();
    BuildSettingsAndHelpMenus();
}

// Works in one pass: "Previous F_ile" gives "Previous F&ile", "Q&A" gives "Q&&A". An underscore at
// the very end has nothing to mark and is kept as it is.
QString KdeMenuBar::AccessText(const QString& header)
{
    QString text;
    text.reserve(header.size() + 2);
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QChar c = header[i];
        if (c == u'&') {
            text += QStringLiteral("&&");
        } else if (c == u'_' && i + 1 < header.size()) {
            // "__" is a literal underscore; "_x" makes x the access key.
            text += header[i + 1] == u'_' ? QChar(u'_') : QChar(u'&');
            // The second underscore of a pair is consumed here, so "a__b" gives "a_b". After a
            // single underscore the marked letter is left for the next round, which copies it.
            if (header[i + 1] == u'_')
                ++i;
        } else {
            text += c;
        }
    }
    return text;
}

QString KdeMenuBar::ShownText(const QString& text)
{
    const QString label = text.section(u'\t', 0, 0);
    QString shown;
    shown.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        // Skipping the mark and then copying what follows handles both cases: "&File" gives
        // "File", and "Q&&A" gives "Q&A". A lone "&" at the end is copied.
        if (label[i] == u'&' && i + 1 < label.size())
            ++i;
        shown += label[i];
    }
    return shown;
}

QString KdeMenuBar::GestureText(const QString& text)
{
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? QString() : text.mid(tab + 1);
}

QMenu* KdeMenuBar::AddMenu(const QString& header)
{
    QMenu* menu = addMenu(AccessText(header));
    // The object name comes from the shown text, so "_File" names its menu "FileMenu"; changing a
    // header changes the name that style rules or lookups would use.
    menu->setObjectName(ShownText(AccessText(header)) + QStringLiteral("Menu"));
    return menu;
}

QAction* KdeMenuBar::AddItem(QMenu* menu, const QString& header, const QString& path, QVariant parameter, std::optional<AppCommandId> gesture)
{
    QString text = AccessText(header);
    // Only the catalog's first gesture is shown, and a command without gestures gets no tab at
    // all. QMenu draws what follows the tab in its shortcut column without registering a key.
    if (gesture) {
        const AppShortcut shortcut = CommandCatalog::Get(PlatformStyle::Kde, *gesture);
        if (!shortcut.Gestures.empty())
            text += u'\t' + CommandCatalog::Format(shortcut.Gestures.front(), PlatformStyle::Kde);
    }
    QAction* item = menu->addAction(text);
    // An empty path leaves the item without a command, so triggering it does nothing until someone
    // connects to its signal.
    if (!path.isEmpty())
        BindCommand(this, item, path, std::move(parameter));
    return item;
}

void KdeMenuBar::ShowWhile(QAction* item, const QString& path)
{
    // The QPointer turns null when the item is deleted, so a later change of the value is ignored.
    // The last argument, true, is the value used when the path cannot be read.
    Bind(this, path, [item = QPointer(item)](const QVariant& value) {
        if (item)
            item->setVisible(value.toBool());
    }, true);
}

void KdeMenuBar::BuildFileMenu()
{
    QMenu* file = AddMenu(QStringLiteral("_File"));
    AddItem(file, QStringLiteral("_New Tab"), QStringLiteral("NewTabCommand"), QVariant(), AppCommandId::NewTab);
    AddItem(file, QStringLiteral("Reopen _Closed Tab"), QStringLiteral("ReopenClosedTabCommand"), QVariant(), AppCommandId::ReopenClosedTab);
    file->addSeparator();
    AddItem(file, QStringLiteral("_Refresh"), QStringLiteral("ActiveDocument.RefreshCommand"));
}

void KdeMenuBar::BuildViewMenu()
{
    QMenu* view = AddMenu(QStringLiteral("_View"));
    AddItem(view, QStringLiteral("_Side by Side or Inline"), QStringLiteral("ActiveDocument.ToggleLayoutCommand"));
    AddItem(view, QStringLiteral("_Ignore Whitespace"), QStringLiteral("ActiveDocument.ToggleWhitespaceCommand"));
    // No path here, as folding is a flag that gets flipped rather than a command; the item is
    // handed out through CollapseUnchangedItem.
    m_collapseUnchanged = AddItem(view, QStringLiteral("_Collapse Unchanged Regions"), QString());
}

void KdeMenuBar::BuildGoMenu()
{
    QMenu* go = AddMenu(QStringLiteral("_Go"));
    AddItem(go, QStringLiteral("_Inbox"), QStringLiteral("ShowInboxCommand"));
    AddItem(go, QStringLiteral("_Diff"), QStringLiteral("ShowDocumentCommand"));
    go->addSeparator();
    m_nextChange = AddItem(go, QStringLiteral("_Next Change"), QString());
    m_previousChange = AddItem(go, QStringLiteral("_Previous Change"), QString());
    go->addSeparator();
    AddItem(go, QStringLiteral("Next _File"), QStringLiteral("ActiveDocument.NextFileCommand"));
    AddItem(go, QStringLiteral("Previous F_ile"), QStringLiteral("ActiveDocument.PreviousFileCommand"));
}

void KdeMenuBar::BuildReviewMenu()
{
    m_review = AddMenu(QStringLiteral("_Review"));
    // Disabling the menu's own action greys its title in the bar, so the menu cannot be opened.
    // The fallback is false, so it is also disabled when there is no active document.
    Bind(this, QStringLiteral("ActiveDocument.IsPullRequest"), [menu = QPointer(m_review)](const QVariant& value) {
        if (menu)
            menu->menuAction()->setEnabled(value.toBool());
    }, false);
    AddItem(m_review, QStringLiteral("Mark File _Viewed"), QStringLiteral("ActiveDocument.ToggleViewedCommand"));
    m_review->addSeparator();
    // All four votes run this one command and differ only in the parameter.
    const QString vote = QStringLiteral("ActiveDocument.PullRequest.VoteCommand");
    AddItem(m_review, QStringLiteral("_Approve"), vote, VoteParameter(ReviewVote::Approved));
    QAction* withSuggestions = AddItem(m_review, QStringLiteral("Approve with _Suggestions"), vote, VoteParameter(ReviewVote::ApprovedWithSuggestions));
    ShowWhile(withSuggestions, QStringLiteral("ActiveDocument.PullRequest.CanApproveWithSuggestions"));
    // The service names the third vote: "Request changes" on one, "Wait for author" on another.
    QAction* waitForAuthor = AddItem(m_review, QStringLiteral("_Wait for Author"), vote, VoteParameter(ReviewVote::WaitingForAuthor));
    Bind(this, QStringLiteral("ActiveDocument.PullRequest.WaitForAuthorText"), [item = QPointer(waitForAuthor)](const QVariant& value) {
        // The model's text is converted like a header, so it may mark an access key with "_".
        // setText replaces the whole text, which loses nothing here because this item was made
        // without a gesture.
        if (item)
            item->setText(AccessText(value.toString()));
    }, QStringLiteral("_Wait for Author"));
    ShowWhile(waitForAuthor, QStringLiteral("ActiveDocument.PullRequest.CanWaitForAuthor"));
    QAction* reject = AddItem(m_review, QStringLiteral("_Reject"), vote, VoteParameter(ReviewVote::Rejected));
    ShowWhile(reject, QStringLiteral("ActiveDocument.PullRequest.CanReject"));
}

void KdeMenuBar::BuildSettingsAndHelpMenus()
{
    QMenu* settings = AddMenu(QStringLiteral("_Settings"));
    AddItem(settings, QStringLiteral("_Configure Velmor…"), QStringLiteral("OpenSettingsCommand"), QVariant(), AppCommandId::OpenSettings)
        ->setObjectName(QStringLiteral("ConfigureMenuItem"));
    QMenu* help = AddMenu(QStringLiteral("_Help"));
    AddItem(help, QStringLiteral("Check for _Updates…"), QStringLiteral("CheckForUpdatesCommand"))->setObjectName(QStringLiteral("CheckForUpdatesMenuItem"));
    help->addSeparator();
    AddItem(help, QStringLiteral("_About Velmor"), QStringLiteral("OpenAboutCommand"))->setObjectName(QStringLiteral("AboutMenuItem"));
}

} // namespace velmor
