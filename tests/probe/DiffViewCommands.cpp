// Probe commands of the diff control: `render diff` grabs a settled control as an image,
// and `ui --diff` drives one in a window line by line.
#include "DiffCardProbe.h"
#include "DiffGutterProbe.h"
#include "DiffStagingScript.h"
#include "DiffViewProbe.h"
#include "ProbeChanges.h"
#include "ProbeRegistry.h"
#include "ProbeTheme.h"
#include "RenderTargets.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Text/RowTextArea.h"
#include "App/Platform/AppTheme.h"
#include "Foundation/VelmorException.h"
#include "gui/HeldRuns.h"
#include "settle/Settle.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QTest>

namespace velmor::probe {
namespace {

// Turns the settling helper's false into an exception, so that no command goes on to measure or
// grab a control that is still changing.
void Settle()
{
    if (!test::Settle())
        throw VelmorException(QStringLiteral("The diff control did not settle within 30 seconds."));
}

// Sets only the options that `render diff` and `ui --diff` both put on the control. Size, top row
// and theme are used by `RenderDiff` itself, and moves are used when the diff is made.
void ApplyOptions(DiffView& view, const DiffViewOptions& options)
{
    view.SetLayout(options.Layout);
    view.SetCollapseUnchanged(options.Collapse);
    view.SetShowWhitespace(options.Whitespace);
}

QCoro::Task<int> RenderDiff(QStringList arguments)
{
    // Asked before the next line moves the list away.
    const bool fromRepository = arguments.contains(QStringLiteral("-C"));
    ProbeArgs args(std::move(arguments));
    const DiffViewOptions options = DiffViewOptions::Take(args);
    const std::optional<QString> out = args.Option(QStringLiteral("--out"));
    // Checked before any comparing, so a forgotten `--out` fails at once.
    if (!out)
        throw VelmorException(QStringLiteral("Give the image file with --out PNG."));
    ProbeDiff diff;
    if (fromRepository) {
        // Takes every remaining argument as the optional revision and the path, so this branch
        // needs no `RejectRest`.
        const RepositoryTarget target = RepositoryTarget::Take(args);
        diff = co_await DiffOfRepository(target.Folder, target.Source, target.Path, options.Moves);
    } else {
        const QString left = args.Required(QStringLiteral("LEFT"));
        const QString right = args.Required(QStringLiteral("RIGHT"));
        args.RejectRest();
        // RIGHT is passed twice: as the file to read and as the path the control shows.
        diff = DiffOfFiles(left, right, right, options.Moves);
    }

    // The look applied as `ui --diff` applies it: palette, style sheet and the registry the
    // control and its bars read.
    AppTheme theme(PlatformTheme::Resolve(options.Look, std::nullopt));
    // The theme is chosen before the control is built from the registry. `theme` is also declared
    // before `view`, so it is destroyed after it.
    theme.SetPreference(options.Theme);
    DiffView view(theme.Registry());
    view.resize(options.Size);
    ApplyOptions(view, options);
    ShowDiff(view, diff);
    view.show();
    // The rows have to be laid out before `ScrollToTop` can ask where a row lies. The second
    // `Settle` lets the scrolling finish before anything is measured.
    Settle();
    if (options.TopRow) {
        ScrollToTop(view, *options.TopRow);
        Settle();
    }
    // Model and diff can each be null, and then count as 0.
    PrintLine(QStringLiteral("rows %1").arg(view.Model() ? view.Model()->Rows().size() : 0));
    PrintLine(QStringLiteral("hunks %1").arg(diff.Diff ? diff.Diff->Hunks().size() : 0));
    // Without a pane there is no text font, so the control's own font is measured instead.
    const QFont font = view.Panes().empty() ? view.font() : view.Panes().front()->Editor().TextFont();
    // The width of "0" in the text font. With a fixed-width font it places a column: text-x=50 and
    // char-width 8 put column 3 at 50 + 3 * 8 = 74.
    PrintLine(QStringLiteral("char-width %1").arg(QString::number(QFontMetricsF(font).horizontalAdvance(QLatin1Char('0')))));
    // The view is the root, so the positions are in the coordinates of the control that is grabbed
    // below.
    for (DiffPane* pane : view.Panes())
        PrintLine(PaneLine(view, *pane, &view));
    PrintLine(PartLine(view.Minimap(), &view));
    PrintLine(PartLine(view.Ruler(), &view));
    // All lines are printed before the image is written, so they are already out if writing fails.
    if (!view.grab().save(*out, "PNG"))
        throw VelmorException(QStringLiteral("The image could not be written to %1.").arg(*out));
    co_return 0;
}

const RenderTargetRegistration renderDiff("diff", RenderDiff);

// A test card that asks for the rows its option gave, whatever its width.
class ProbeCard final : public InlineCard
{
public:
    ProbeCard(DiffInlineItemPtr item, int rows)
        : InlineCard(std::move(item), {})
        , m_fixedRows(rows)
    {
        // Reads the id through `Item()`, because the parameter `item` has been moved into the base
        // class.
        setObjectName(QStringLiteral("Card:") + Item()->Id);
        setAutoFillBackground(true);
    }

    // The exact and the estimated height are the same number, so measuring the card never shifts
    // the rows below it.
    int RowsAt(int, double) const override { return m_fixedRows; }
    int EstimateRows() const override { return m_fixedRows; }

private:
    int m_fixedRows;
};

// The script's diff control and what its lines need.
struct DiffScript
{
    DiffView* View = nullptr;
    DiffViewOptions Options;
    GutterOptions Gutter;
    test::HeldRuns HeldColouring;
    // Where `detach` took the control from.
    QPointer<QWidget> Home;
    // The `--card` options. `Load` makes an item of each, and `CardsFor` finds its row count here
    // by id.
    std::vector<ThreadRowRequest> Cards;
    // The cards made so far, by item id. The pointers turn null when a card is destroyed, which
    // tells `CardsFor` to make a new one.
    QHash<QString, QPointer<InlineCard>> Made;
    // The items of `--items` (or the `items` word); their cards are the control's own.
    DiffInlineItemListPtr Items;
    // Created once the control has its options; it handles the requests and, with `-C`, also loads
    // the diff.
    std::unique_ptr<DiffStagingScript> Staging;

    // Shows two files, then sets the inline items again for the new diff. Items from `--items` or
    // the `items` word win; otherwise each `--card` becomes a draft with the card's id, side and
    // line.
    void Load(const QString& left, const QString& right, const QString& path)
    {
        ShowDiff(*View, DiffOfFiles(left, right, path, Options.Moves));
        if (Items) {
            View->SetInlineItems(Items);
            return;
        }
        auto items = std::make_shared<DiffInlineItemList>();
        for (const ThreadRowRequest& card : Cards) {
            CommentDraft draft;
            draft.Id = card.Id;
            items->push_back(std::make_shared<DiffDraftItem>(card.Id, card.Side, card.Line, draft));
        }
        // Without cards this sets an empty list, so no item of an earlier load stays.
        View->SetInlineItems(items);
    }

    // Gives the cards for the items in the items' order. The result can be shorter than the list,
    // since composer items are skipped.
    std::vector<InlineCard*> CardsFor(const DiffInlineItemList& items)
    {
        std::vector<InlineCard*> cards;
        for (const DiffInlineItemPtr& item : items) {
            // The probe's comment host gives no composer, so a new comment has no card.
            if (dynamic_cast<const DiffComposerItem*>(item.get()))
                continue;
            // `operator[]` adds an empty entry for a new id, and the reference lets the assignment
            // below fill it. A known id gets its existing card back.
            QPointer<InlineCard>& card = Made[item->Id];
            if (!card) {
                // An item that came from no `--card` has no row count of its own and gets the
                // minimum.
                const auto request = std::find_if(Cards.begin(), Cards.end(), [&](const ThreadRowRequest& r) { return r.Id == item->Id; });
                card = new ProbeCard(item, request == Cards.end() ? InlineCard::MinRows : request->Rows);
            }
            cards.push_back(card);
        }
        return cards;
    }
};

// Highlighting without lines counts as 0, so `syntax` can be asked before any colouring has
// arrived.
int SyntaxLines(const SyntaxHighlighting& highlighting)
{
    return highlighting.Lines ? static_cast<int>(highlighting.Lines->size()) : 0;
}

// Adds `syntax`, `detach` and `attach`. The gate is put on the control first, so that `syntax
// hold` can hold back colouring runs and a script can look at the control before its colours
// arrive.
void AddColouringWords(ScriptSession& session, const std::shared_ptr<DiffScript>& script)
{
    DiffView& view = *script->View;
    view.SetColouringGate(script->HeldColouring.Gate());
    session.AddWord(QStringLiteral("syntax"), [script](ScriptSession&, const QString& rest) {
        DiffView& v = *script->View;
        if (rest == u"hold") {
            script->HeldColouring.Hold();
        } else if (rest == u"release") {
            // Release also waits until the control reports its runs ended, so the next line can
            // rely on the colouring being over.
            if (!script->HeldColouring.Release([&v] { return v.ColouringRunsEnded(); }))
                throw VelmorException(QStringLiteral("A held colouring run did not end within 30 seconds."));
        } else if (rest.isEmpty()) {
            // Prints the number of coloured lines, left then right, as in "syntax 12 14".
            PrintLine(QStringLiteral("syntax %1 %2").arg(SyntaxLines(v.LeftSyntax())).arg(SyntaxLines(v.RightSyntax())));
        } else {
            throw VelmorException(QStringLiteral("Write syntax, syntax hold or syntax release."));
        }
    });
    session.AddWord(QStringLiteral("detach"), [script](ScriptSession&, const QString&) {
        DiffView& v = *script->View;
        if (!v.parentWidget())
            throw VelmorException(QStringLiteral("The diff control is not in its window."));
        // The parent has to be remembered before `setParent` clears it, or `attach` would not know
        // where to put the control.
        script->Home = v.parentWidget();
        v.setParent(nullptr);
    });
    session.AddWord(QStringLiteral("attach"), [script](ScriptSession&, const QString&) {
        DiffView& v = *script->View;
        // Refuses a control that was never detached, one that is already back, and one whose
        // former parent has since been destroyed.
        if (!script->Home || v.parentWidget())
            throw VelmorException(QStringLiteral("The diff control was not detached."));
        // Adding to the layout makes the old parent the parent again. Changing a widget's parent
        // hides it, so it has to be shown explicitly.
        script->Home->layout()->addWidget(&v);
        v.show();
    });
}

void AddDiffWords(ScriptSession& session, std::shared_ptr<DiffScript> script)
{
    DiffView& view = *script->View;
    session.AddWord(QStringLiteral("load"), [script](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The words are split at spaces, so no path here can hold one. "a.txt b.txt" shows b.txt
        // under its own path, and a third word replaces only the path shown.
        if (words.size() < 2 || words.size() > 3)
            throw VelmorException(QStringLiteral("Write load LEFT RIGHT [PATH]."));
        script->Load(words[0], words[1], words.size() == 3 ? words[2] : words[1]);
    });
    // `view` refers to the control itself and not to a local, so the words can use it after this
    // function has returned.
    session.AddWord(QStringLiteral("layout"), [&view](ScriptSession&, const QString& rest) { view.SetLayout(ParseDiffLayout(rest)); });
    session.AddWord(QStringLiteral("collapse"), [&view](ScriptSession&, const QString& rest) { view.SetCollapseUnchanged(ParseOnOff(rest)); });
    session.AddWord(QStringLiteral("minimap"), [&view](ScriptSession&, const QString& rest) { view.SetShowMinimap(ParseOnOff(rest)); });
    session.AddWord(QStringLiteral("whitespace"), [&view](ScriptSession&, const QString& rest) { view.SetShowWhitespace(ParseOnOff(rest)); });
    AddColouringWords(session, script);
}

// Builds the control in order: options, cards and gutter first, then the diff, then the script's
// words. The lambdas share `script`, which keeps its state alive after this function returns.
const ScriptRootRegistration diffView(ScriptRootKind::View, "--diff", [](ProbeArgs& args, TimeProvider*, QObject*, ScriptSession& session) {
    auto script = std::make_shared<DiffScript>();
    script->Options = DiffViewOptions::Take(args);
    for (const QString& text : args.Options(QStringLiteral("--card")))
        script->Cards.push_back(ParseCard(text));
    script->Gutter = GutterOptions::Take(args);
    const bool apply = args.Flag(QStringLiteral("--apply"));
    const std::optional<RepositoryTarget> target = RepositoryTarget::TakeIfGiven(args);
    // The control reads the script's registry, so that its "theme" and "code-font-size"
    // lines reach it as the application's settings do.
    script->View = new DiffView(ScriptTheme::Require()->Registry());
    QObject::connect(script->View, &DiffView::MoveTargetRequested, script->View, [](const MoveTargetRequestedEventArgs& args) {
        PrintLine(QStringLiteral("MoveTargetRequested %1 %2 %3").arg(args.FileIndex).arg(DiffSideName(args.Side)).arg(args.Line));
    });
    if (const std::optional<QString> items = args.Option(QStringLiteral("--items")))
        script->Items = ItemsFromFile(*items);
    // Test cards of fixed rows stand in for the control's own cards only when asked for.
    if (!script->Cards.empty())
        script->View->SetCardSource([script](const FileDiffPtr&, const DiffInlineItemList& items) { return script->CardsFor(items); });
    ApplyOptions(*script->View, script->Options);
    script->Gutter.Apply(*script->View);
    AddDiffControlWords(session, [view = script->View]() -> DiffView& { return *view; });
    // Comes after the gutter options, so that with `--staging auto` the mode chosen at each
    // refresh replaces the one set there.
    script->Staging = std::make_unique<DiffStagingScript>(*script->View, script->Gutter.StagingAuto, apply);
    if (target) {
        script->Staging->ShowRepository(*target, script->Options.Moves);
    } else {
        // On this path the staging script gets no target, so its refresh does nothing and applying
        // a request throws.
        const QString left = args.Required(QStringLiteral("LEFT"));
        const QString right = args.Required(QStringLiteral("RIGHT"));
        script->Load(left, right, right);
    }
    AddDiffWords(session, script);
    AddGutterWords(session, *script->View);
    AddCardWords(session, *script->View, [script](DiffInlineItemListPtr items) {
        // Kept as well as shown, so that a later `load` sets the same items again and does not
        // fall back to the cards.
        script->Items = items;
        script->View->SetInlineItems(std::move(items));
    });
    // Also hooks `ApplyPending` to the end of each script line; without it, requests would only
    // pile up.
    script->Staging->AddWords(session);
    return ScriptRoot{script->View, script->View};
});

} // namespace
} // namespace velmor::probe
