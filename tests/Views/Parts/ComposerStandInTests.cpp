// The stand-in of a collapsed reply composer, beside or in place of the real one in a
// shown window: the same pixels, size and manners in every look and variant, and each way
// of first using it making the real composer in its place with the caret or the text
// where the user put it.
#include "App/Controls/Binding/Bindings.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "Views/Parts/CommentComposer.h"
#include "Views/Parts/ComposerStandIn.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"
#include "gui/DragAndDrop.h"
#include "gui/GoldenImage.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace velmor {
namespace {

// A reply composer's view model without unsent text: it starts collapsed.
std::unique_ptr<CommentComposerViewModel> EmptyReply()
{
    ComposerSetup setup;
    setup.Kind = ComposerKind::Reply;
    // Posting succeeds at once and reaches no service.
    setup.Post = [](QString) -> QCoro::Task<bool> { co_return true; };
    return std::make_unique<CommentComposerViewModel>(std::move(setup));
}

// Puts both widgets into one window, one above the other, so that they share theme, width and
// background, and compares the two pieces cut from a single picture of it.
TEST(ComposerStandInLook, DrawsTheCollapsedComposerInEveryLookAndVariant)
{
    for (const test::LookGoldenCase& c : test::LookGoldenCase::All()) {
        SCOPED_TRACE(c.Name);
        // Declared before the window, so it is destroyed after the widgets that were given its
        // registry.
        AppTheme theme(PlatformTheme::Resolve(c.Look, std::nullopt));
        theme.SetPreference(c.Theme);
        QWidget window;
        auto* stack = new QVBoxLayout(&window);
        auto* composer = new CommentComposer(theme.Registry(), &window);
        composer->Adopt(EmptyReply());
        auto* standIn = new ComposerStandIn(EmptyReply(), theme.Registry(), &window);
        stack->addWidget(composer);
        stack->addWidget(standIn);
        // The stretch takes the height left over; without it the layout could spread the 160
        // pixels over the two widgets.
        stack->addStretch(1);
        // The window keeps the focus: a focused composer unfolds.
        window.setFocusPolicy(Qt::StrongFocus);
        window.setFocus();
        window.resize(420, 160);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(test::Settle());

        // Equal hints matter as much as equal pixels: a layout asks for them, and a difference
        // would move everything below when one widget replaces the other.
        EXPECT_EQ(standIn->sizeHint(), composer->sizeHint());
        EXPECT_EQ(standIn->minimumSizeHint(), composer->minimumSizeHint());
        // Fatal, because pieces of different sizes can't be compared pixel by pixel.
        ASSERT_EQ(standIn->size(), composer->size());
        const QImage shot = window.grab().toImage();
        // The geometry is relative to the parent, which is the window that was grabbed, so it
        // serves as the rectangle to cut out.
        const QImage drawn = shot.copy(standIn->geometry());
        const QImage real = shot.copy(composer->geometry());
        // The images must be exactly equal. The tolerance only affects the number in the message,
        // which can therefore be smaller than the count of pixels that differ.
        EXPECT_TRUE(drawn == real) << test::GoldenImage::CountDifferences(drawn, real) << " pixels differ beyond the goldens' tolerance";
        const QPlainTextEdit* editor = composer->Editor();
        EXPECT_EQ(standIn->accessibleName(), editor->accessibleName());
        // A text edit sets its mouse cursor on the viewport, not on its frame, so that is where
        // the shape is read.
        EXPECT_EQ(standIn->cursor().shape(), editor->viewport()->cursor().shape());
        EXPECT_EQ(standIn->focusPolicy(), editor->focusPolicy());
    }
}

// A shown window on the application's theme, as the program sets it up: "Before", the
// stand-in and "After", one above the other.
struct StandInWindow
{
    // Leaves the window active and laid out, as keys and focus go astray in a window that isn't
    // active.
    StandInWindow()
    {
        Theme.SetPreference(ThemePreference::Light);
        auto model = EmptyReply();
        Model = model.get();
        Before = new QPushButton(QStringLiteral("Before"), &Window);
        StandIn = new ComposerStandIn(std::move(model), Theme.Registry(), &Window);
        After = new QPushButton(QStringLiteral("After"), &Window);
        Stack->addWidget(Before);
        Stack->addWidget(StandIn);
        Stack->addWidget(After);
        Stack->addStretch(1);
        Window.resize(500, 300);
        Window.show();
        Window.activateWindow();
        // An EXPECT, since the ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
        Place = StandIn->geometry();
    }

    // Null until a first use has made the composer.
    CommentComposer* Composer() const { return Window.findChild<CommentComposer*>(); }

    // Members are destroyed in reverse order, so the theme has to come before the window whose
    // widgets use its registry.
    AppTheme Theme{PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt)};
    QWidget Window;
    QVBoxLayout* Stack = new QVBoxLayout(&Window);
    QPushButton* Before = nullptr;
    QPointer<ComposerStandIn> StandIn;
    QPushButton* After = nullptr;
    QPointer<CommentComposerViewModel> Model;
    QRect Place;
};

TEST(ComposerStandInUse, FirstUseMakesTheRealComposerInItsPlace)
{
    struct Case
    {
        const char* Name;
        std::function<void(StandInWindow&)> Use;
        // Expected in the editor and in the view model; empty where the use enters no text.
        QString Text;
        // False for the drop alone, whose case doesn't ask where the focus is.
        bool Focused = true;
    };
    const Case cases[] = {
        {"a click", [](StandInWindow& w) { QTest::mouseClick(w.StandIn, Qt::LeftButton, {}, QPoint(40, w.StandIn->height() / 2)); }, QString()},
        {"Tab from the widget before it",
         [](StandInWindow& w) {
             w.Before->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(w.Before, Qt::Key_Tab);
         },
         QString()},
        {"keys typed", [](StandInWindow& w) { QTest::keyClicks(w.StandIn, QStringLiteral("Hi")); }, QStringLiteral("Hi")},
        {"a paste",
         [](StandInWindow& w) {
             // The clipboard has to be filled before the key, since the paste happens while the
             // key is handled.
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
             QTest::keyClick(w.StandIn, Qt::Key_V, Qt::ControlModifier);
         },
         QStringLiteral("pasted")},
        {"a right click, which opens the editor's menu",
         [](StandInWindow& w) {
             // The press, then the menu's event, as the window delivers them.
             const QPoint at(40, w.StandIn->height() / 2);
             QTest::mousePress(w.StandIn, Qt::RightButton, {}, at);
             QContextMenuEvent request(QContextMenuEvent::Mouse, at, w.StandIn->mapToGlobal(at));
             QApplication::sendEvent(w.StandIn, &request);
             // Found only if the menu opens without blocking: sendEvent has returned by now and
             // the menu is still showing.
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             // Inside a lambda a failed ASSERT leaves only the lambda; the checks in the loop
             // below still run.
             ASSERT_NE(menu, nullptr);
             QStringList offered;
             for (const QAction* action : menu->actions())
                 offered.append(action->text());
             // Closed before the focus is checked, and so that no popup is left over for the next
             // case.
             menu->close();
             // Looks for the word inside the joined texts, because an action's text can also carry
             // a mnemonic mark or a shortcut.
             EXPECT_TRUE(offered.join(QLatin1Char(' ')).contains(QStringLiteral("Paste"))) << offered.join(QLatin1Char(' ')).toStdString();
         },
         QString()},
        {"a drop",
         [](StandInWindow& w) {
             QMimeData data;
             data.setText(QStringLiteral("dropped"));
             // IgnoreAction would mean that nobody took the drop.
             EXPECT_NE(test::DragAndDrop(w.StandIn, data), Qt::IgnoreAction);
         },
         QStringLiteral("dropped"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StandInWindow w;
        c.Use(w);
        CommentComposer* composer = w.Composer();
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->Editor()->toPlainText(), c.Text);
        // The caret stands behind what was entered: at 2 after "Hi", at 0 after a plain click.
        EXPECT_EQ(composer->Editor()->textCursor().position(), c.Text.size());
        ASSERT_NE(w.Model, nullptr);
        EXPECT_EQ(DataContext(composer), w.Model.data()) << "the composer holds the stand-in's view model";
        EXPECT_EQ(w.Model->Text(), c.Text);
        if (c.Focused) {
            EXPECT_EQ(QApplication::focusWidget(), composer->Editor());
        }
        // In the stand-in's place, which has gone.
        EXPECT_EQ(composer->geometry().topLeft(), w.Place.topLeft());
        EXPECT_EQ(w.Stack->indexOf(composer), 1);
        // Delivers the deletions that are still waiting for the event loop; without this the
        // guarded pointer below could still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w.StandIn, nullptr);
    }
}

// A drag that crosses the box without a drop leaves nothing drawn behind: the editor it
// turned into hears the drag leave.
TEST(ComposerStandInUse, ADragPassingOverChangesNothingSeen)
{
    // Runs with and without a move, as a quick drag can leave right after it entered.
    for (const bool moves : {false, true}) {
        SCOPED_TRACE(moves ? "an enter, a move and a leave" : "an enter and a leave");
        StandInWindow w;
        ASSERT_TRUE(test::Settle());
        const QImage before = w.Window.grab().toImage().copy(w.Place);
        QMimeData data;
        data.setText(QStringLiteral("passing"));
        const QPoint centre = w.StandIn->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.StandIn, &enter);
        // Qt sends the move and the leave only to a widget that accepted the enter, so the rest of
        // the sequence depends on this.
        ASSERT_TRUE(enter.isAccepted());
        if (moves) {
            QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w.StandIn, &move);
        }
        QDragLeaveEvent leave;
        QApplication::sendEvent(w.StandIn, &leave);
        ASSERT_TRUE(test::Settle());
        ASSERT_NE(w.Composer(), nullptr);
        const QImage after = w.Window.grab().toImage().copy(w.Place);
        EXPECT_TRUE(after == before) << test::GoldenImage::CountDifferences(after, before) << " pixels differ beyond the goldens' tolerance";
    }
}

// Tab goes on from the editor through the composer's own stops to what followed the
// stand-in, as it would had the composer been there from the start.
TEST(ComposerStandInUse, TheComposerTakesTheStandInsPlaceInTheTabOrder)
{
    StandInWindow w;
    w.Before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.Before, Qt::Key_Tab);
    CommentComposer* composer = w.Composer();
    ASSERT_NE(composer, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), composer->Editor());
    ASSERT_TRUE(test::Settle());
    QWidget* reached = nullptr;
    // The number of stops inside the composer isn't fixed here, so Tab is pressed until the focus
    // is outside it. Ten steps bound the loop in case the focus never gets out; the check below
    // then fails on a widget inside the composer.
    for (int step = 0; step < 10 && (!reached || composer->isAncestorOf(reached)); ++step) {
        // The key goes to whichever widget has the focus now, starting with the editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget();
    }
    EXPECT_EQ(reached, w.After);
}

} // namespace
} // namespace velmor
