// The probe's `markdown`, a Markdown view's document read back block by block, and
// `ui --markdown`, the view in a window driven by a script.
#include "ProbeArgs.h"
#include "ProbeLooks.h"
#include "ProbeRegistry.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "Foundation/VelmorException.h"
#include "gui/MarkdownDocumentText.h"
#include "settle/Settle.h"

#include <QCursor>
#include <QHash>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <nlohmann/json.hpp>

namespace velmor::probe {
namespace {

// What `markdown` and `ui --markdown` take besides the look.
struct MarkdownOptions
{
    // Mention value to shown name, one entry per `--resolver` pair.
    QHash<QString, QString> Names;
    // Text of the base file. Unset without the option, which differs from an empty file: that
    // gives an empty string.
    std::optional<QString> Base;
    // Pixels. Take() sets its own fallback of 600, so change both together.
    int Width = 600;

    // Both callers run this before they read the positional FILE, so that the options and their
    // values are already taken out of the arguments.
    static MarkdownOptions Take(ProbeArgs& args)
    {
        MarkdownOptions options;
        for (const QString& pair : args.Options(QStringLiteral("--resolver"))) {
            // The first equals sign splits the pair: "a=b=c" maps "a" to "b=c", and "a=" maps it
            // to an empty name. "=x" (index 0) and "x" (index -1) are refused.
            const qsizetype equals = pair.indexOf(u'=');
            if (equals <= 0)
                throw VelmorException(QStringLiteral("The resolver \"%1\" is not VALUE=NAME.").arg(pair));
            // A later pair with the same value replaces the earlier one.
            options.Names.insert(pair.left(equals), pair.mid(equals + 1));
        }
        if (const std::optional<QString> file = args.Option(QStringLiteral("--base-file")))
            options.Base = QString::fromUtf8(ReadFileBytes(*file));
        options.Width = NumberOption<int>(args, QStringLiteral("--width"), 600);
        return options;
    }

    // Both callers apply the options before SetMarkdown, so the resolver and base are in place
    // when the text arrives.
    void Apply(MarkdownView& view) const
    {
        if (!Names.isEmpty()) {
            // The lambda owns a copy of the names, because the view of `ui --markdown` lives on
            // after its maker's local options are gone. A value without an entry answers nullopt.
            view.SetMentionResolver([names = Names](const QString& value) -> std::optional<QString> {
                const auto found = names.constFind(value);
                return found == names.constEnd() ? std::nullopt : std::optional<QString>(*found);
            });
        }
        view.SetSuggestionBase(Base);
    }
};

// Without a file the text comes from standard input. Only the `markdown` command may leave the
// file out: under `ui` standard input carries the script, so that root requires FILE.
QString MarkdownOf(const std::optional<QString>& file)
{
    return QString::fromUtf8(file ? ReadFileBytes(*file) : ReadStandardInput());
}

void PrintDocument(const MarkdownView& view, int width)
{
    PrintLine(QStringLiteral("height %1").arg(view.heightForWidth(width)));
    for (const test::MarkdownBlockText& block : test::ReadMarkdownDocument(*view.document()))
        PrintLine(QString::fromStdString(test::ToJson(block).dump()));
}

const ProbeRegistration markdown(
    "markdown",
    "markdown [--resolver VALUE=NAME]... [--base-file FILE] [--width PX] [--look windows|mac|kde] [--theme light|dark] [FILE]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const MarkdownOptions options = MarkdownOptions::Take(args);
        const PlatformStyle look = ParseLook(args.Option(QStringLiteral("--look")).value_or(QStringLiteral("windows")));
        const ThemePreference theme = ParseTheme(args.Option(QStringLiteral("--theme")).value_or(QStringLiteral("light")));
        const QStringList rest = args.Rest();
        // One file at most: the second leftover is the one named in the error.
        if (rest.size() > 1)
            throw VelmorException(QStringLiteral("The argument %1 is not understood.").arg(rest[1]));
        const QString text = MarkdownOf(rest.isEmpty() ? std::nullopt : std::optional<QString>(rest.first()));

        // Declared before the view, which takes its registry, so that it is destroyed after the
        // view.
        AppTheme appTheme(PlatformTheme::Resolve(look, std::nullopt));
        appTheme.SetPreference(theme);
        MarkdownView view(appTheme.Registry());
        options.Apply(view);
        view.SetMarkdown(text);
        // The view is never shown here, so no window lays it out: it gets the asked width and the
        // height that belongs to it before the document is read.
        view.resize(options.Width, view.heightForWidth(options.Width));
        PrintDocument(view, options.Width);
        co_return 0;
    },
    ProbeApplication::Widgets);

// The text in JSON ("\"word\"") and the first place in the view where it stands.
QTextCursor FindText(const MarkdownView& view, const QString& json)
{
    // The last argument turns exceptions off: broken JSON gives a discarded value, which is no
    // string, so `word` without quotes and the number 12 end in the same error.
    const nlohmann::json parsed = nlohmann::json::parse(json.toStdString(), nullptr, false);
    if (!parsed.is_string())
        throw VelmorException(QStringLiteral("Write the text as a JSON string."));
    const QString wanted = QString::fromStdString(parsed.get<std::string>());
    // The search starts at the top and ignores case, so "Word" also finds an earlier "word". It
    // goes block by block and cannot match across a paragraph break; an empty string finds
    // nothing.
    const QTextCursor found = view.document()->find(wanted);
    if (found.isNull())
        throw VelmorException(QStringLiteral("The text \"%1\" is not shown.").arg(wanted));
    return found;
}

// The middle of the caret rectangle at a document position, in viewport coordinates.
QPoint PointAt(const MarkdownView& view, int position)
{
    // A cursor of its own, so that measuring leaves the view's caret and selection alone.
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    return view.cursorRect(cursor).center();
}

// The words capture the bare view pointer, so the view must outlive their use in the session.
void AddMarkdownWords(ScriptSession& session, MarkdownView* view)
{
    QWidget* viewport = view->viewport();
    // Qt drops a move without a pressed button when the widget has no mouse tracking, and
    // `hover-text` sends just such a move.
    viewport->setMouseTracking(true);
    session.AddWord(QStringLiteral("click-text"), [view, viewport](ScriptSession&, const QString& rest) {
        const QTextCursor found = FindText(*view, rest);
        const QPoint start = PointAt(*view, found.selectionStart());
        const QPoint end = PointAt(*view, found.selectionEnd());
        // Halfway between both ends at the height of the first: x 40 and 100 give a click at 70.
        // This expects the text to stand on one line.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint((start.x() + end.x()) / 2, start.y()));
    });
    session.AddWord(QStringLiteral("drag-text"), [view, viewport](ScriptSession&, const QString& rest) {
        const QTextCursor found = FindText(*view, rest);
        const QPoint start = PointAt(*view, found.selectionStart());
        const QPoint end = PointAt(*view, found.selectionEnd());
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // The move changes no button but reports the left one as held; a text view extends its
        // selection only while that is so.
        QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    });
    session.AddWord(QStringLiteral("hover-text"), [view, viewport](ScriptSession&, const QString& rest) {
        const QTextCursor found = FindText(*view, rest);
        const QPoint start = PointAt(*view, found.selectionStart());
        const QPoint end = PointAt(*view, found.selectionEnd());
        const QPoint middle((start.x() + end.x()) / 2, start.y());
        QMouseEvent move(QEvent::MouseMove, middle, viewport->mapToGlobal(middle), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // sendEvent returns after the move is handled, so this reads the resulting cursor. Every
        // shape but the pointing hand prints as arrow, the text beam included.
        PrintLine(viewport->cursor().shape() == Qt::PointingHandCursor ? QStringLiteral("cursor pointing") : QStringLiteral("cursor arrow"));
    });
    session.AddWord(QStringLiteral("selected"), [view](ScriptSession&, const QString&) {
        // Qt separates the paragraphs of a selection with U+2029, which becomes a plain line break
        // here. The JSON form then keeps the output on one line.
        const QString text = view->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
        PrintLine(QStringLiteral("selected %1").arg(QString::fromStdString(nlohmann::json(text.toStdString()).dump())));
    });
    session.AddWord(QStringLiteral("markdown"), [view](ScriptSession&, const QString& rest) {
        // A JSON string lets one script line carry Markdown of several lines, as in "# A\n\nB".
        const nlohmann::json parsed = nlohmann::json::parse(rest.toStdString(), nullptr, false);
        if (!parsed.is_string())
            throw VelmorException(QStringLiteral("Write the Markdown as a JSON string."));
        view->SetMarkdown(QString::fromStdString(parsed.get<std::string>()));
    });
}

const ScriptRootRegistration markdownView(ScriptRootKind::View, "--markdown", [](ProbeArgs& args, TimeProvider*, QObject*, ScriptSession& session) {
    const MarkdownOptions options = MarkdownOptions::Take(args);
    const QString text = MarkdownOf(args.Required(QStringLiteral("FILE")));
    // `ui` makes and starts its ScriptTheme before it makes the root, so there is a theme to ask
    // for.
    AppTheme* theme = ScriptTheme::Require();
    auto* view = new MarkdownView(theme->Registry());
    view->setObjectName(QStringLiteral("MarkdownView"));
    options.Apply(*view);
    view->SetMarkdown(text);
    // A launched link becomes an output line for the script to check.
    view->SetLinkLauncher([](const QUrl& url) { PrintLine(QStringLiteral("open ") + url.toString()); });
    AddMarkdownWords(session, view);
    // There is no view model: the view itself is the root of the session's paths.
    return ScriptRoot{view, view};
});

} // namespace
} // namespace velmor::probe
