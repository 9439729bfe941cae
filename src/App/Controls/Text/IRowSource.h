#pragma once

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
    // The longest row in characters, for the horizontal scroll range before any row is laid
    // out; rows found wider when painted widen the range.
    virtual int LongestRow() const = 0;
};

} // namespace velmor
