#pragma once

#include "App/Controls/Diff/InlineCard.h"

#include <QPointer>

class QLabel;

namespace velmor {

// The card of a new comment: a title naming the lines and the composer the comment host
// built, whose text input takes the keyboard focus when the card is first shown in a
// window. The card owns the composer, so a rebuild that keeps the card keeps what was typed.
class ComposerCard : public InlineCard
{
    Q_OBJECT

public:
    static constexpr int EstimatedRows = 9;

    // `item` is a composer item; `composer` must not be null.
    ComposerCard(DiffInlineItemPtr item, InlineCardState state, QWidget* composer, QWidget* parent = nullptr);

    // "Comment on this file", "Comment on line N" or "Comment on lines A–B" (1-based).
    static QString TitleFor(int firstLine, int line);

    int EstimateRows() const override { return EstimatedRows; }
    QWidget* Composer() const { return m_composer; }
    // The composer's text input: the composer itself when it is a text box, else the first
    // text box inside it; null when it has none.
    QWidget* Input() const;
    QLabel& Title() const { return *m_title; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_title;
    QPointer<QWidget> m_composer;
    bool m_focusGiven = false;
};

} // namespace velmor
