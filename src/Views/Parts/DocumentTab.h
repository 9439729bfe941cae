#pragma once

#include "Views/Parts/ContentTabButton.h"

class QGraphicsOpacityEffect;
class QPushButton;

namespace velmor {

class ElidedLabel;
class Icon;
class Pill;

// One document's tab (its data context is the DocumentViewModel): the kind mark, the
// label, the detail, the count of changed files and the close button. A click activates
// the document; the close button closes it.
class DocumentTab final : public ContentTabButton
{
    Q_OBJECT

public:
    // `document` is the tab's data context; its `Window` runs the commands.
    explicit DocumentTab(QObject* document, QWidget* parent = nullptr);

    QPushButton* CloseButton() const { return m_closeButton; }
    // The close button shows only on the checked tab and under the pointer.
    double CloseButtonOpacity() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateCloseButton();

    Pill* m_kindBadge;
    Icon* m_folderIcon;
    Icon* m_startIcon;
    ElidedLabel* m_label;
    ElidedLabel* m_detail;
    Pill* m_changesBadge;
    QPushButton* m_closeButton;
    QGraphicsOpacityEffect* m_closeOpacity;
    bool m_hovered = false;
};

} // namespace velmor
