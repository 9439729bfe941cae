#pragma once

#include <QWidget>

namespace velmor::probe {

// Every control style on one window, for `ui --gallery`: the four info bars, a settings
// card, tabs, buttons, pills, a segmented control, a navigation list, a card, a label per
// text class and both marks. Buttons print "clicked NAME".
class StyleGallery : public QWidget
{
    Q_OBJECT

public:
    explicit StyleGallery(QWidget* parent = nullptr);
};

} // namespace velmor::probe
