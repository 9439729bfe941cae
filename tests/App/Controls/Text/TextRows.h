/*
 * Serves a fixed list of strings as rows, answering the count, the text and the longest length
 * from its own copy.
 */
#pragma once

#include "App/Controls/Text/IRowSource.h"

#include <QStringList>

#include <algorithm>

namespace velmor::test {

// A row source over fixed texts, one row each.
class TextRows final : public IRowSource
{
public:
    explicit TextRows(QStringList texts)
        : m_texts(std::move(texts))
    {
    }

    int RowCount() const override { return static_cast<int>(m_texts.size()); }
    QString RowText(int row) const override { return m_texts[row]; }
    int LongestRow() const override
    {
        // Counted in UTF-16 units, a tab as one; with no rows the answer is 0.
        qsizetype longest = 0;
        for (const QString& text : m_texts)
            longest = std::max(longest, text.size());
        return static_cast<int>(longest);
    }

private:
    QStringList m_texts;
};

} // namespace velmor::test
