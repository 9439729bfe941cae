#pragma once

#include "App/Controls/Model/DiffStagingMode.h"
#include "App/Controls/Model/StagingAction.h"
#include "Diffing/LineSelection.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace velmor {

// The buttons at the right end of a hunk's header row: "Discard hunk" and "Stage hunk"
// for unstaged changes, "Unstage hunk" otherwise. A click hands the button's action and
// the hunk's lines to the callback. A rebuild makes a bar for every hunk of the file, so
// the buttons are made only when the bar is first measured, fitted or shown: bars that
// never come into view stay bare widgets.
class HunkActionBar : public QWidget
{
    Q_OBJECT

public:
    using Callback = std::function<void(StagingAction action, const LineSelection& lines)>;

    static constexpr int Spacing = 6;
    // Button text size in logical pixels, and the padding left and right of it.
    static constexpr double TextPixels = 11.5;
    static constexpr int SidePadding = 8;
    static constexpr int MinButtonHeight = 14;

    HunkActionBar(int headerRow, LineSelection lines, DiffStagingMode mode, Callback callback, QWidget* parent = nullptr);

    int HeaderRow() const { return m_headerRow; }
    const LineSelection& Lines() const { return m_lines; }
    DiffStagingMode Mode() const { return m_mode; }
    const std::vector<QPushButton*>& Buttons();

    // Every button becomes the line height less 2 high, at least 14.
    void Fit(int lineHeight);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void EnsureButtons();
    void AddButton(const char* name, const QString& text, StagingAction action, bool primary);

    int m_headerRow;
    LineSelection m_lines;
    DiffStagingMode m_mode;
    Callback m_callback;
    std::vector<QPushButton*> m_buttons;
    int m_buttonHeight = MinButtonHeight;
};

} // namespace velmor
