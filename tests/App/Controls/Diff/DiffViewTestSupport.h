#pragma once

#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/InlineCard.h"
#include "App/Controls/Model/DisplayRowsTestSupport.h"
#include "App/Controls/Model/DiffDraftItem.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Themes/ThemeTestRegistry.h"
#include "settle/Settle.h"

#include <QColor>
#include <QHash>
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

// "line 0", "line 1", …
inline QStringList Lines(int count, const QString& prefix = QStringLiteral("line "))
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(prefix + QString::number(i));
    return lines;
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
