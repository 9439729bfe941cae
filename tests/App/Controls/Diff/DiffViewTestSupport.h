#pragma once

#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Model/DisplayRowsTestSupport.h"
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/ResourceRegistry.h"
#include "Foundation/EnumNames.h"
#include "gui/ThemeTestRegistry.h"
#include "settle/Settle.h"

#include <QColor>
#include <QHash>
#include <QPlainTextEdit>
#include <QSet>
#include <QStringList>

#include <cstdlib>
#include <memory>

namespace velmor::test {

// A registry like the program's: the diff tokens and a look's set, light or dark. Without
// tokens, every diff key is missing and the palette falls back.
inline std::unique_ptr<ResourceRegistry> DiffRegistry(ThemePreference variant = ThemePreference::Light, bool withTokens = true)
{
    if (withTokens)
        return RegistryFor(PlatformStyle::Windows, variant);
    auto application = std::make_shared<ResourceDictionary>();
    PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt).Apply(*application);
    auto registry = std::make_unique<ResourceRegistry>(application);
    registry->SetPreference(variant);
    return registry;
}

// A comment host for tests: it keeps every composer request and the suggestion calls, and,
// when asked to, gives a plain text box named "Composer:" and what the request edits (its
// comment, draft, suggestion or thread; "new" for a new comment) as the composer. The
// view models are the ones a test sets.
class FakeCommentHost : public IDiffCommentHost
{
public:
    bool GivesComposers = false;
    ReviewCommentsViewModel* CommentsModel = nullptr;
    ReviewSuggestionsViewModel* SuggestionsModel = nullptr;
    LocalNotesViewModel* NotesModel = nullptr;
    // Author ids whose comments are the user's own.
    QSet<QString> OwnAuthors;
    std::vector<ComposerRequest> Requests;
    QStringList Calls;

    ReviewCommentsViewModel* Comments() const override { return CommentsModel; }
    ReviewSuggestionsViewModel* Suggestions() const override { return SuggestionsModel; }
    LocalNotesViewModel* Notes() const override { return NotesModel; }

    QWidget* CreateComposer(const ComposerRequest& request) override
    {
        Requests.push_back(request);
        if (!GivesComposers)
            return nullptr;
        auto* composer = new QPlainTextEdit;
        composer->setObjectName(QStringLiteral("Composer:") + NameOf(request));
        return composer;
    }

    bool IsOwn(const ReviewComment& comment) const override { return OwnAuthors.contains(comment.Author.Id); }
    void DismissSuggestion(const QString& key) override { Calls.append(QStringLiteral("DismissSuggestion ") + key); }
    void ReactToSuggestion(const QString& key, std::optional<SuggestionReaction> reaction) override
    {
        Calls.append(QStringLiteral("ReactToSuggestion %1 %2").arg(key, reaction ? EnumName(*reaction) : QStringLiteral("none")));
    }

    static QString NameOf(const ComposerRequest& request)
    {
        for (const std::optional<QString>* id : {&request.CommentId, &request.DraftId, &request.SuggestionKey, &request.ThreadId}) {
            if (*id)
                return **id;
        }
        return QStringLiteral("new");
    }
};

// "line 0", "line 1", …
inline QStringList Lines(int count, const QString& prefix = QStringLiteral("line "))
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
}

// Twenty distinct lines, and the same with lines 3–5 (from 0) moved below line 10 of the
// new text: the moved block {0, 3..5, 0, 11..13}.
struct MovedWithinFile
{
    QStringList Left;
    QStringList Right;

    MovedWithinFile()
    {
        for (int i = 0; i < 20; ++i)
            Left.append(QStringLiteral("unique line %1 with enough words to count").arg(i));
        Right = Left;
        const QStringList block = Right.mid(3, 3);
        Right.erase(Right.begin() + 3, Right.begin() + 6);
        for (int i = 0; i < 3; ++i)
            Right.insert(11 + i, block[i]);
    }

    static std::vector<MovedBlock> Moves() { return {{0, LineRange(3, 3), 0, LineRange(11, 3)}}; }
};

// The first row of a pane's rows whose effective kind is `kind`, or -1.
inline int FirstRowOf(const DiffPaneRows& rows, DiffLineKind kind)
{
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.EffectiveKind(row) == kind)
            return row;
    }
    return -1;
}

// A card that asks for a fixed number of rows, whatever its width.
class FixedRowsCard final : public InlineCard
{
public:
    FixedRowsCard(DiffInlineItemPtr item, int rows)
        : InlineCard(std::move(item), {})
        , m_fixedRows(rows)
    {
    }

    int RowsAt(int, double) const override { return m_fixedRows; }
    int EstimateRows() const override { return m_fixedRows; }

private:
    int m_fixedRows;
};

inline DiffInlineItemPtr CardItem(const QString& id, DiffSide side, int line)
{
    CommentDraft draft;
    draft.Id = id;
    return std::make_shared<DiffDraftItem>(id, side, line, draft);
}

// Makes one card per item on first sight and hands the same card back afterwards, as a
// card cache does.
struct FixedCardSource
{
    int Rows = 2;
    std::shared_ptr<QHash<QString, QPointer<InlineCard>>> Made = std::make_shared<QHash<QString, QPointer<InlineCard>>>();

    CardSource Source() const
    {
        return [rows = Rows, made = Made](const FileDiffPtr&, const DiffInlineItemList& items) {
            std::vector<InlineCard*> cards;
            for (const DiffInlineItemPtr& item : items) {
                QPointer<InlineCard>& card = (*made)[item->Id];
                if (!card)
                    card = new FixedRowsCard(item, rows);
                cards.push_back(card);
            }
            return cards;
        };
    }
};

// `over` laid on `under` (source over, opaque result), as the screen shows it.
inline QColor Composited(QColor over, QColor under)
{
    const double a = over.alphaF();
    return QColor::fromRgbF(over.redF() * a + under.redF() * (1 - a), over.greenF() * a + under.greenF() * (1 - a),
                            over.blueF() * a + under.blueF() * (1 - a));
}

inline bool Near(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs the posted rebuilds and paints.
inline void SettleView()
{
    Settle();
}

} // namespace velmor::test
