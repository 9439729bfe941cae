// The document tab strip in the real window: marks, close buttons and clicks.
#include "MainWindowHarness.h"

#include "App/Controls/Icon.h"
#include "App/Themes/ResourceKeys.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/DocumentTab.h"
#include "Views/Parts/DocumentTabsView.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

namespace velmor {
namespace {

using test::Settle;

// Drives the strip of document tabs in a real main window and checks both what the tabs draw and
// what the model behind them reports. The fixture opens two clones through the harness, so its
// tests start with two tabs, the second one checked. Clicks and hand-made events go straight to
// the widgets, Settle() follows the clicks, and the outcome is read from the tabs or from m.Model.
// The tooltip test builds a harness of its own, since it needs a tab on a specially named branch.
class DocumentTabsTest : public testing::Test
{
protected:
    DocumentTabsTest()
    {
        m.Open(m.NewClone(QStringLiteral("first"), 10));
        m.OpenTab(m.NewClone(QStringLiteral("second"), 10));
    }

    // Searches the window anew on each call, so the result is right after tabs were added or
    // closed; a pointer kept across such a change may not be.
    DocumentTab* Tab(int index) const
    {
        return qobject_cast<DocumentTab*>(m.Root()->findChildren<DocumentTab*>(QStringLiteral("DocumentTab")).at(index));
    }

    // Whether any pixel of the widget shows the colour.
    bool Shows(QWidget* widget, const QColor& colour) const
    {
        // The widget's rectangle is cut out of a grab of the window, so the pixels include what
        // lies behind the widget. The match below is exact: blended edge pixels do not count, and
        // one pixel of the pure colour is enough.
        const QImage image = m.Window->grab(QRect(widget->mapTo(m.Root(), QPoint(0, 0)), widget->size())).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    test::MainWindowHarness m;
};

TEST_F(DocumentTabsTest, MarksTheCheckedTabsIconInTheAccentColour)
{
    const QColor accent = m.Theme.Registry().Color(QStringLiteral("AccentBrush"));
    const QColor secondary = m.Theme.Registry().Color(ResourceKeys::TextSecondaryBrush);
    auto* first = Tab(0)->findChild<Icon*>(QStringLiteral("FolderIcon"));
    auto* second = Tab(1)->findChild<Icon*>(QStringLiteral("FolderIcon"));
    ASSERT_TRUE(Tab(1)->isChecked());
    EXPECT_TRUE(Shows(second, accent));
    EXPECT_FALSE(Shows(first, accent));
    EXPECT_TRUE(Shows(first, secondary));
}

TEST_F(DocumentTabsTest, ShowsTheCloseButtonOnTheCheckedTabAndUnderThePointer)
{
    EXPECT_EQ(Tab(1)->CloseButtonOpacity(), 1.0);
    EXPECT_EQ(Tab(0)->CloseButtonOpacity(), 0.0);
    // The events are sent by hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(Tab(0), &enter);
    EXPECT_EQ(Tab(0)->CloseButtonOpacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Tab(0), &leave);
    EXPECT_EQ(Tab(0)->CloseButtonOpacity(), 0.0);
}

TEST_F(DocumentTabsTest, AClickOnTheActiveTabLeavesItCheckedAndAClickOnAnotherActivatesIt)
{
    // Kept to compare identity: the first click must leave this same document active, the second
    // must replace it.
    DocumentViewModel* active = m.Model->ActiveDocument();
    QTest::mouseClick(Tab(1), Qt::LeftButton, {}, QPoint(20, 20));
    Settle();
    EXPECT_TRUE(Tab(1)->isChecked());
    EXPECT_EQ(m.Model->ActiveDocument(), active);
    QTest::mouseClick(Tab(0), Qt::LeftButton, {}, QPoint(20, 20));
    Settle();
    EXPECT_TRUE(Tab(0)->isChecked());
    EXPECT_FALSE(Tab(1)->isChecked());
    EXPECT_NE(m.Model->ActiveDocument(), active);
}

TEST_F(DocumentTabsTest, TheCloseButtonClosesItsDocument)
{
    QTest::mouseClick(Tab(1)->CloseButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(m.Model->Documents()->Count(), 1);
}

TEST_F(DocumentTabsTest, ANarrowWindowShrinksTheTabsWithoutWideningItself)
{
    // With the fixture's two clones this makes ten tabs.
    for (int index = 0; index < 8; ++index)
        m.OpenTab(m.NewClone(QStringLiteral("more%1").arg(index), 3));
    m.Window->resize(MainWindow::MinimumSize);
    Settle();
    EXPECT_EQ(m.Window->width(), MainWindow::MinimumSize.width());
    const int first = Tab(0)->width();
    for (int index = 1; index < m.Model->Documents()->Count(); ++index)
        EXPECT_EQ(Tab(index)->width(), first) << index;
    EXPECT_EQ(first, ContentTabButton::MinimumWidth);
}

TEST(DocumentTabTipTest, ShowsATipThatLooksLikeMarkupAsItIs)
{
    test::MainWindowHarness m;
    const QString clone = m.NewClone(QStringLiteral("one"), 3);
    // Git accepts this branch name, and it makes the tip text look like rich text to Qt.
    m.Repository.GitIn(clone, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("<b>wip")});
    m.Open(clone);
    auto* tab = m.Named<DocumentTab>(QStringLiteral("DocumentTab"));
    const QString tip = m.Model->ActiveDocument()->property("TabTip").toString();
    ASSERT_TRUE(tip.contains(QStringLiteral("branch <b>wip"))) << tip.toStdString();

    QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), tab->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(tab, &help);
    QLabel* shown = nullptr;
    // QToolTip gives no access to its widget, so the label is found by the object name Qt gives
    // it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            shown = qobject_cast<QLabel*>(widget);
    }
    ASSERT_NE(shown, nullptr);
    QTextDocument read;
    // The label may hold the tip as plain text or as escaped HTML. Text such as "&lt;b&gt;wip"
    // reads back as "<b>wip", so either form compares equal to the tip, while a tip rendered as
    // markup would lose its "<b>".
    read.setHtml(shown->text());
    EXPECT_EQ(Qt::mightBeRichText(shown->text()) ? read.toPlainText() : shown->text(), tip);
    EXPECT_EQ(tab->accessibleName(), tip);
    // The tip label belongs to the whole application, so it is put away before the next test.
    QToolTip::hideText();
}

} // namespace
} // namespace velmor
