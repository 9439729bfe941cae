#pragma once

#include "App/Controls/Text/ILineTransformer.h"

namespace velmor {

class DiffPane;

// Colours the text of a diff pane's rows: hunk headers and folds in their own colours,
// other rows with the file's syntax colours and styles.
class DiffColorizer final : public ILineTransformer
{
public:
    explicit DiffColorizer(DiffPane& pane)
        : m_pane(pane)
    {
    }

    void Transform(int row, const QString& text, QList<QTextLayout::FormatRange>& formats) const override;

private:
    DiffPane& m_pane;
};

} // namespace velmor
