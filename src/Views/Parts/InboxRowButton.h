#pragma once

#include "App/ViewModels/InboxItemViewModel.h"

#include <QPushButton>

class QLabel;

namespace velmor {

class ElidedLabel;
class Pill;

// One pull request of the inbox: provider badge, title with its chip above repository and
// branch, author, review status with its coloured dot, and age, in columns of 40, the
// rest, 180, 220 and 64 pixels. The row carries its item, which a click, Enter or Space
// hands to the page's open command. A row can be given another item, so that a rebuild of
// the page reuses its rows instead of making new ones.
class InboxRowButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit InboxRowButton(InboxItemViewModel item, QWidget* parent = nullptr);

    const InboxItemViewModel& Item() const { return m_item; }
    // Shows another pull request (or the same one changed); nothing when it is equal.
    void SetItem(InboxItemViewModel item);

    // The fixed badge colours: grey for every provider, blue for Azure DevOps.
    static QColor BadgeColor(bool isAzure);

signals:
    // The row received the keyboard focus.
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class StatusDot;

    void ShowItem();
    // Runs the open command of the nearest inbox page's view model with the item.
    void Open();

    InboxItemViewModel m_item;
    Pill* m_badge = nullptr;
    ElidedLabel* m_title = nullptr;
    Pill* m_chip = nullptr;
    ElidedLabel* m_repository = nullptr;
    ElidedLabel* m_branch = nullptr;
    ElidedLabel* m_author = nullptr;
    StatusDot* m_dot = nullptr;
    ElidedLabel* m_status = nullptr;
    QLabel* m_age = nullptr;
};

} // namespace velmor
