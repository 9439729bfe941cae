#pragma once

#include "App/ViewModels/SettingsPage.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace velmor {

class NavList;
class PageTabList;

// The settings screen over a SettingsViewModel (its data context), the same in every look:
// it carries the Windows side navigation with the search box, the macOS tab strip and the
// KDE page list with its close bar, and shows the one its model's look asks for. The pages
// scroll in a centred column of at most 1000 pixels under the page title; each page is a
// slot that shows while its page is current. Settings apply as their controls change.
// A host that sets the property "onLayer" to true gives it the layer background.
class SettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsView(QWidget* parent = nullptr);
    ~SettingsView() override;

    // The slot of a page, in navigation order (General is 0, Updates 6); pages fill their
    // slot's layout.
    QWidget* PageSlot(int position) const { return m_pageSlots.at(static_cast<size_t>(position)); }
    static constexpr int PageCount = 7;

private:
    QWidget* BuildWindowsNavigation();
    QWidget* BuildMacTabs();
    QWidget* BuildKdePages();
    QWidget* BuildKdeCloseBar();
    QScrollArea* BuildPageContainer();
    // Binds a list's selection both ways to PageIndex.
    void BindPageIndex(QWidget* list);

    std::array<QWidget*, PageCount> m_pageSlots{};
};

} // namespace velmor
