#pragma once

#include "Core/LineEnding.h"

#include <QList>
#include <QString>
#include <QTextLayout>

namespace velmor {

// What a `RowTextArea` shows: a number of rows, each one line of text without its line
// end, with optional character formats. Read only for the rows being painted.
class IRowSource
{
public:
    virtual ~IRowSource() = default;

    virtual int RowCount() const = 0;
    virtual QString RowText(int row) const = 0;
    virtual QList<QTextLayout::FormatRange> RowFormats(int row) const
    {
        Q_UNUSED(row);
        return {};
    }
    // How the row's line ended in its file; shown as a mark while whitespace is shown.
    virtual LineEnding RowEnding(int row) const
    {
        Q_UNUSED(row);
        return LineEnding::None;
    }
    // The longest row in characters, for the horizontal scroll range before any row is laid
    // out; rows found wider when painted widen the range.
    virtual int LongestRow() const = 0;
};

} // namespace velmor
