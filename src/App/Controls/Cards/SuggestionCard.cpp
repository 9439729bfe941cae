/*
 * Builds a card for a stored suggestion in one pass and paints a dashed outline around it. The
 * constructor picks one of two forms: the header above the editor, or the header above the
 * comment, its rationale, a privacy note and the buttons. The helpers each return a widget that
 * the layout then takes over. Clicks run callbacks from the actions and leave the item as it is,
 * so a new rating shows when a new card is built; opening the rationale is the one change the card
 * makes to itself.
 */
#include "App/Controls/Cards/SuggestionCard.h"

#include "App/Controls/Cards/CardParts.h"
#include "App/Controls/Cards/ThreadCard.h"
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Pill.h"
#include "Review/SuggestionCategory.h"
#include "App/Controls/Widgets/FlowLayout.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

// The base gets a copy of `item` before the member moves it away, so the body must read the
// suggestion through `m_suggestion`; `item` is null by then.
SuggestionCard::SuggestionCard(std::shared_ptr<const SuggestionItem> item, InlineCardState state, std::optional<SuggestionCardActions> actions,
                               const ResourceRegistry& resources, QWidget* parent)
    : InlineCard(item, std::move(state), parent)
    , m_suggestion(std::move(item))
    , m_actions(std::move(actions))
    , m_resources(resources)
{
    setObjectName(QStringLiteral("Card:") + m_suggestion->Id);
    SetRegistry(&resources);
    // An editor may be present for another item, so its presence is not enough: `Editing` must
    // also name this suggestion.
    const bool editing = m_actions && m_actions->EditComposer && State().Editing == m_suggestion->Id;

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 10, 14, 10);
    stack->setSpacing(0);
    stack->addWidget(Header(m_actions && !editing));
    if (editing) {
        auto* place = new QVBoxLayout;
        place->setContentsMargins(30, 6, 0, 0);
        place->addWidget(m_actions->EditComposer);
        // A layout does not show a widget that was hidden explicitly, which is how AdoptUnplaced
        // leaves a composer, so the editor is shown here.
        m_actions->EditComposer->show();
        stack->addLayout(place);
        // The editor stands in for the comment and everything below it. It is placed already, so
        // the adoption at the end is not needed on this path.
        return;
    }
    auto* body = new MarkdownBody(resources, m_suggestion->Suggestion.Suggestion.ToComment(), {}, State().AnchoredText);
    body->setObjectName(QStringLiteral("Body"));
    auto* place = new QVBoxLayout;
    place->setContentsMargins(30, 4, 0, 0);
    place->addWidget(body);
    stack->addLayout(place);
    if (!m_suggestion->Suggestion.Suggestion.Rationale.isEmpty())
        stack->addWidget(Rationale());
    if (IsLocalNote()) {
        QLabel* note = CardParts::PlainLabel(QStringLiteral("Private · never sent"), QStringLiteral("PrivateNote"));
        CardParts::SetTextSize(note, 11.5);
        CardParts::ColourText(note, ResourceKeys::TextSecondaryBrush, resources);
        note->setContentsMargins(30, 6, 0, 0);
        stack->addWidget(note);
    }
    if (m_actions)
        stack->addWidget(Buttons());
    // Reached only when the editor was not placed; without a parent it would outlive the card.
    if (m_actions)
        CardParts::AdoptUnplaced(this, m_actions->EditComposer);
}

QString SuggestionCard::CategoryText(SuggestionCategory category)
{
    return Label(category);
}

// `withReactions` may be true only when there are actions, because Reactions() reads them
// unchecked. The labels are made without a parent and get `row` as theirs when its layout takes
// them.
QWidget* SuggestionCard::Header(bool withReactions)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("HeaderRow"));
    QLabel* glyph = CardParts::PlainLabel(QStringLiteral("\u2726"), QStringLiteral("Glyph"));
    CardParts::ColourText(glyph, ResourceKeys::DiffSuggestionAccent, m_resources);
    // The stored record wraps the suggestion proper, hence `Suggestion.Suggestion` elsewhere: the
    // outer one has the source, the rating and the local mark, the inner one the category, the
    // rationale and the comment.
    const StoredSuggestion& stored = m_suggestion->Suggestion;
    QLabel* source = CardParts::PlainLabel(stored.SourceName + (IsLocalNote() ? QStringLiteral(" · local note") : QStringLiteral(" suggests")),
                                           QStringLiteral("Source"));
    CardParts::SetWeight(source, QFont::DemiBold);
    source->setToolTip(IsLocalNote() ? QStringLiteral("A note on your local changes: it stays on this machine.")
                                     : QStringLiteral("Only you see this until you post it."));
    Pill* category = CardParts::OutlinedPill(CategoryText(stored.Suggestion.Category), ResourceKeys::DiffSuggestionAccent, m_resources,
                                             QStringLiteral("CategoryPill"));

    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(glyph, 0, Qt::AlignVCenter);
    line->addWidget(source, 0, Qt::AlignVCenter);
    line->addWidget(category, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the reactions at the right edge.
    line->addStretch(1);
    if (withReactions)
        line->addWidget(Reactions(), 0, Qt::AlignVCenter);
    return row;
}

// Needs `m_actions` to be set. The rating is read once, when the row is built, and both the
// checked states and what a click will send follow from it.
QWidget* SuggestionCard::Reactions()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("Reactions"));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    const std::optional<SuggestionReaction> stored = m_suggestion->Suggestion.Reaction;
    // Each emoji lies outside the 16-bit range and takes two UTF-16 units, so the texts are
    // char16_t strings read with fromUtf16.
    const struct
    {
        const char16_t* Text;
        const char* Name;
        const char* Accessible;
        SuggestionReaction Reaction;
    } toggles[] = {{u"\U0001F44D", "Helpful", "Helpful", SuggestionReaction::Liked},
                   {u"\U0001F44E", "NotHelpful", "Not helpful", SuggestionReaction::Disliked}};
    for (const auto& toggle : toggles) {
        auto* button = new TextButton(QString::fromUtf16(toggle.Text), QMargins(6, 0, 6, 0), 12);
        button->setObjectName(QString::fromLatin1(toggle.Name));
        button->setAccessibleName(QString::fromLatin1(toggle.Accessible));
        button->setCheckable(true);
        // An empty rating equals neither reaction, so both toggles start unchecked. setChecked
        // still works on a TextButton, whose clicks alone leave the state unchanged.
        button->setChecked(stored == toggle.Reaction);
        // The same reaction again clears the rating.
        const std::optional<SuggestionReaction> next = stored == toggle.Reaction ? std::nullopt : std::optional(toggle.Reaction);
        // With Liked stored, "Helpful" sends an empty rating and "Not helpful" sends Disliked;
        // with none stored, each sends its own reaction. Both values are captured by copy, and an
        // unset callback makes the click do nothing.
        button->OnClick([react = m_actions->React, next] {
            if (react)
                react(next);
        });
        line->addWidget(button);
    }
    // Both wordings run the same Dismiss callback; a local note differs only in the label.
    line->addWidget(ThreadCard::LinkButton(IsLocalNote() ? QStringLiteral("Resolve") : QStringLiteral("Dismiss"), QStringLiteral("DismissLink"),
                                           [dismiss = m_actions->Dismiss] {
                                               if (dismiss)
                                                   dismiss();
                                           }));
    return box;
}

// The caller leaves this block out when the rationale is empty. The text starts hidden and the
// button above it toggles it.
QWidget* SuggestionCard::Rationale()
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("RationaleBlock"));
    auto* why = new TextButton(QStringLiteral("Why this?"), QMargins(0, 2, 0, 2), 12);
    why->setObjectName(QStringLiteral("WhyButton"));
    QLabel* text = CardParts::PlainLabel(m_suggestion->Suggestion.Suggestion.Rationale, QStringLiteral("Rationale"));
    text->setWordWrap(true);
    text->setContentsMargins(0, 2, 0, 0);
    CardParts::ColourText(text, ResourceKeys::TextSecondaryBrush, m_resources);
    text->hide();
    why->OnClick([why, text] {
        // isHidden() tells the label's own state, whereas isVisible() would also be false while a
        // parent is hidden. The next line reads it again after the flip, so the button names what
        // the next click does.
        text->setVisible(text->isHidden());
        why->setText(text->isHidden() ? QStringLiteral("Why this?") : QStringLiteral("Hide why"));
        why->updateGeometry();
    });
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(30, 6, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(why, 0, Qt::AlignLeft);
    stack->addWidget(text);
    return block;
}

// Needs `m_actions` to be set, since the table points into it. The flow layout can wrap the
// buttons onto further rows when the card is narrow.
QWidget* SuggestionCard::Buttons()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("Buttons"));
    auto* flow = new FlowLayout(box, 8, 6);
    flow->setContentsMargins(30, 8, 0, 0);
    const struct
    {
        const char* Text;
        const char* Name;
        const std::function<void()>* Action;
        bool Primary;
    } buttons[] = {{"Edit before posting", "EditBeforePosting", &m_actions->Edit, false},
                   {"Add to review", "AddToReviewButton", &m_actions->AddToReview, false},
                   {"Post as comment", "PostButton", &m_actions->Post, true}};
    for (const auto& entry : buttons) {
        // An action the owner did not provide gets no button, rather than a disabled one.
        if (!*entry.Action)
            continue;
        auto* button = new QPushButton(QString::fromLatin1(entry.Text), box);
        button->setObjectName(QString::fromLatin1(entry.Name));
        CardParts::SetTextSize(button, 12.5);
        if (entry.Primary)
            SetStyleClass(button, QStringLiteral("primary"), true);
        // The handler holds its own copy of the callback, so it does not depend on the table,
        // which ends with this function.
        connect(button, &QPushButton::clicked, this, [action = *entry.Action] { action(); });
        flow->addWidget(button);
    }
    return box;
}

// The base paints first so that the outline lies on top of it. Without a brush for the accent key
// the card keeps just what the base drew.
void SuggestionCard::paintEvent(QPaintEvent* event)
{
    InlineCard::paintEvent(event);
    const QBrush* accent = ResourceBrush(&m_resources, ResourceKeys::DiffSuggestionAccent);
    if (!accent)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At a width of 1.5 the pattern below gives dashes of 6 pixels and gaps of 4.5, so changing
    // FrameWidth scales the dashes too.
    QPen pen(*accent, FrameWidth);
    // Qt counts dash lengths in pen widths, as the frame's pattern is given.
    pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so half its width would fall outside the widget and be cut
    // off. Moving in by 0.75 makes the path of a 100-pixel-wide card run from 0.75 to 99.25 and
    // the stroke fill 0 to 100.
    const double inset = FrameWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), CornerRadius, CornerRadius);
}

} // namespace velmor
