/*
 * Holds the state of one comment editor and turns user actions into changes of it. Text changes
 * pass through SetText, which refreshes the submit commands, expands the editor and recomputes the
 * mention matches. Toolbar commands compute a ComposerEdit from the text and selection and apply
 * it through Edit. The popup fills m_mentions, which ServiceText later uses to turn display names
 * back into the service's form. Posting, adding to a review and cancelling all end in Finish,
 * which resets the editor and may lead its owner to destroy it, so code after an await or a Finish
 * call checks a lifetime token.
 */
#include "App/ViewModels/CommentComposerViewModel.h"

#include "App/Commands/CommandCatalog.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/RelayCommand.h"
#include "App/Ui/VariantList.h"
#include "App/ViewModels/ComposerEdits.h"

#include <algorithm>

namespace velmor {

CommentComposerViewModel::CommentComposerViewModel(ComposerSetup setup, QObject* parent)
    : ObservableObject(parent)
    , m_setup(std::move(setup))
{
    // ToReadable also fills m_mentions with the people it recognised in the initial text. Without
    // those entries, ServiceText would leave their "@name" as plain text when an existing comment
    // is saved.
    SetText(ComposerEdits::ToReadable(m_setup.InitialText, m_setup.MentionCandidates, m_setup.FormatMention, m_mentions));
    // Only a reply without initial text starts collapsed; the other kinds start expanded even when
    // empty, which SetText alone would not do.
    SetIsExpanded(!(m_setup.Kind == ComposerKind::Reply && m_text.isEmpty()));
}

CommentComposerViewModel::~CommentComposerViewModel() = default;

// The single way m_text changes. Clearing the text does not collapse the editor; Finish does that
// for replies.
void CommentComposerViewModel::SetText(const QString& text)
{
    if (!SetField(m_text, text, "Text", {"CanSubmit"}))
        return;
    RaiseSubmitChanged();
    if (!m_text.isEmpty())
        SetIsExpanded(true);
    // This still uses the previous m_selectionEnd, which may lie beyond the new text;
    // UpdateMentions and MentionStart clamp it. When the caret moves afterwards, SetSelectionEnd
    // recomputes the matches.
    UpdateMentions();
}

void CommentComposerViewModel::SetSelectionStart(int position)
{
    SetField(m_selectionStart, position, "SelectionStart");
}

// The selection's end serves as the caret for mentions, so only this setter recomputes the matches
// and SetSelectionStart does not.
void CommentComposerViewModel::SetSelectionEnd(int position)
{
    if (SetField(m_selectionEnd, position, "SelectionEnd"))
        UpdateMentions();
}

void CommentComposerViewModel::SetIsPreview(bool preview)
{
    SetField(m_isPreview, preview, "IsPreview", {"IsWriting"});
}

void CommentComposerViewModel::SetIsExpanded(bool expanded)
{
    SetField(m_isExpanded, expanded, "IsExpanded");
}

// CanSubmit depends on the busy flag, so the submit commands have to be told as well as the
// property's listeners.
void CommentComposerViewModel::SetIsBusy(bool busy)
{
    if (SetField(m_isBusy, busy, "IsBusy", {"CanSubmit"}))
        RaiseSubmitChanged();
}

// Replaces the list only. SelectedMention keeps its old value, so an emptied list can coexist with
// a selected person; PickMention therefore also requires a mention at the caret.
void CommentComposerViewModel::SetMentionMatches(std::vector<ReviewIdentity> matches)
{
    SetField(m_mentionMatches, std::move(matches), "MentionMatches", {"IsMentionOpen"});
}

void CommentComposerViewModel::SetSelectedMention(std::optional<ReviewIdentity> mention)
{
    SetField(m_selectedMention, std::move(mention), "SelectedMention");
}

// Text made only of whitespace counts as empty, in line with ServiceText, which trims before
// sending.
bool CommentComposerViewModel::CanSubmit() const
{
    return !m_isBusy && !m_text.trimmed().isEmpty();
}

QString CommentComposerViewModel::Placeholder() const
{
    switch (m_setup.Kind) {
    case ComposerKind::Reply:
        return QStringLiteral("Reply\u2026");
    case ComposerKind::PullRequest:
        return QStringLiteral("Add to the discussion\u2026");
    default:
        return QStringLiteral("Leave a comment");
    }
}

QString CommentComposerViewModel::PostText() const
{
    switch (m_setup.Kind) {
    case ComposerKind::Reply:
        return QStringLiteral("Reply");
    case ComposerKind::Edit:
        return QStringLiteral("Save");
    default:
        return QStringLiteral("Comment");
    }
}

// Shows the first gesture of the shortcut when it has several, and an empty string when it has
// none.
QString CommentComposerViewModel::PostHint() const
{
    const AppShortcut shortcut = CommandCatalog::Get(m_setup.Style, AppCommandId::PostComment);
    return shortcut.Gestures.empty() ? QString() : CommandCatalog::Format(shortcut.Gestures.front(), m_setup.Style);
}

Command* CommentComposerViewModel::BoldCommand()
{
    return CommandOnce(m_bold, [this] {
        return new RelayCommand([this](const QVariant&) {
            Edit(ComposerEdits::Wrap(m_text, m_selectionStart, m_selectionEnd, QStringLiteral("**"), QStringLiteral("**"),
                                     QStringLiteral("bold")));
        });
    });
}

Command* CommentComposerViewModel::ItalicCommand()
{
    return CommandOnce(m_italic, [this] {
        return new RelayCommand([this](const QVariant&) {
            Edit(ComposerEdits::Wrap(m_text, m_selectionStart, m_selectionEnd, QStringLiteral("_"), QStringLiteral("_"),
                                     QStringLiteral("italic")));
        });
    });
}

Command* CommentComposerViewModel::CodeCommand()
{
    return CommandOnce(m_code, [this] {
        return new RelayCommand([this](const QVariant&) { Edit(ComposerEdits::Code(m_text, m_selectionStart, m_selectionEnd)); });
    });
}

Command* CommentComposerViewModel::ListCommand()
{
    return CommandOnce(m_list, [this] {
        return new RelayCommand([this](const QVariant&) { Edit(ComposerEdits::List(m_text, m_selectionStart, m_selectionEnd)); });
    });
}

// The command has no can-execute predicate, so the check happens on each run. CanSuggest also
// guarantees that AnchoredText holds a value before it is dereferenced.
Command* CommentComposerViewModel::SuggestCommand()
{
    return CommandOnce(m_suggest, [this] {
        return new RelayCommand([this](const QVariant&) {
            if (CanSuggest())
                Edit(ComposerEdits::Suggest(m_text, m_selectionStart, m_selectionEnd, *m_setup.AnchoredText));
        });
    });
}

Command* CommentComposerViewModel::MentionCommand()
{
    return CommandOnce(m_mention, [this] {
        return new RelayCommand([this](const QVariant&) { Edit(ComposerEdits::Mention(m_text, m_selectionStart, m_selectionEnd)); });
    });
}

Command* CommentComposerViewModel::TogglePreviewCommand()
{
    return CommandOnce(m_togglePreview, [this] { return new RelayCommand([this](const QVariant&) { SetIsPreview(!m_isPreview); }); });
}

Command* CommentComposerViewModel::CancelCommand()
{
    return CommandOnce(m_cancel, [this] { return new RelayCommand([this](const QVariant&) { Cancel(); }); });
}

// The predicate ties the command to CanSubmit, but PostAsync can also be called directly and so
// guards against a second post itself.
Command* CommentComposerViewModel::PostCommand()
{
    return CommandOnce(m_post, [this] {
        return new AsyncRelayCommand([this](const QVariant&, std::stop_token) { return PostAsync(); },
                                     [this](const QVariant&) { return CanSubmit(); });
    });
}

Command* CommentComposerViewModel::AddToReviewCommand()
{
    return CommandOnce(m_addToReview, [this] {
        return new RelayCommand([this](const QVariant&) { AddToReview(); }, [this](const QVariant&) { return CanSubmit(); });
    });
}

void CommentComposerViewModel::Persist()
{
    if (m_setup.Persist)
        m_setup.Persist(m_text);
}

// The identity is taken by value, so it stays intact when Edit recomputes the matches and replaces
// SelectedMention. Nothing changes when there is neither a person nor a mention being typed at the
// caret.
void CommentComposerViewModel::PickMention(std::optional<ReviewIdentity> identity)
{
    if (!identity)
        identity = m_selectedMention;
    if (!identity)
        return;
    const int caret = std::clamp(m_selectionEnd, 0, static_cast<int>(m_text.size()));
    const std::optional<int> start = ComposerEdits::MentionStart(m_text, caret);
    if (!start)
        return;
    // This entry is what lets ServiceText find the person behind the inserted "@name". It is keyed
    // by display name, so a later pick with the same name takes over the entry.
    m_mentions[identity->DisplayName] = *identity;
    const QString insertion = QLatin1Char('@') + identity->DisplayName + QLatin1Char(' ');
    // With "hi @ad", the caret at 6 and the name "Ada", the mention starts at 3 and "@Ada " has 5
    // characters, so the text becomes "hi @Ada " with the caret at 8. The trailing space ends the
    // mention, so MentionStart no longer finds one there.
    const int after = *start + static_cast<int>(insertion.size());
    Edit({m_text.left(*start) + insertion + m_text.mid(caret), after, after});
    SetMentionMatches({});
}

void CommentComposerViewModel::PickMention(const QVariant& identity)
{
    PickMention(identity.canConvert<ReviewIdentity>() ? std::optional(identity.value<ReviewIdentity>()) : std::nullopt);
}

void CommentComposerViewModel::MoveMention(int step)
{
    if (m_mentionMatches.empty())
        return;
    const int count = static_cast<int>(m_mentionMatches.size());
    // Stays -1 when nobody is selected or the selected person is not among the matches, so a step
    // of 1 lands on the first row.
    int index = -1;
    if (m_selectedMention) {
        const auto found = std::find_if(m_mentionMatches.begin(), m_mentionMatches.end(),
                                        [this](const ReviewIdentity& match) { return match.Id == m_selectedMention->Id; });
        if (found != m_mentionMatches.end())
            index = static_cast<int>(found - m_mentionMatches.begin());
    }
    // Steps of any size wrap; the extra multiple of count keeps the remainder positive.
    const int next = ((index + step) % count + count) % count;
    SetSelectedMention(m_mentionMatches[static_cast<std::size_t>(next)]);
}

QString CommentComposerViewModel::ServiceText() const
{
    return ComposerEdits::ToService(m_text.trimmed(), m_mentions, m_setup.FormatMention);
}

// Runs one post at a time: the busy flag blocks both this method and CanSubmit until the post
// ends. If Post yields false, the text and mentions stay so the user can try again.
QCoro::Task<> CommentComposerViewModel::PostAsync()
{
    if (!m_setup.Post || m_isBusy)
        co_return;
    const LifetimeToken alive = Lifetime();
    SetIsBusy(true);
    bool posted = false;
    try {
        QString text = ServiceText();
        posted = co_await m_setup.Post(std::move(text));
    } catch (...) {
        // The exception goes on to the caller, but the busy flag is cleared first; otherwise the
        // editor could not submit again.
        if (alive)
            SetIsBusy(false);
        throw;
    }
    if (!alive)
        co_return;
    if (posted)
        Finish();
    // Checked again because Finish calls Closed, which may have destroyed this object.
    if (alive)
        SetIsBusy(false);
}

// Unlike PostAsync this is synchronous and has no result to check, so Finish follows directly. It
// touches no member after Finish, which may have ended the object's life.
void CommentComposerViewModel::AddToReview()
{
    if (!m_setup.AddToReview)
        return;
    m_setup.AddToReview(ServiceText());
    Finish();
}

void CommentComposerViewModel::Cancel()
{
    Finish();
}

// The text goes first because the edit's positions refer to the new text, and the end goes last so
// that the matches are computed for the final caret.
void CommentComposerViewModel::Edit(const ComposerEdit& edit)
{
    SetText(edit.Text);
    SetSelectionStart(edit.SelectionStart);
    SetSelectionEnd(edit.SelectionEnd);
}

void CommentComposerViewModel::UpdateMentions()
{
    // Without a mention at the caret, or without candidates, the list is emptied, which closes the
    // popup.
    const std::optional<int> start = ComposerEdits::MentionStart(m_text, m_selectionEnd);
    if (!start || m_setup.MentionCandidates.empty()) {
        SetMentionMatches({});
        return;
    }
    const int caret = std::clamp(m_selectionEnd, 0, static_cast<int>(m_text.size()));
    // The query is what stands between "@" and the caret: for "hi @ad" with the caret at 6, the
    // start is 3 and mid(4, 2) gives "ad". Right after "@" the query is empty and matches
    // everyone, so the first 8 candidates appear.
    const QString query = m_text.mid(*start + 1, caret - *start - 1);
    std::vector<ReviewIdentity> matches;
    for (const ReviewIdentity& candidate : m_setup.MentionCandidates) {
        if (static_cast<int>(matches.size()) == MaxMentionMatches)
            break;
        // Names match anywhere but ids only from their beginning. Matches keep the candidates'
        // order; there is no ranking.
        if (candidate.DisplayName.contains(query, Qt::CaseInsensitive) || candidate.Id.startsWith(query, Qt::CaseInsensitive))
            matches.push_back(candidate);
    }
    // Copied before the move below empties the vector. Each recomputation with matches selects the
    // first row again, replacing a choice made through MoveMention.
    std::optional<ReviewIdentity> first = matches.empty() ? std::nullopt : std::optional(matches.front());
    SetMentionMatches(std::move(matches));
    SetSelectedMention(std::move(first));
}

// The text is cleared before Persist so that an empty text is handed over, and the collapse comes
// after SetText. Closed is called last because the object may not exist afterwards.
void CommentComposerViewModel::Finish()
{
    const LifetimeToken alive = Lifetime();
    SetText(QString());
    m_mentions.clear();
    SetIsPreview(false);
    Persist();
    if (m_setup.Kind == ComposerKind::Reply)
        SetIsExpanded(false);
    // The owner may drop this composer when it closes.
    if (m_setup.Closed && alive)
        m_setup.Closed();
}

// The fields are null until the view first asks for the commands, and the constructor already
// reaches this through SetText.
void CommentComposerViewModel::RaiseSubmitChanged()
{
    if (m_post)
        m_post->RaiseCanExecuteChanged();
    if (m_addToReview)
        m_addToReview->RaiseCanExecuteChanged();
}

QVariantList CommentComposerViewModel::MentionMatchesValue() const
{
    return ToVariantList(m_mentionMatches);
}

// Entries that do not convert to ReviewIdentity are left out, so the stored list can be shorter
// than the one given.
void CommentComposerViewModel::SetMentionMatchesValue(const QVariantList& matches)
{
    std::vector<ReviewIdentity> identities;
    for (const QVariant& match : matches) {
        if (match.canConvert<ReviewIdentity>())
            identities.push_back(match.value<ReviewIdentity>());
    }
    SetMentionMatches(std::move(identities));
}

QVariant CommentComposerViewModel::SelectedMentionValue() const
{
    return m_selectedMention ? QVariant::fromValue(*m_selectedMention) : QVariant();
}

void CommentComposerViewModel::SetSelectedMentionValue(const QVariant& mention)
{
    SetSelectedMention(mention.canConvert<ReviewIdentity>() ? std::optional(mention.value<ReviewIdentity>()) : std::nullopt);
}

// An invalid QVariant means there is no anchored text, which differs from anchored text that is an
// empty string.
QVariant CommentComposerViewModel::AnchoredTextValue() const
{
    return m_setup.AnchoredText ? QVariant(*m_setup.AnchoredText) : QVariant();
}

} // namespace velmor
