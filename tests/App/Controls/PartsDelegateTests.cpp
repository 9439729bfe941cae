// A parts delegate's tooltips: outside text shows as it is written.
#include "App/Controls/Widgets/PartsDelegate.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// One part over the whole row whose tooltip is the row's text.
class TipDelegate final : public PartsDelegate
{
public:
    // The part fills the item's rectangle, so a help event anywhere in the row finds it and its
    // tooltip.
    std::vector<RowPart> Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {RowPart{.Name = QStringLiteral("Name"), .Rect = option.rect, .ToolTip = index.data().toString(), .Visible = true}};
    }

protected:
    void PaintPart(QPainter&, const QStyleOptionViewItem&, const QModelIndex&, const RowPart&) const override {}
    void PartClicked(const QModelIndex&, const RowPart&) override {}
};

// The text of the tooltip on show, as a reader sees it.
QString ShownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        // Qt shows tooltips in a top-level label of its own with this object name. The label can
        // outlive its tip, so a hidden one does not count.
        if (!label || widget->objectName() != QLatin1String("qtooltip_label") || !widget->isVisible())
            continue;
        // A label left to detect its format decides by this same test whether to read its text as
        // markup. Plain text can be compared as it is; markup is rendered first, so that an
        // escaped "&lt;" counts as the "<" a reader sees.
        if (!Qt::mightBeRichText(label->text()))
            return label->text();
        QTextDocument read;
        read.setHtml(label->text());
        return read.toPlainText();
    }
    // Equals none of the test's texts, so a tooltip that never appeared fails the comparison with
    // a clear message.
    return QStringLiteral("(no tooltip)");
}

TEST(PartsDelegateTest, APartsTooltipShowsItsTextAsWritten)
{
    // Each text would suffer from careless handling: read as HTML, the third would lose its tags
    // and the fourth would show "a & b", while needless escaping would put entities into the first
    // two.
    const QStringList tips{QStringLiteral("Renamed from notes & ideas.txt"), QStringLiteral("Say \"hello\""),
                           QStringLiteral("Renamed from <b>bold</b>.txt"), QStringLiteral("a &amp; b")};
    QStringListModel model(tips);
    QListView view;
    TipDelegate delegate;
    delegate.Attach(&view);
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    // The rows need their final places before visualRect is asked for a point in them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (int row = 0; row < tips.size(); ++row) {
        const QPoint point = view.visualRect(model.index(row)).center();
        QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        // Sent straight to the viewport, which is where an item view receives its help events, so
        // there is no hover delay to wait for.
        QCoreApplication::sendEvent(view.viewport(), &help);
        EXPECT_EQ(ShownToolTip(), tips[row]);
        QToolTip::hideText();
    }
}

} // namespace
} // namespace velmor
