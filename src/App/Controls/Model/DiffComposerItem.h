#pragma once

#include "App/Controls/Model/DiffInlineItem.h"

namespace velmor {

// The composer of a new comment on a range of lines (or on the whole file).
class DiffComposerItem final : public DiffInlineItem
{
public:
    // The id every new-comment composer has.
    static inline const QString NewId = QStringLiteral("composer:new");

    DiffComposerItem(QString id, DiffSide side, int line, int firstLine);

    int FirstLine = -1;

    int StartLine() const override { return FirstLine; }
    QString ToString() const override;

private:
    bool Equals(const DiffInlineItem& other) const override;
};

} // namespace velmor
