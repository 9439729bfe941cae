// Probe words of the diff control's review cards: items from a file, a recording comment
// host, starting comments from a selection, and the cards' states and actions.
#include "DiffCardProbe.h"
#include "DiffViewProbe.h"
#include "ProviderRecordsJson.h"
#include "ScriptSession.h"

#include "App/Controls/Diff/DiffCards.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "App/Controls/Text/RowTextArea.h"
#include "Foundation/EnumNames.h"
#include "Foundation/Json.h"
#include "Foundation/JsonObjectReader.h"
#include "Foundation/VelmorException.h"

#include <QPlainTextEdit>

namespace velmor::probe {
namespace {

// Lets a script load review items into a diff view, look at their cards and run the cards'
// actions. Items come from a JSON file and go to the view through a setter; later words find them
// again by id, ask the view for the state and the card actions of that moment, and print or call
// them. A recording host stands in for the application's comment host and prints what the cards
// ask of it. Words that depend on rows or cards flush the pending rebuild first, since they would
// otherwise read an outdated view.
Json RequestJson(const ComposerRequest& request)
{
    // Close is a callback, which JSON cannot hold, so only whether it is set is printed.
    return Json{{"ThreadId", JsonOptionalText(request.ThreadId)},
                {"Side", JsonEnum(request.Side)},
                {"StartLine", request.StartLine},
                {"Line", request.Line},
                {"AnchoredText", JsonOptionalText(request.AnchoredText)},
                {"Close", static_cast<bool>(request.Close)},
                {"CommentId", JsonOptionalText(request.CommentId)},
                {"DraftId", JsonOptionalText(request.DraftId)},
                {"SuggestionKey", JsonOptionalText(request.SuggestionKey)}};
}

// The id a composer request edits, for the composer's name.
QString EditedId(const ComposerRequest& request)
{
    // The order is the rule: the more specific ids come before the thread's. A request with
    // comment "7" in thread "3" gives "7", one with thread "3" alone gives "3", and one without
    // ids falls through to "new".
    for (const std::optional<QString>* id : {&request.CommentId, &request.DraftId, &request.SuggestionKey, &request.ThreadId}) {
        if (*id)
            return **id;
    }
    return QStringLiteral("new");
}

// Runs a reading function over a JSON object and turns a JsonException into a message that names
// the kind of record. Other exceptions, such as the one for an unknown item kind, pass through
// unchanged. A suggestion inside an item has its own call of this, so its failure is reported as
// the suggestion's and not as the item's.
template <typename Read>
auto ReadItemRecord(const Json& value, const char* what, Read read)
{
    try {
        return read(JsonObjectReader(value, what));
    } catch (const JsonException& failure) {
        throw VelmorException(QStringLiteral("The %1 does not fit: %2").arg(QString::fromLatin1(what), QString::fromUtf8(failure.what())));
    }
}

StoredSuggestion StoredSuggestionFromJson(const Json& value)
{
    return ReadItemRecord(value, "suggestion", [](const JsonObjectReader& r) {
        StoredSuggestion stored;
        // The inner record may be missing; the stored suggestion then keeps a default one, and the
        // fields below are still read from the outer object.
        if (const Json* suggestion = r.OptionalObject("Suggestion")) {
            const JsonObjectReader s(*suggestion, "suggestion");
            stored.Suggestion.Id = s.Text("Id");
            stored.Suggestion.Anchor = s.OptionalRecord("Anchor", &ThreadAnchorFromJson).value_or(ThreadAnchor());
            stored.Suggestion.Category = s.Enum<SuggestionCategory>("Category");
            stored.Suggestion.Body = s.Text("Body");
            stored.Suggestion.Rationale = s.Text("Rationale");
            stored.Suggestion.SuggestedCode = s.OptionalText("SuggestedCode");
        }
        stored.SourceId = r.Text("SourceId");
        stored.SourceName = r.Text("SourceName");
        // A missing Iteration becomes 0, while a missing BaseIteration stays absent: the first
        // field always has a number, the second can say that there is none.
        stored.Iteration = r.OptionalInt32("Iteration").value_or(0);
        stored.BaseIteration = r.OptionalInt32("BaseIteration");
        stored.Status = r.Enum<SuggestionStatus>("Status");
        stored.Reaction = r.OptionalEnum<SuggestionReaction>("Reaction");
        // Either side of the local anchor may be missing on its own, and a missing "Local" leaves
        // the whole anchor unset.
        stored.Local = r.OptionalRecord("Local", [](const Json& local) {
            const JsonObjectReader l(local, "local anchor");
            return LocalAnchor{l.OptionalText("Left"), l.OptionalText("Right")};
        });
        return stored;
    });
}

DiffInlineItemPtr ItemFromJson(const Json& value)
{
    // The return type is written out because the branches return pointers to different classes,
    // from which the compiler could not deduce one type.
    return ReadItemRecord(value, "item", [](const JsonObjectReader& r) -> DiffInlineItemPtr {
        const QString kind = r.Text("kind");
        // Side and line are read before the kind is looked at, so every kind needs them, and an
        // item with an unknown kind but a bad side fails on the side.
        const DiffSide side = r.Enum<DiffSide>("side");
        const int line = r.Int32("line");
        if (kind == u"thread") {
            // The replies are held through a shared pointer because DiffThread takes them that
            // way; DraftOf later searches the same list for a reply's draft.
            auto replies = std::make_shared<std::vector<CommentDraft>>(r.RecordList("pendingReplies", &CommentDraftFromJson));
            const ReviewThread thread = r.OptionalRecord("thread", &ReviewThreadFromJson).value_or(ReviewThread());
            return std::make_shared<DiffThread>(r.Text("id"), side, line, thread, std::move(replies));
        }
        if (kind == u"draft")
            return std::make_shared<DiffDraftItem>(r.Text("id"), side, line, r.OptionalRecord("draft", &CommentDraftFromJson).value_or(CommentDraft()));
        if (kind == u"suggestion") {
            // Unlike a thread or a draft, a suggestion has no "id" read from the file: its key is
            // worked out from the stored suggestion by KeyOf. Without a "suggestion" record the
            // key comes from a default one.
            const StoredSuggestion suggestion = r.OptionalRecord("suggestion", &StoredSuggestionFromJson).value_or(StoredSuggestion());
            return std::make_shared<SuggestionItem>(SuggestionItem::KeyOf(suggestion), side, line, suggestion);
        }
        throw VelmorException(QStringLiteral("The item kind \"%1\" is not known; use thread, draft or suggestion.").arg(kind));
    });
}

// The items the control shows now: its list and the new composer while it is shown.
DiffInlineItemList ShownItems(const DiffView& view)
{
    // A copy of the list, so that adding the composer below does not change the view's own. The
    // items themselves are shared. A view without a list counts as one with no items.
    DiffInlineItemList items = view.InlineItems() ? *view.InlineItems() : DiffInlineItemList();
    // A pending composer alone is not enough: while the view cannot write, the composer is left
    // out and cannot be named by a script.
    if (view.PendingComposer() && view.CanWrite())
        items.push_back(view.PendingComposer());
    return items;
}

// Searches in shown order, so the first item wins if two share an id. The returned pointer shares
// ownership, which keeps the item alive even if an action makes the view drop it.
DiffInlineItemPtr ItemNamed(const DiffView& view, const QString& id)
{
    for (const DiffInlineItemPtr& item : ShownItems(view)) {
        if (item->Id == id)
            return item;
    }
    throw VelmorException(QStringLiteral("The diff shows no item \"%1\".").arg(id));
}

QString CardClass(const InlineCard* card)
{
    // No card gives an empty name, which StatesJson prints as null.
    if (!card)
        return {};
    const QString name = QString::fromLatin1(card->metaObject()->className());
    // Drops the namespace: in "ns::Card" the last colon is at 3, so the name is cut from 4 and
    // "Card" remains. Without a colon the search gives -1 and the cut starts at 0, which keeps the
    // whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// The actions a card of the item gets now, both kinds; both none for other items.
struct CardActions
{
    // At most one of the two is set, since TakeActions goes by the type of the item. Threads and
    // drafts share this one.
    std::optional<ThreadCardActions> Thread;
    std::optional<SuggestionCardActions> Suggestion;

    // The composers were made for this look only.
    ~CardActions()
    {
        // The pointers into an unset member are replaced by null before the loop. A QPointer turns
        // null when its widget is deleted elsewhere, so a composer that an action has already
        // removed is not deleted twice.
        for (QPointer<QWidget>* composer : {Thread ? &Thread->Composer : nullptr, Thread ? &Thread->EditComposer : nullptr,
                                            Suggestion ? &Suggestion->EditComposer : nullptr}) {
            if (composer && *composer)
                delete composer->data();
        }
    }
};

// Asks the view for the item's state first, because the actions depend on it, and then for the
// actions that fit the item's class. An item of another class leaves both members empty, which the
// callers report as null or as a missing action.
void TakeActions(CardActions& actions, const DiffView& view, const DiffInlineItem& item)
{
    const InlineCardState state = view.StateFor(view.Diff(), item);
    if (const auto* thread = dynamic_cast<const DiffThread*>(&item))
        actions.Thread = view.Cards().CardActionsFor(*thread, state);
    else if (const auto* draft = dynamic_cast<const DiffDraftItem*>(&item))
        actions.Thread = view.Cards().CardActionsFor(*draft, state);
    else if (const auto* suggestion = dynamic_cast<const SuggestionItem*>(&item))
        actions.Suggestion = view.Cards().CardActionsFor(*suggestion, state);
}

Json MemberNames(const CardActions& actions)
{
    Json names = Json::array();
    if (const auto& a = actions.Thread) {
        // Callbacks count as present when they are set, widgets when they exist. The names of the
        // callbacks are the words that ActOnThread accepts; Composer and EditComposer are listed
        // only to be seen and cannot be acted on. The table's order is the order of the output.
        const std::pair<const char*, bool> members[] = {{"Composer", a->Composer}, {"SetStatus", bool(a->SetStatus)}, {"IsOwn", bool(a->IsOwn)},
                                                        {"Edit", bool(a->Edit)},   {"Delete", bool(a->Delete)},       {"EditDraft", bool(a->EditDraft)},
                                                        {"DiscardDraft", bool(a->DiscardDraft)}, {"EditComposer", a->EditComposer}};
        for (const auto& [name, present] : members) {
            if (present)
                names.push_back(name);
        }
    } else if (const auto& a = actions.Suggestion) {
        const std::pair<const char*, bool> members[] = {{"React", bool(a->React)}, {"Dismiss", bool(a->Dismiss)}, {"Post", bool(a->Post)},
                                                        {"AddToReview", bool(a->AddToReview)}, {"Edit", bool(a->Edit)},
                                                        {"EditComposer", a->EditComposer}};
        for (const auto& [name, present] : members) {
            if (present)
                names.push_back(name);
        }
    } else {
        // Null and not an empty list, so that an item without card actions can be told from a card
        // that offers none at the moment.
        return nullptr;
    }
    return names;
}

// Serves two cases with one message: a word that is no action at all, and a known action that the
// card does not offer in its present state.
[[noreturn]] void NoSuchAction(const QString& id, const QString& member)
{
    throw VelmorException(QStringLiteral("The card of \"%1\" has no action %2 now.").arg(id, member));
}

// Only threads hold comments, so another item ends in the exception. The reference points into the
// item, and the caller must keep that item alive while using it.
const ReviewComment& CommentOf(const DiffInlineItem& item, const QString& commentId)
{
    if (const auto* thread = dynamic_cast<const DiffThread*>(&item)) {
        for (const ReviewComment& comment : thread->Thread.Comments) {
            if (comment.Id == commentId)
                return comment;
        }
    }
    throw VelmorException(QStringLiteral("The thread \"%1\" has no comment \"%2\".").arg(item.Id, commentId));
}

// A draft can be an item of its own or a pending reply inside a thread, and both are searched. The
// id is the draft's own, so even for a draft item it has to match. The reference is valid as long
// as the item and its replies are.
const CommentDraft& DraftOf(const DiffInlineItem& item, const QString& draftId)
{
    if (const auto* draft = dynamic_cast<const DiffDraftItem*>(&item); draft && draft->Draft.Id == draftId)
        return draft->Draft;
    if (const auto* thread = dynamic_cast<const DiffThread*>(&item); thread && thread->PendingReplies) {
        for (const CommentDraft& reply : *thread->PendingReplies) {
            if (reply.Id == draftId)
                return reply;
        }
    }
    throw VelmorException(QStringLiteral("The item \"%1\" has no draft \"%2\".").arg(item.Id, draftId));
}

// Calling an empty std::function would throw an error that names nothing; this check names the
// item and the action. It is a template because the callbacks take different arguments.
template <typename F>
void Require(const F& action, const QString& id, const QString& member)
{
    if (!action)
        NoSuchAction(id, member);
}

// Handles threads and drafts alike, as both get ThreadCardActions. What the argument means depends
// on the member: a status name, a comment id or a draft id.
void ActOnThread(const ThreadCardActions& a, const DiffInlineItem& item, const QString& member, const QString& argument)
{
    const QString& id = item.Id;
    if (member == u"SetStatus") {
        // The action is checked before its argument, here and below, so a card that lacks the
        // action says so even when the argument is wrong too.
        Require(a.SetStatus, id, member);
        const std::optional<ThreadStatus> status = TryParseEnum<ThreadStatus>(argument);
        if (!status)
            throw VelmorException(QStringLiteral("The status \"%1\" is not known.").arg(argument));
        a.SetStatus(*status);
    } else if (member == u"IsOwn") {
        // The answer is not used here. A recording host prints its own line when it is asked, and
        // that line is what a script can check.
        a.IsOwnComment(CommentOf(item, argument));
    } else if (member == u"Edit" || member == u"Delete") {
        // Both callbacks take a comment, so one path serves them. The choice must match the word
        // tested above: whatever is not Edit is Delete here.
        const auto& action = member == u"Edit" ? a.Edit : a.Delete;
        Require(action, id, member);
        action(CommentOf(item, argument));
    } else if (member == u"EditDraft" || member == u"DiscardDraft") {
        // The same pairing for drafts: whatever is not EditDraft is DiscardDraft.
        const auto& action = member == u"EditDraft" ? a.EditDraft : a.DiscardDraft;
        Require(action, id, member);
        action(DraftOf(item, argument));
    } else {
        NoSuchAction(id, member);
    }
}

void ActOnSuggestion(const SuggestionCardActions& a, const QString& id, const QString& member, const QString& argument)
{
    if (member == u"React") {
        Require(a.React, id, member);
        // Stays empty for the word "none", so React is called without a reaction. Another word
        // must name a reaction, or nothing is called.
        std::optional<SuggestionReaction> reaction;
        if (argument != u"none") {
            reaction = TryParseEnum<SuggestionReaction>(argument);
            if (!reaction)
                throw VelmorException(QStringLiteral("The reaction \"%1\" is not known; use Liked, Disliked or none.").arg(argument));
        }
        a.React(reaction);
        return;
    }
    // The actions without an argument, held by pointer so that the callbacks are not copied. A
    // third word given with one of them is ignored.
    const std::pair<const char*, const std::function<void()>*> plain[] = {
        {"Dismiss", &a.Dismiss}, {"Post", &a.Post}, {"AddToReview", &a.AddToReview}, {"Edit", &a.Edit}};
    for (const auto& [name, action] : plain) {
        if (member == QLatin1String(name)) {
            // A name found in the table with an unset callback stops here; a name not in the table
            // reaches the end of the function. Both give the same message.
            Require(*action, id, member);
            (*action)();
            return;
        }
    }
    NoSuchAction(id, member);
}

// The pane's editor takes the focus and that selection (anchor, caret).
void Select(DiffView& view, const QString& rest)
{
    QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The count is checked before words are taken off. In "PANE 3 0 5 12" the pane goes first, and
    // the four numbers left are the anchor at row 3, column 0 and the caret at row 5, column 12.
    if (words.size() != 5)
        throw VelmorException(QStringLiteral("Write select PANE ROW COL ROW COL."));
    // Pending changes are applied first, so that the rows counted by the script are those of the
    // current text.
    view.FlushRebuild();
    RowTextArea& editor = PaneNamed(view, words.takeFirst()).Editor();
    const auto number = [&](int i) { return ParseNumber(words[i], QStringLiteral("row or column")); };
    editor.setFocus(Qt::OtherFocusReason);
    editor.Select({number(0), number(1)}, {number(2), number(3)});
}

Json StatesJson(const DiffView& view)
{
    Json states = Json::array();
    for (const DiffInlineItemPtr& item : ShownItems(view)) {
        // State and card are looked up separately: an item can have a state while no card exists
        // for it, and its "card" is then null.
        const InlineCardState state = view.StateFor(view.Diff(), *item);
        const QString card = CardClass(view.Cards().Cached(item->Id));
        states.push_back(Json{{"id", JsonText(item->Id)},
                              {"expanded", state.Expanded},
                              {"canComment", state.CanComment},
                              {"anchoredText", JsonOptionalText(state.AnchoredText)},
                              {"editing", JsonOptionalText(state.Editing)},
                              {"card", card.isEmpty() ? Json(nullptr) : JsonText(card)}});
    }
    return states;
}

} // namespace

// With records false the host is silent and makes no composers, but it still answers IsOwn from
// the given authors.
ProbeCommentHost::ProbeCommentHost(bool records, QSet<QString> ownAuthors)
    : m_records(records)
    , m_ownAuthors(std::move(ownAuthors))
{
}

// Answers null when not recording, so callers must expect no composer. The widget is made without
// a parent, so whoever receives it has to take it over or delete it, as CardActions does for those
// made for a look.
QWidget* ProbeCommentHost::CreateComposer(const ComposerRequest& request)
{
    if (!m_records)
        return nullptr;
    PrintJson(QStringLiteral("CreateComposer"), RequestJson(request));
    auto* composer = new QPlainTextEdit;
    // The name tells composers apart in a script: "Composer:7" edits or answers the item with id
    // 7, "Composer:new" starts something new.
    composer->setObjectName(QStringLiteral("Composer:") + EditedId(request));
    return composer;
}

bool ProbeCommentHost::IsOwn(const ReviewComment& comment) const
{
    // The author's id decides, not the display name. Without --own the set is empty and no comment
    // is own.
    const bool own = m_ownAuthors.contains(comment.Author.Id);
    if (m_records)
        PrintLine(QStringLiteral("IsOwn %1 %2").arg(comment.Id, TrueFalse(own)));
    return own;
}

void ProbeCommentHost::DismissSuggestion(const QString& key)
{
    if (m_records)
        PrintLine(QStringLiteral("DismissSuggestion ") + key);
}

// Prints the request and leaves the suggestion unchanged, so the shown reaction moves only when a
// script loads new items. An empty reaction is printed as "none", the word that the React action
// takes for it.
void ProbeCommentHost::ReactToSuggestion(const QString& key, std::optional<SuggestionReaction> reaction)
{
    if (m_records)
        PrintLine(QStringLiteral("ReactToSuggestion %1 %2").arg(key, reaction ? EnumName(*reaction) : QStringLiteral("none")));
}

// Three outcomes that the caller must keep apart: no value when --host is not given, a null
// pointer for "none", and a recording host for "record".
std::optional<std::shared_ptr<IDiffCommentHost>> TakeCommentHost(ProbeArgs& args)
{
    // Taken before the test for --host, so that --own is removed from the arguments even when no
    // host is asked for.
    const QStringList own = args.Options(QStringLiteral("--own"));
    const std::optional<QString> kind = args.Option(QStringLiteral("--host"));
    if (!kind)
        return std::nullopt;
    if (*kind == u"none")
        return std::shared_ptr<IDiffCommentHost>();
    if (*kind == u"record")
        return std::make_shared<ProbeCommentHost>(true, QSet<QString>(own.begin(), own.end()));
    throw VelmorException(QStringLiteral("The host \"%1\" is not known; use none or record.").arg(*kind));
}

// Reads the whole file before it returns: one item that does not fit throws, so the view never
// receives half a list.
DiffInlineItemListPtr ItemsFromFile(const QString& path)
{
    const Json document = ParseJson(ReadFileBytes(path));
    auto items = std::make_shared<DiffInlineItemList>();
    // The key is tested before the lookup because [] on a constant JSON object must not be used
    // with a key that is absent.
    const Json* listed = document.is_object() && document.contains("items") ? &document["items"] : nullptr;
    if (!listed || !listed->is_array())
        throw VelmorException(QStringLiteral("The items file %1 has no list \"items\".").arg(path));
    for (const Json& item : *listed)
        items->push_back(ItemFromJson(item));
    return items;
}

// The words keep a reference to the view, so the view must live as long as the session can run
// them. The setter is copied into its word and may be a temporary.
void AddCardWords(ScriptSession& session, DiffView& view, std::function<void(DiffInlineItemListPtr)> setItems)
{
    // The file is read in full before the setter is called, so a bad file leaves the view's items
    // as they were.
    session.AddWord(QStringLiteral("items"), [setItems](ScriptSession&, const QString& rest) { setItems(ItemsFromFile(rest.trimmed())); });
    session.AddWord(QStringLiteral("select"), [&view](ScriptSession&, const QString& rest) { Select(view, rest); });
    session.AddWord(QStringLiteral("toggle"), [&view](ScriptSession&, const QString& rest) { view.ToggleThread(rest.trimmed()); });
    session.AddWord(QStringLiteral("stop-editing"), [&view](ScriptSession&, const QString&) { view.StopEditing(); });
    session.AddWord(QStringLiteral("close-draft"), [&view](ScriptSession&, const QString&) { view.CloseDraft(); });
    session.AddWord(QStringLiteral("rebuild"), [&view](ScriptSession&, const QString&) { view.Rebuild(true); });
    session.AddWord(QStringLiteral("start-comment"), [&view](ScriptSession&, const QString&) {
        PrintLine(QStringLiteral("StartComment ") + TrueFalse(view.StartComment()));
    });
    session.AddWord(QStringLiteral("file-comment"), [&view](ScriptSession&, const QString&) {
        PrintLine(QStringLiteral("StartFileComment ") + TrueFalse(view.StartFileComment()));
    });
    session.AddWord(QStringLiteral("states"), [&view](ScriptSession&, const QString&) {
        // A pending rebuild could still change the states and the cards, so it is carried out
        // before they are read.
        view.FlushRebuild();
        PrintJson(QStringLiteral("states"), StatesJson(view));
    });
    session.AddWord(QStringLiteral("actions"), [&view](ScriptSession&, const QString& rest) {
        view.FlushRebuild();
        const DiffInlineItemPtr item = ItemNamed(view, rest.trimmed());
        // Lives to the end of the word, so the names are printed before the destructor removes the
        // composers made for this look.
        CardActions actions;
        TakeActions(actions, view, *item);
        PrintJson(QStringLiteral("actions"), Json{{"id", JsonText(item->Id)}, {"members", MemberNames(actions)}});
    });
    session.AddWord(QStringLiteral("act"), [&view](ScriptSession&, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "act 12 SetStatus X" gives three words: the item, the member and its argument. Words are
        // split at spaces, so an id or argument that contains one cannot be written here.
        if (words.size() < 2 || words.size() > 3)
            throw VelmorException(QStringLiteral("Write act ID MEMBER [ARG]."));
        view.FlushRebuild();
        const DiffInlineItemPtr item = ItemNamed(view, words[0]);
        // value answers an empty text when there is no third word, where [] would read past the
        // end.
        const QString argument = words.value(2);
        CardActions actions;
        TakeActions(actions, view, *item);
        // The actions are taken afresh for every act, after the flush, so a script can run only
        // what the card offers in its present state.
        if (actions.Thread)
            ActOnThread(*actions.Thread, *item, words[1], argument);
        else if (actions.Suggestion)
            ActOnSuggestion(*actions.Suggestion, item->Id, words[1], argument);
        else
            NoSuchAction(item->Id, words[1]);
    });
}

} // namespace velmor::probe
