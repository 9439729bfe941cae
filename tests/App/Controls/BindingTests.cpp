/*
 * Checks that callbacks and widgets bound by property path follow the data context their view is
 * given, and that edits in a widget travel back into the source. A test builds a source, either
 * the small Holder or the demo view model, attaches it with SetDataContext, then changes one end
 * and compares the other. Losing the source, by deletion or by a null context, has to bring the
 * fallbacks back. The fixture owns a manual clock, so a running command moves on only when a test
 * advances the time.
 */
#include "KitDemoViewModel.h"
#include "view/KitDemoView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Ui/AsyncRelayCommand.h"
#include "Foundation/ManualTimeProvider.h"
#include "common/ExpectBoundNames.h"
#include "common/settle/Settle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace velmor {
namespace {

using test::KitDemoChild;
using test::KitDemoView;
using test::KitDemoViewModel;

// A parent whose child can be swapped from outside, and whose Count keeps what it is
// given only up to 10.
class Holder final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(velmor::test::KitDemoChild* Child READ Child NOTIFY PropertyChanged)
    Q_PROPERTY(int Count READ Count WRITE SetCount NOTIFY PropertyChanged)

public:
    KitDemoChild* Child() const { return m_child; }
    // The child is borrowed and never deleted here, so whoever sets it must keep it alive or set
    // null first.
    void SetChild(KitDemoChild* child) { SetField(m_child, child, "Child"); }
    int Count() const { return m_count; }
    void SetCount(int count)
    {
        // Counts calls rather than changes, so a needless write of an equal value shows up as
        // well.
        ++Writes;
        // Given 42 it stores 10, which leaves the writer holding a value that the source did not
        // keep.
        SetField(m_count, std::min(count, 10), "Count");
    }

    int Writes = 0;

private:
    KitDemoChild* m_child = nullptr;
    int m_count = 0;
};

class BindingTest : public testing::Test
{
protected:
    void Show(QWidget& view)
    {
        view.resize(400, 400);
        view.show();
        // The ASSERT macros need a function returning void, and on failure they leave only this
        // helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Moves the clock first and settles afterwards, so that work which became due has run before
    // the caller looks at the result.
    void Advance(std::chrono::milliseconds delta)
    {
        m_time.Advance(delta);
        ASSERT_TRUE(test::Settle());
    }

    // Models are given its address. As a member of the fixture it outlives those built as locals
    // in a test.
    ManualTimeProvider m_time;
};

TEST_F(BindingTest, TheDemoViewBindsOnlyMembersTheViewModelHas)
{
    test::ExpectBoundNames(KitDemoViewModel::staticMetaObject,
                           {"Text", "SlowCommand", "Child.Name", "Choices", "ChoiceIndex", "IsSelected", "ToggleCommand", "Items"});
}

TEST_F(BindingTest, APathFollowsAReplacedHopAndShowsTheFallbackWhileItIsNull)
{
    Holder holder;
    KitDemoChild first(QStringLiteral("first"));
    KitDemoChild second(QStringLiteral("second"));
    QObject view;
    std::vector<QString> shown;
    // Bound before there is a data context, so the fallback is already delivered once here.
    Bind(&view, QStringLiteral("Child.Name"), [&](const QVariant& value) { shown.push_back(value.toString()); }, QStringLiteral("(none)"));
    SetDataContext(&view, &holder);
    holder.SetChild(&first);
    holder.SetChild(&second);
    first.SetName(QStringLiteral("first renamed")); // no longer on the path
    second.SetName(QStringLiteral("second renamed"));
    holder.SetChild(nullptr);
    second.SetName(QStringLiteral("second again")); // nor is this
    // The rename made while this child was off the path recorded nothing. It shows only now,
    // because the name is read afresh, and so the last entry is "first renamed" and not "first".
    holder.SetChild(&first);
    // Declared without a context, then given one whose child is still missing.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("(none)"), QStringLiteral("(none)"), QStringLiteral("first"), QStringLiteral("second"),
                                           QStringLiteral("second renamed"), QStringLiteral("(none)"),
                                           QStringLiteral("first renamed")}));
}

TEST_F(BindingTest, TheDemoChildNameFollowsReplacementsAndDeletion)
{
    KitDemoViewModel model(&m_time);
    KitDemoView view;
    SetDataContext(&view, &model);
    EXPECT_EQ(view.ChildName()->text(), QStringLiteral("first"));
    model.ReplaceChild(QStringLiteral("second")); // the old child is deleted
    EXPECT_EQ(view.ChildName()->text(), QStringLiteral("second"));
    model.Child()->SetName(QStringLiteral("renamed"));
    EXPECT_EQ(view.ChildName()->text(), QStringLiteral("renamed"));
    // An invalid QVariant leaves the model without a child, where a string makes a new one of that
    // name.
    model.ReplaceChild(QVariant());
    EXPECT_EQ(view.ChildName()->text(), QStringLiteral("(no child)"));
    model.ReplaceChild(QStringLiteral("third"));
    EXPECT_EQ(view.ChildName()->text(), QStringLiteral("third"));
}

TEST_F(BindingTest, TwoWayBindingsDoNotEchoButShowWhatTheSourceKept)
{
    Holder holder;
    QSpinBox spin;
    // The range has to take in 42, so that the cut to 10 further down is the holder's doing and
    // not the spin box's.
    spin.setRange(0, 100);
    QObject view;
    int set = 0;
    BindTwoWay(
        &view, QStringLiteral("Count"),
        [&](const QVariant& value) {
            ++set;
            spin.setValue(value.toInt());
        },
        &spin, &QSpinBox::valueChanged);
    SetDataContext(&view, &holder);
    // Attaching the context may already have called the setter, so later checks compare with this
    // count instead of a fixed number.
    const int setByBinding = set;
    EXPECT_EQ(holder.Writes, 0) << "setting the widget is not written back";

    spin.setValue(7);
    EXPECT_EQ(holder.Count(), 7);
    EXPECT_EQ(set, setByBinding) << "the written value is not echoed into the widget";

    // The spin box emits 42, SetCount stores 10 and the widget is put back to 10. That correction
    // changes the spin box again, yet Writes goes only from 1 to 2, so it is not sent back to the
    // holder.
    spin.setValue(42); // the holder keeps 10
    EXPECT_EQ(holder.Count(), 10);
    EXPECT_EQ(spin.value(), 10);
    EXPECT_EQ(holder.Writes, 2);

    // This direct call is the third write. An echo from the spin box as it moves to 3 would make
    // it four.
    holder.SetCount(3);
    EXPECT_EQ(spin.value(), 3);
    EXPECT_EQ(holder.Writes, 3);
}

TEST_F(BindingTest, TypingReachesTheViewModelAndLabelsShowItAsPlainText)
{
    KitDemoViewModel model(&m_time);
    KitDemoView view;
    SetDataContext(&view, &model);
    Show(view);
    // Eight characters: three for the opening tag, one for the x and four for the closing tag.
    QTest::keyClicks(view.Edit(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(model.Text(), QStringLiteral("<b>x</b>"));
    EXPECT_EQ(model.Length(), 8);
    EXPECT_EQ(view.Label()->text(), QStringLiteral("<b>x</b>"));
    // QLabel's default format guesses, and would draw these tags as bold text while text() still
    // returned them unchanged.
    EXPECT_EQ(view.Label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.Edit()->cursorPosition(), 8);
}

TEST_F(BindingTest, RefillingTheChoicesKeepsTheViewModelsIndex)
{
    KitDemoViewModel model(&m_time);
    model.SetChoiceIndex(2);
    KitDemoView view;
    SetDataContext(&view, &model);
    EXPECT_EQ(view.Choices()->currentText(), QStringLiteral("Gamma"));

    // A QComboBox that is emptied drops its current index to -1. Carried back by the two-way
    // binding, that would overwrite the 2 held by the model.
    model.RefillChoices();
    EXPECT_EQ(view.Choices()->count(), 4);
    EXPECT_EQ(model.ChoiceIndex(), 2);
    EXPECT_EQ(view.Choices()->currentText(), QStringLiteral("Gamma"));

    view.Choices()->setCurrentIndex(3); // as a user's pick
    EXPECT_EQ(model.ChoiceIndex(), 3);
    // The second refill has to keep the index picked in the widget, 3, and not the 2 the model
    // began with.
    model.RefillChoices();
    EXPECT_EQ(model.ChoiceIndex(), 3);
    EXPECT_EQ(view.Choices()->currentText(), QStringLiteral("Delta"));
    model.SetChoiceIndex(0);
    EXPECT_EQ(view.Choices()->currentText(), QStringLiteral("Alpha"));
}

TEST_F(BindingTest, ACommandButtonIsDisabledWhileItsCommandRuns)
{
    KitDemoViewModel model(&m_time);
    KitDemoView view;
    SetDataContext(&view, &model);
    Show(view);
    QPushButton* button = view.Button();
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The cast is unchecked and holds only as long as the model's SlowCommand really is an
    // AsyncRelayCommand.
    EXPECT_TRUE(static_cast<AsyncRelayCommand*>(model.SlowCommand())->IsRunning());
    EXPECT_FALSE(button->isEnabled());
    // A click on a disabled button does nothing, which is why RunCount is still 1 at the end.
    QTest::mouseClick(button, Qt::LeftButton);
    Advance(1s);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(model.RunCount(), 1);
}

TEST_F(BindingTest, AOneWayToggleShowsOnlyTheViewModelsState)
{
    KitDemoViewModel model(&m_time);
    KitDemoView view;
    SetDataContext(&view, &model);
    Show(view);
    // The click runs the command but leaves the toggle unchecked. Only the change of IsSelected
    // below checks it.
    QTest::mouseClick(view.Toggle(), Qt::LeftButton);
    EXPECT_EQ(model.ToggleCount(), 1);
    EXPECT_FALSE(view.Toggle()->isChecked());
    model.SetIsSelected(true);
    EXPECT_TRUE(view.Toggle()->isChecked());
}

TEST_F(BindingTest, AStyleClassBoundToAFlagRestylesTheWidget)
{
    KitDemoViewModel model(&m_time);
    QWidget view;
    // The sheet sits on the parent and reaches the label from there. The ~= selector matches one
    // word in a list of classes, and being more specific it wins over the plain QLabel rule.
    view.setStyleSheet(QStringLiteral("QLabel { background: #0000ff; } QLabel[styleClass~=\"primary\"] { background: #ff0000; }"));
    auto* label = new QLabel(QStringLiteral("x"), &view);
    label->setGeometry(0, 0, 40, 20);
    BindClass(&view, label, QStringLiteral("IsSelected"), QStringLiteral("primary"));
    SetDataContext(&view, &model);
    Show(view);
    // The label is 40 by 20, so (35, 10) lies well to the right of the "x" and reads pure
    // background. Each call renders the label anew.
    const auto pixel = [&] { return label->grab().toImage().pixel(35, 10); };
    EXPECT_EQ(pixel(), qRgb(0, 0, 255));
    model.SetIsSelected(true);
    EXPECT_EQ(StyleClasses(label), QStringList{QStringLiteral("primary")});
    EXPECT_EQ(pixel(), qRgb(255, 0, 0));
    model.SetIsSelected(false);
    EXPECT_EQ(pixel(), qRgb(0, 0, 255));
}

TEST_F(BindingTest, DeletingTheViewModelFirstLeavesTheViewShowingFallbacks)
{
    auto* model = new KitDemoViewModel(&m_time);
    model->SetText(QStringLiteral("hello"));
    KitDemoView view;
    SetDataContext(&view, model);
    Show(view);
    QPointer<KitDemoViewModel> guard(model);
    delete model;
    EXPECT_EQ(view.ChildName()->text(), QStringLiteral("(no child)"));
    EXPECT_EQ(view.Label()->text(), QString());
    EXPECT_FALSE(view.Button()->isEnabled());
    EXPECT_EQ(view.Items()->RowCount(), 0);
    // Input that arrives after the source is gone must find nothing to write to, and settling lets
    // queued work run as well.
    QTest::keyClicks(view.Edit(), QStringLiteral("typed into nothing"));
    QTest::mouseClick(view.Toggle(), Qt::LeftButton);
    ASSERT_TRUE(test::Settle());
}

TEST_F(BindingTest, ANullDataContextDropsTheBindingsFromTheOldSource)
{
    KitDemoViewModel model(&m_time);
    KitDemoView view;
    SetDataContext(&view, &model);
    model.SetText(QStringLiteral("bound"));
    SetDataContext(&view, nullptr);
    EXPECT_EQ(DataContext(&view), nullptr);
    // Set while detached, so the label must stay empty. Attaching the model again reads the
    // current value, "after", and not the "bound" seen earlier.
    model.SetText(QStringLiteral("after"));
    EXPECT_EQ(view.Label()->text(), QString());
    EXPECT_EQ(view.ChildName()->text(), QStringLiteral("(no child)"));
    SetDataContext(&view, &model);
    EXPECT_EQ(view.Label()->text(), QStringLiteral("after"));
}

} // namespace
} // namespace velmor

#include "BindingTests.moc"
