#pragma once

#include "App/Controls/Model/DiffSide.h"

#include <QString>

#include <memory>
#include <typeinfo>
#include <vector>

namespace velmor {

// Review material anchored to a line of the shown file (a thread, a draft, the new-comment
// composer, an agent suggestion or note), which the diff control shows as a card below its
// anchor. Items are immutable and compare by value: two items are equal when they are of
// the same kind and all their fields are equal.
class DiffInlineItem
{
public:
    virtual ~DiffInlineItem() = default;

    // Unique within one list; also the key of the item's card, toggled state and rows.
    QString Id;
    DiffSide Side = DiffSide::Right;
    // Zero-based anchor line on `Side` (the last line of a range); -1 for the whole file.
    int Line = -1;

    // The first line of the anchored range.
    virtual int StartLine() const = 0;
    // Whether the item's card starts expanded.
    virtual bool StartsExpanded() const { return true; }

    virtual QString ToString() const = 0;

    friend bool operator==(const DiffInlineItem& a, const DiffInlineItem& b) { return typeid(a) == typeid(b) && a.Equals(b); }

protected:
    DiffInlineItem(QString id, DiffSide side, int line)
        : Id(std::move(id))
        , Side(side)
        , Line(line)
    {
    }
    DiffInlineItem(const DiffInlineItem&) = default;
    DiffInlineItem& operator=(const DiffInlineItem&) = default;

    bool SameBase(const DiffInlineItem& other) const { return Id == other.Id && Side == other.Side && Line == other.Line; }

private:
    // Called only with an item of the same dynamic type.
    virtual bool Equals(const DiffInlineItem& other) const = 0;
};

using DiffInlineItemPtr = std::shared_ptr<const DiffInlineItem>;
using DiffInlineItemList = std::vector<DiffInlineItemPtr>;
using DiffInlineItemListPtr = std::shared_ptr<const DiffInlineItemList>;

} // namespace velmor
