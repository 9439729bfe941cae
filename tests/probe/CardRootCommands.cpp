// `ui --card FILE`: one review card alone (the first item of an items file), in the state
// and with the actions the diff control would give it; the actions print what they are
// asked to do. Words for its row estimates, comment menus and cursors.
#include "DiffCardProbe.h"
#include "DiffViewProbe.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "App/Controls/Cards/DraftCard.h"
#include "App/Controls/Cards/SuggestionCard.h"
#include "App/Controls/Cards/ThreadCard.h"
#include "App/Controls/Widgets/Flyout.h"
#include "App/Platform/AppTheme.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velmor::probe {
namespace {

// Builds a single review card from the first item of a file and puts it in a host widget that a
// script can drive. The command line is read into the options here, which decide the card's state,
// whether it gets actions and whose comments count as own. MakeCard picks the card class from the
// item's dynamic type and hands it actions that print instead of changing anything. The script
// words then act on the finished card and its host, so they are added last.
struct CardProbeOptions
{
    InlineCardState State;
    bool WithActions = true;
    QSet<QString> OwnAuthors;
    std::optional<int> Width;
};

// The composer is created without a parent. Its object name is what tells an edit composer from a
// reply composer when a script looks widgets up by name.
QWidget* NamedComposer(const QString& name)
{
    auto* composer = new QPlainTextEdit;
    composer->setObjectName(name);
    return composer;
}

// A draft card's actions, as the control makes them while comments are allowed; each
// prints its call.
ThreadCardActions DraftActions(const CardProbeOptions& options)
{
    ThreadCardActions actions;
    // A draft card accepts a status change without printing it. ThreadActions replaces this empty
    // function with one that prints.
    actions.SetStatus = [](ThreadStatus) {};
    actions.EditDraft = [](const CommentDraft& draft) { PrintLine(QStringLiteral("EditDraft ") + draft.Id); };
    actions.DiscardDraft = [](const CommentDraft& draft) { PrintLine(QStringLiteral("DiscardDraft ") + draft.Id); };
    // The test is whether an id was given with --editing, not which one. Without it the card gets
    // no edit composer.
    if (options.State.Editing)
        actions.EditComposer = NamedComposer(QStringLiteral("EditComposer"));
    return actions;
}

// A thread card's: the draft card's for its replies, and its own. `card` is set once the
// card exists.
ThreadCardActions ThreadActions(const CardProbeOptions& options, std::shared_ptr<QPointer<ThreadCard>> card)
{
    // Starts from the draft actions, so replies that are still drafts can be edited and discarded
    // in the same way, and then overrides or adds what a thread needs.
    ThreadCardActions actions = DraftActions(options);
    actions.Composer = NamedComposer(QStringLiteral("ReplyComposer"));
    actions.SetStatus = [](ThreadStatus status) { PrintLine(QStringLiteral("SetStatus ") + EnumName(status)); };
    // The authors are copied into the lambda, because the card keeps the action after the options
    // object of the caller is gone.
    actions.IsOwn = [own = options.OwnAuthors](const ReviewComment& comment) { return own.contains(comment.Author.Id); };
    actions.Edit = [](const ReviewComment& comment) { PrintLine(QStringLiteral("Edit ") + comment.Id); };
    actions.Delete = [card](const ReviewComment& comment) {
        // The card is looked up when Delete is called, not when the action is made, since it does
        // not exist yet at that point. The QPointer turns null if the card is destroyed. No card,
        // no flyout and a flyout out of sight all print "hidden".
        const Flyout* flyout = *card ? (*card)->Confirmation() : nullptr;
        PrintLine(QStringLiteral("Delete %1 flyout=%2").arg(comment.Id, flyout && flyout->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden")));
    };
    return actions;
}

// React and Dismiss are there for any suggestion card that has actions. The other actions depend
// on whether comments are allowed.
SuggestionCardActions SuggestionActions(const CardProbeOptions& options)
{
    SuggestionCardActions actions;
    // An empty reaction is a valid call and prints "React none".
    actions.React = [](std::optional<SuggestionReaction> reaction) {
        PrintLine(QStringLiteral("React ") + (reaction ? EnumName(*reaction) : QStringLiteral("none")));
    };
    actions.Dismiss = [] { PrintLine(QStringLiteral("Dismiss")); };
    // Returning here leaves Post, AddToReview, Edit and the edit composer unset, so the card is
    // built as one on which nothing can be posted or edited.
    if (!options.State.CanComment)
        return actions;
    actions.Post = [] { PrintLine(QStringLiteral("Post")); };
    actions.AddToReview = [] { PrintLine(QStringLiteral("AddToReview")); };
    actions.Edit = [] { PrintLine(QStringLiteral("Edit")); };
    if (options.State.Editing)
        actions.EditComposer = NamedComposer(QStringLiteral("EditComposer"));
    return actions;
}

// Chooses the card class by trying the item's type as thread, draft and suggestion in turn; an
// item of another type is an error. With --actions all but no --can-comment, a thread or draft
// gets no actions at all, while a suggestion still gets React and Dismiss.
InlineCard* MakeCard(const DiffInlineItemPtr& item, const CardProbeOptions& options, const TimeProvider& time, const ResourceRegistry& resources)
{
    // Thread and draft cards get actions only while comments are allowed; suggestion cards
    // keep their rating and dismissal.
    const bool comments = options.WithActions && options.State.CanComment;
    if (auto thread = std::dynamic_pointer_cast<const DiffThread>(item)) {
        // The holder has to exist before the card, because the actions are passed to the card's
        // constructor and Delete needs a way to reach that card. It is filled by the assignment
        // below and lives on in the Delete action.
        auto card = std::make_shared<QPointer<ThreadCard>>();
        std::optional<ThreadCardActions> actions;
        if (comments)
            actions = ThreadActions(options, card);
        *card = new ThreadCard(thread, options.State, [] { PrintLine(QStringLiteral("Toggle")); }, time, std::move(actions), resources);
        return *card;
    }
    if (auto draft = std::dynamic_pointer_cast<const DiffDraftItem>(item))
        return new DraftCard(draft, options.State, comments ? std::optional(DraftActions(options)) : std::nullopt, resources);
    if (auto suggestion = std::dynamic_pointer_cast<const SuggestionItem>(item)) {
        return new SuggestionCard(suggestion, options.State, options.WithActions ? std::optional(SuggestionActions(options)) : std::nullopt,
                                  resources);
    }
    throw VelmorException(QStringLiteral("The item \"%1\" gets no card of its own.").arg(item->Id));
}

// Reads the options that describe the card's state. The item is needed because it supplies the
// default for the expanded state.
CardProbeOptions TakeOptions(ProbeArgs& args, const DiffInlineItem& item)
{
    CardProbeOptions options;
    // The item decides first; --expanded overrides it in either direction, and leaving the option
    // out keeps the item's choice.
    options.State.Expanded = item.StartsExpanded();
    if (const std::optional<QString> expanded = args.Option(QStringLiteral("--expanded"))) {
        if (*expanded != u"true" && *expanded != u"false")
            throw VelmorException(QStringLiteral("Write --expanded true or --expanded false."));
        options.State.Expanded = *expanded == u"true";
    }
    options.State.CanComment = args.Flag(QStringLiteral("--can-comment"));
    const QString actions = args.Option(QStringLiteral("--actions")).value_or(QStringLiteral("all"));
    if (actions != u"all" && actions != u"none")
        throw VelmorException(QStringLiteral("The actions \"%1\" are not known; use all or none.").arg(actions));
    options.WithActions = actions == u"all";
    options.State.Editing = args.Option(QStringLiteral("--editing"));
    if (const std::optional<QString> anchored = args.Option(QStringLiteral("--anchored-file")))
        options.State.AnchoredText = QString::fromUtf8(ReadFileBytes(*anchored));
    // The option may be repeated, one author id each time, and the set merges duplicates. Without
    // it no comment counts as own.
    const QStringList own = args.Options(QStringLiteral("--own"));
    options.OwnAuthors = QSet<QString>(own.begin(), own.end());
    if (const std::optional<QString> width = args.Option(QStringLiteral("--width")))
        options.Width = ParseNumber(*width, QStringLiteral("width"));
    return options;
}

// The "⋯" menu of a comment's block; null when the comment has none.
QMenu* CommentMenuOf(const QWidget& root, const QString& commentId)
{
    // The block's object name carries the comment id: for the id c1 the lookup is for
    // "CommentBlock:c1". An unknown id is an error, which keeps it apart from a comment that
    // merely has no menu.
    const auto* block = root.findChild<QWidget*>(QStringLiteral("CommentBlock:") + commentId);
    if (!block)
        throw VelmorException(QStringLiteral("The card shows no comment \"%1\".").arg(commentId));
    // The search starts at the block and not at the root, because the button's name is the same
    // for each comment and the root would give the first one found.
    const auto* button = block->findChild<QWidget*>(QStringLiteral("CommentMenu"));
    return button ? button->findChild<QMenu*>() : nullptr;
}

// The words capture the root and the card by reference, so both widgets must live as long as the
// session can run these words.
void AddSingleCardWords(ScriptSession& session, QWidget& root, InlineCard& card)
{
    session.AddWord(QStringLiteral("estimate"), [&card](ScriptSession&, const QString&) {
        PrintLine(QStringLiteral("EstimateRows %1").arg(card.EstimateRows()));
    });
    // For example, "rows-at 400 18.5" asks for the rows at a width of 400 with a line height of
    // 18.5.
    session.AddWord(QStringLiteral("rows-at"), [&card](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2)
            throw VelmorException(QStringLiteral("Write rows-at WIDTH LINEHEIGHT."));
        PrintLine(QStringLiteral("RowsAt %1").arg(card.RowsAt(ParseNumber(words[0], QStringLiteral("width")), words[1].toDouble())));
    });
    // A comment without a menu prints an empty array.
    session.AddWord(QStringLiteral("comment-menu"), [&root](ScriptSession&, const QString& rest) {
        Json items = Json::array();
        if (const QMenu* menu = CommentMenuOf(root, rest.trimmed())) {
            for (const QAction* action : menu->actions())
                items.push_back(JsonText(action->text()));
        }
        PrintJson(QStringLiteral("menu"), items);
    });
    session.AddWord(QStringLiteral("comment-menu-pick"), [&root](ScriptSession&, const QString& rest) {
        // The first word is the id and the rest, spaces included, is the item's text:
        // "comment-menu-pick c1 Copy link" picks "Copy link" on c1.
        const QString commentId = rest.section(QLatin1Char(' '), 0, 0);
        const QString text = rest.section(QLatin1Char(' '), 1).trimmed();
        QMenu* menu = CommentMenuOf(root, commentId);
        if (!menu)
            throw VelmorException(QStringLiteral("The comment \"%1\" has no menu.").arg(commentId));
        for (QAction* action : menu->actions()) {
            // The match is exact, and a QAction's text keeps any mnemonic ampersand, so the text
            // has to be written as comment-menu prints it. The first match wins.
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        throw VelmorException(QStringLiteral("The menu of \"%1\" has no item \"%2\".").arg(commentId, text));
    });
    session.AddWord(QStringLiteral("cursor"), [&root](ScriptSession&, const QString& rest) {
        const auto* widget = root.findChild<QWidget*>(rest.trimmed());
        if (!widget)
            throw VelmorException(QStringLiteral("There is no widget named %1.").arg(rest.trimmed()));
        // Any shape other than the pointing hand is reported as "arrow".
        PrintLine(QStringLiteral("cursor ") + (widget->cursor().shape() == Qt::PointingHandCursor ? QStringLiteral("pointing") : QStringLiteral("arrow")));
    });
}

// FILE is taken before the options, because their defaults depend on the item it holds. Items
// after the first are ignored.
const ScriptRootRegistration cardRoot(ScriptRootKind::View, "--card", [](ProbeArgs& args, TimeProvider* time, QObject*, ScriptSession& session) {
    const DiffInlineItemListPtr items = ItemsFromFile(args.Required(QStringLiteral("FILE")));
    if (items->empty())
        throw VelmorException(QStringLiteral("The items file has no item."));
    const DiffInlineItemPtr item = items->front();
    const CardProbeOptions options = TakeOptions(args, *item);
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("CardHost"));
    InlineCard* card = MakeCard(item, options, *time, ScriptTheme::Require()->Registry());
    if (options.Width)
        card->setFixedWidth(*options.Width);
    auto* stack = new QVBoxLayout(root);
    stack->setContentsMargins(0, 0, 0, 0);
    // Adding the card to the layout makes the root its parent. With a fixed width the card is
    // pinned to the left edge; otherwise it fills the width. The stretch below takes the spare
    // height, so the card keeps its own.
    stack->addWidget(card, 0, options.Width ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignTop);
    stack->addStretch(1);
    AddSingleCardWords(session, *root, *card);
    return ScriptRoot{root, root};
});

} // namespace
} // namespace velmor::probe
