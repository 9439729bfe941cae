// The comment composer over a real view model whose setup records what it is asked to do,
// on a page of a shown window with a line edit "Outside" beside the page: the editor's
// keys, the gestures of each look, the mention list's place and picking, the focus and
// lifetime rules, the tabs, the preview, what the text box hands the view model, and the
// action row in a narrow card.
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "Views/Parts/CommentComposer.h"
#include "Views/Parts/ComposerTextBinder.h"
#include "Views/Parts/MentionPopup.h"
#include "common/Printers.h"
#include "common/settle/Settle.h"
#include "gui/ThemeTestRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Drives the composer with real key presses and clicks and compares the editor, the view model and
// the calls the composer makes. Make builds a shown window with a new composer and a setup whose
// callbacks write to the fixture's lists and counter; the tests then type, press keys or move the
// focus, settling after each step. The composer owns the view model, and the window owns the
// composer through its page, so a new Make or a deleted composer ends the bare pointers the
// fixture keeps. These three people are the mention candidates of each composer Make builds.
const std::vector<ReviewIdentity> People = {
    {QStringLiteral("alice"), QStringLiteral("Alice Archer")},
    {QStringLiteral("anna"), QStringLiteral("Anna Ames")},
    {QStringLiteral("arno"), QStringLiteral("Arno Alt")},
};

// The defaults give a new thread in the Windows look that posts successfully and has no
// add-to-review action, so a case names only what differs.
struct Options
{
    ComposerKind Kind = ComposerKind::NewThread;
    PlatformStyle Style = PlatformStyle::Windows;
    bool AddToReview = false;
    bool PostFails = false;
};

class CommentComposerTest : public testing::Test
{
public:
    // A new shown window whose page holds the composer over a new view model, with
    // "Outside" under the page; the editor has the focus.
    void Make(const Options& options = {})
    {
        // Replacing the window deletes the previous composer with it, so the pointer is dropped
        // first. Whatever the old one still persists on its way out lands in Persisted, which is
        // cleared at the end of Make.
        Composer = nullptr;
        Window = std::make_unique<QWidget>();
        ComposerSetup setup;
        setup.Kind = options.Kind;
        setup.Style = options.Style;
        setup.MentionCandidates = People;
        // The editor shows a mention by name, while the posted text carries this form: "@Alice
        // Archer" is posted as "@alice".
        setup.FormatMention = [](const ReviewIdentity& identity) { return QLatin1Char('@') + identity.Id; };
        // The flag is copied into the lambda, since options may be a temporary that is gone by the
        // time a post runs.
        setup.Post = [this, fails = options.PostFails](QString text) -> QCoro::Task<bool> {
            Posts.append(text);
            co_return !fails;
        };
        // Left unset otherwise: a missing callback is what makes a composer without the
        // add-to-review action.
        if (options.AddToReview)
            setup.AddToReview = [this](QString text) { Added.append(text); };
        setup.Persist = [this](QString text) { Persisted.append(text); };
        setup.Closed = [this] { ++Closed; };
        auto* stack = new QVBoxLayout(Window.get());
        Page = new QWidget(Window.get());
        auto* pageStack = new QVBoxLayout(Page);
        Composer = new CommentComposer(*Registry, Page);
        auto model = std::make_unique<CommentComposerViewModel>(std::move(setup));
        Model = model.get();
        // The composer takes the view model over; Model is only a bare pointer to it from here on.
        Composer->Adopt(std::move(model));
        pageStack->addWidget(Composer);
        stack->addWidget(Page);
        Outside = new QLineEdit(Window.get());
        Outside->setObjectName(QStringLiteral("Outside"));
        stack->addWidget(Outside);
        stack->addStretch(1);
        Window->resize(600, 400);
        Window->show();
        Window->activateWindow();
        // A widget gets the keyboard focus only in an active window, and the key helper sends its
        // presses to the focused widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        Editor()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(test::Settle());
        // Forgets what building this composer and deleting the previous one recorded, so that a
        // test sees only its own calls.
        Posts.clear();
        Added.clear();
        Persisted.clear();
        Closed = 0;
    }

    QPlainTextEdit* Editor() const { return Composer->Editor(); }

    void Type(const QString& text)
    {
        QTest::keyClicks(Editor(), text);
        ASSERT_TRUE(test::Settle());
    }

    // Takes the first chord of a sequence such as "Ctrl+Return" and sends it to whichever widget
    // has the focus, not always to the editor. One has to have it, as null would be passed on
    // otherwise.
    void Key(const QString& sequence)
    {
        const QKeyCombination key = QKeySequence::fromString(sequence, QKeySequence::PortableText)[0];
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        ASSERT_TRUE(test::Settle());
    }

    // Runs steps: "type:TEXT" or "key:SEQUENCE".
    void Run(const QStringList& steps)
    {
        for (const QString& step : steps) {
            // The numbers are the lengths of the prefixes, and the rest is taken as it is: "type:
            // hi " types the spaces too. A step that does not start with "type:" is run as a key.
            if (step.startsWith(QLatin1String("type:")))
                Type(step.mid(5));
            else
                Key(step.mid(4));
        }
    }

    void FocusOn(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(test::Settle());
    }

    // The same Windows resources for each composer, whatever Options::Style says; the style goes
    // only into the setup and so decides the gestures.
    std::unique_ptr<ResourceRegistry> Registry = test::RegistryFor(PlatformStyle::Windows);
    QWidget* Page = nullptr;
    CommentComposer* Composer = nullptr;
    CommentComposerViewModel* Model = nullptr;
    QLineEdit* Outside = nullptr;
    QStringList Posts;
    QStringList Added;
    QStringList Persisted;
    int Closed = 0;
    // Last, so that it goes first: its composer still persists into the lists above.
    std::unique_ptr<QWidget> Window;
};

TEST_F(CommentComposerTest, TheEditorsKeysActAsTheComposerSays)
{
    struct Case
    {
        const char* Name;
        Options Setup;
        QStringList Steps;
        QString Text;
        QStringList Posts = {};
        QStringList Added = {};
        int Closed = 0;
        bool EditorKeepsFocus = true;
    };
    const Options reply{.Kind = ComposerKind::Reply};
    const Options discussion{.Kind = ComposerKind::PullRequest};
    const Options reviewing{.AddToReview = true};
    // The typed "@a" lists all three people with Alice chosen, so Up wraps to Arno, and three
    // Downs pass Anna and Arno and come back to Alice. Two presses of Shift+Left after "word"
    // select "rd", which gives "wo**rd**". A successful post or add empties the text and closes
    // the composer once, which is why those cases expect an empty text and a count of 1. Lists and
    // counts a case leaves out are expected to be empty or zero.
    const Case cases[] = {
        {"Enter types a line feed", {}, {"type:one", "key:Return", "type:two"}, "one\ntwo"},
        {"the post gesture posts the trimmed text", {}, {"type: hi ", "key:Ctrl+Return"}, "", {"hi"}, {}, 1},
        {"with the list open the post gesture picks the mention", {}, {"type:@ali", "key:Ctrl+Return"}, "@Alice Archer "},
        {"with the list open Escape only closes it", {}, {"type:@ali", "key:Escape"}, "@ali"},
        {"with the list open Tab picks instead of moving the focus", {}, {"type:@ali", "key:Tab"}, "@Alice Archer "},
        {"Up wraps from the first candidate to the last", {}, {"type:@a", "key:Up", "key:Return"}, "@Arno Alt "},
        {"Down wraps from the last candidate to the first", {}, {"type:@a", "key:Down", "key:Down", "key:Down", "key:Return"},
         "@Alice Archer "},
        {"without candidates Up reaches the text box", {}, {"type:one", "key:Return", "type:two", "key:Up", "type:X"}, "oneX\ntwo"},
        {"Escape in an empty composer cancels it", {}, {"key:Escape"}, "", {}, {}, 1},
        {"Escape with a single space does nothing", {}, {"type: ", "key:Escape"}, " "},
        {"Escape in a composer that cannot be cancelled does nothing", discussion, {"key:Escape"}, ""},
        {"the post gesture on blank text posts nothing and types no line", {}, {"type:  ", "key:Ctrl+Return"}, "  "},
        // (which types nothing for it; the window-shortcut test shows that the key goes on)
        {"the add-to-review gesture without the action reaches the text box", {}, {"type:x", "key:Ctrl+Shift+Return"}, "x"},
        {"the add-to-review gesture adds to the review", reviewing, {"type:x", "key:Ctrl+Shift+Return"}, "", {}, {"x"}, 1},
        {"the bold gesture wraps the selection", {}, {"type:word", "key:Shift+Left", "key:Shift+Left", "key:Ctrl+B"}, "wo**rd**"},
        {"the italic gesture wraps the selection", {}, {"type:word", "key:Shift+Left", "key:Ctrl+I"}, "wor_d_"},
        {"Tab without candidates moves the focus on", reply, {"type:x", "key:Tab"}, "x", {}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make(c.Setup);
        Run(c.Steps);
        // The view model and the editor each hold the text, so both are compared to catch an edit
        // that reached only one of them.
        EXPECT_EQ(Model->Text(), c.Text);
        EXPECT_EQ(ComposerTextBinder::TextOf(*Editor()), c.Text);
        EXPECT_EQ(Posts, c.Posts);
        EXPECT_EQ(Added, c.Added);
        EXPECT_EQ(Closed, c.Closed);
        // Compares two truth values, so the case in which Tab moves on fails if the editor keeps
        // the focus.
        EXPECT_EQ(QApplication::focusWidget() == Editor(), c.EditorKeepsFocus);
    }
}

TEST_F(CommentComposerTest, TheGesturesAreThoseOfTheComposersLook)
{
    struct Case
    {
        const char* Name;
        PlatformStyle Style;
        const char* Key;
        QStringList Posts;
        QString Text;
    };
    // Each look is tried with its own modifier, and Windows and Mac with the other's too, which
    // must leave "x" unposted and unchanged. With nothing selected, the bold gesture inserts a
    // placeholder at the caret, hence "x**bold**".
    const Case cases[] = {
        {"Ctrl posts in the Windows look", PlatformStyle::Windows, "Ctrl+Return", {"x"}, ""},
        {"Meta does not post in the Windows look", PlatformStyle::Windows, "Meta+Return", {}, "x"},
        {"Ctrl posts in the KDE look", PlatformStyle::Kde, "Ctrl+Return", {"x"}, ""},
        {"Meta posts in the Mac look", PlatformStyle::Mac, "Meta+Return", {"x"}, ""},
        {"Ctrl does not post in the Mac look", PlatformStyle::Mac, "Ctrl+Return", {}, "x"},
        {"Meta+B bolds in the Mac look", PlatformStyle::Mac, "Meta+B", {}, "x**bold**"},
        {"Ctrl+B does not bold in the Mac look", PlatformStyle::Mac, "Ctrl+B", {}, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make({.Style = c.Style});
        Run({QStringLiteral("type:x"), QStringLiteral("key:") + QLatin1String(c.Key)});
        EXPECT_EQ(Posts, c.Posts);
        EXPECT_EQ(Model->Text(), c.Text);
    }
}

TEST_F(CommentComposerTest, TheMentionListLiesUnderTheEditorFollowsItAndPicksWithThePointer)
{
    Make();
    Type(QStringLiteral("Hi @a"));
    MentionPopup* popup = Composer->MentionPopup();
    ASSERT_TRUE(popup->isVisible());
    // On the window, not inside the composer, so that no card clips it.
    EXPECT_EQ(popup->parentWidget(), Window.get());
    // Worked out anew on each call, because the editor moves when the margins change below.
    const auto underEditor = [&] { return Editor()->mapTo(Window.get(), QPoint(0, Editor()->height())); };
    EXPECT_EQ(popup->pos(), underEditor());
    EXPECT_GE(popup->width(), MentionPopup::MinimumWidth);
    ASSERT_EQ(Composer->MentionList()->count(), 3);
    EXPECT_EQ(Composer->MentionList()->item(1)->text(), QStringLiteral("Anna Ames"));

    // Pushes the whole page right and down without touching the composer, so the list has to
    // notice that the editor moved within the window.
    Window->layout()->setContentsMargins(40, 30, 0, 0);
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(popup->pos(), underEditor()) << "it follows the editor";

    QListWidget* list = Composer->MentionList();
    // An item view gets its mouse events on the viewport, and visualItemRect uses the viewport's
    // coordinates too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_TRUE(test::Settle());
    // The pick replaces the typed "@a" and adds a space, so typing can go on straight after the
    // name.
    EXPECT_EQ(Model->Text(), QStringLiteral("Hi @Anna Ames "));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Editor()) << "the list never takes the focus";

    // Opens the list again after the pick, so that hiding the page has something to hide.
    Type(QStringLiteral("@ar"));
    ASSERT_TRUE(popup->isVisible());
    Page->hide();
    ASSERT_TRUE(test::Settle());
    EXPECT_FALSE(popup->isVisible()) << "it hides with its page";
}

TEST_F(CommentComposerTest, EveryFocusLossPersistsAndAnEmptyReplyFolds)
{
    struct Case
    {
        const char* Name;
        ComposerKind Kind;
        const char* Typed;
        bool Expanded;
    };
    const Case cases[] = {
        {"an empty reply folds", ComposerKind::Reply, "", false},
        {"a reply with text stays open", ComposerKind::Reply, "x", true},
        {"an empty new thread stays open", ComposerKind::NewThread, "", true},
        {"an empty discussion composer stays open", ComposerKind::PullRequest, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make({.Kind = c.Kind});
        Type(QString::fromLatin1(c.Typed));
        // The post button belongs to the composer, so this move must neither persist nor fold it.
        FocusOn(Composer->PostButton());
        EXPECT_EQ(Persisted, QStringList()) << "a move inside the composer is no loss";
        FocusOn(Outside);
        // One entry is expected even when nothing was typed: the empty text is persisted too, so
        // for those cases the list holds one empty string.
        EXPECT_EQ(Persisted, QStringList{QString::fromLatin1(c.Typed)});
        EXPECT_EQ(Model->IsExpanded(), c.Expanded);
        EXPECT_EQ(Composer->PostButton()->isVisible(), c.Expanded);

        FocusOn(Editor());
        EXPECT_TRUE(Model->IsExpanded()) << "the focus expands it";
        FocusOn(Outside);
        // One entry for each of the two losses. The composer does not compare the text with what
        // it persisted before.
        EXPECT_EQ(Persisted.size(), 2) << "unchanged text is persisted again";
    }
}

TEST_F(CommentComposerTest, LeavingTheScreenPersistsOnce)
{
    struct Case
    {
        const char* Name;
        std::function<void(CommentComposerTest&)> Leave;
    };
    // The last case goes through two ways of leaving in a row and still has to persist only once.
    const Case cases[] = {
        {"destroyed", [](CommentComposerTest& t) { delete t.Composer; }},
        {"hidden with its page", [](CommentComposerTest& t) { t.Page->hide(); }},
        {"taken out of the window", [](CommentComposerTest& t) { t.Composer->setParent(nullptr); }},
        {"hidden with its page and then destroyed", [](CommentComposerTest& t) {
             t.Page->hide();
             delete t.Composer;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Make();
        Type(QStringLiteral("unsent"));
        // Losing the focus persists by itself, so it happens first and its entry is cleared; the
        // one expected later can then come only from leaving the screen.
        FocusOn(Outside);
        Persisted.clear();
        // Tells after Leave whether the composer still exists, which the fixture's bare pointer
        // cannot.
        const QPointer<CommentComposer> composer(Composer);
        c.Leave(*this);
        ASSERT_TRUE(test::Settle());
        EXPECT_EQ(Persisted, QStringList{QStringLiteral("unsent")});
        // Taken out of the window, the composer has no parent left to delete it, so the test does.
        // When only hidden, it still belongs to its page.
        if (composer && !composer->parent())
            delete composer.data();
    }
}

TEST_F(CommentComposerTest, EachTabTakesClicksOnlyFromTheOtherState)
{
    Make();
    Type(QStringLiteral("**x**"));
    EXPECT_EQ(Composer->Preview()->Markdown(), QString()) << "typing does not render the hidden preview";
    struct Step
    {
        const char* Click;
        bool Preview;
    };
    // The first and third clicks hit the tab that is already chosen and must change nothing; a
    // plain toggle would switch to the preview on the first.
    const Step steps[] = {{"WriteTab", false}, {"PreviewTab", true}, {"PreviewTab", true}, {"WriteTab", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Click);
        QWidget* tab = QLatin1String(step.Click) == QLatin1String("WriteTab") ? Composer->WriteTab() : Composer->PreviewTab();
        // Through the window, which finds the widget under the pointer as a real click does.
        QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, tab->mapTo(Window.get(), tab->rect().center()));
        ASSERT_TRUE(test::Settle());
        EXPECT_EQ(Model->IsPreview(), step.Preview);
        EXPECT_EQ(Composer->PreviewPane()->isVisible(), step.Preview);
        EXPECT_EQ(Editor()->isVisible(), !step.Preview);
        // SuggestButton's parent is the toolbar, so this checks all its tools at once.
        EXPECT_EQ(Composer->SuggestButton()->parentWidget()->isEnabled(), !step.Preview) << "the toolbar works while writing";
        if (step.Preview) {
            EXPECT_EQ(Composer->Preview()->Markdown(), QStringLiteral("**x**"));
        }
    }
}

TEST_F(CommentComposerTest, AWindowShortcutDoesNotTakeAKeyTheComposerTakes)
{
    Make();
    // These count how often the window's shortcuts fire, unlike the fixture's Posts and Added,
    // which record what the composer did. Qt offers a key to the focused widget before it runs a
    // shortcut, and a widget that accepts the offer gets the key press instead.
    int posts = 0;
    int adds = 0;
    auto* post = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Return")), Window.get());
    QObject::connect(post, &QShortcut::activated, [&] { ++posts; });
    auto* add = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Return")), Window.get());
    QObject::connect(add, &QShortcut::activated, [&] { ++adds; });

    Key(QStringLiteral("Ctrl+Return"));
    EXPECT_EQ(posts, 0) << "a blank post is still the composer's key";
    Type(QStringLiteral("hi"));
    Key(QStringLiteral("Ctrl+Return"));
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(Posts, QStringList{QStringLiteral("hi")});
    // The same key goes to the window here because Make was called without AddToReview; with the
    // action the composer would take it.
    Key(QStringLiteral("Ctrl+Shift+Return"));
    EXPECT_EQ(adds, 1) << "without an add-to-review action the composer leaves its gesture alone";
}

TEST_F(CommentComposerTest, PostsTheTextAsTyped)
{
    Make();
    // A no-break space between the letters. QPlainTextEdit's toPlainText() returns it as an
    // ordinary space, so the composer has to read the document in another way to post what was
    // typed.
    Type(QStringLiteral("a\u00A0b"));
    Key(QStringLiteral("Ctrl+Return"));
    EXPECT_EQ(Posts, QStringList{QStringLiteral("a\u00A0b")});
}

TEST_F(CommentComposerTest, ARefusedPostKeepsTextSelectionAndMentions)
{
    Make({.PostFails = true});
    // Return picks Alice from the open list, which leaves "@Alice Archer " in the editor, and
    // "look" follows it.
    Run({QStringLiteral("type:@ali"), QStringLiteral("key:Return"), QStringLiteral("type:look")});
    const QString typed = QStringLiteral("@Alice Archer look");
    // The second attempt shows that the mention outlived the refusal: if it had been forgotten,
    // the post would carry "@Alice Archer look" and not "@alice look".
    for (int attempt = 0; attempt < 2; ++attempt) {
        Key(QStringLiteral("Ctrl+Return"));
        EXPECT_EQ(Model->Text(), typed);
        EXPECT_EQ(Editor()->textCursor().position(), typed.size());
        EXPECT_EQ(Model->SelectionEnd(), typed.size());
    }
    EXPECT_EQ(Posts, (QStringList{QStringLiteral("@alice look"), QStringLiteral("@alice look")}));
    EXPECT_EQ(Closed, 0);
}

TEST_F(CommentComposerTest, ToolbarEditsReachTheEditorAsOneEdit)
{
    Make();
    Type(QStringLiteral("word"));
    Editor()->selectAll();
    QTest::mouseClick(Composer->findChild<QPushButton*>(QStringLiteral("BoldTool")), Qt::LeftButton);
    ASSERT_TRUE(test::Settle());
    EXPECT_EQ(ComposerTextBinder::TextOf(*Editor()), QStringLiteral("**word**"));
    // The selection stays on the word inside the markers, not on the whole "**word**".
    EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("word"));
    EXPECT_EQ(QApplication::focusWidget(), Editor()) << "tools never take the focus";
    // One undo has to take back both pairs of asterisks. If they had reached the editor as
    // separate edits, a part of them would be left.
    Key(QStringLiteral("Ctrl+Z"));
    EXPECT_EQ(Model->Text(), QStringLiteral("word"));
}

TEST_F(CommentComposerTest, InANarrowCardThePostHintEndsInAnEllipsisAndTheButtonsStayWhole)
{
    Make({.AddToReview = true});
    auto* hint = Composer->findChild<ElidedLabel*>(QStringLiteral("PostHint"));
    ASSERT_NE(hint, nullptr);
    // At full width the hint is shown whole, so the ellipsis further down can come only from the
    // narrower card.
    EXPECT_EQ(hint->DisplayedText(), QStringLiteral("Ctrl+Enter"));

    // A card gives the composer its width, however narrow: room for the buttons and half
    // the hint.
    const QWidget* actions = Composer->findChild<QWidget*>(QStringLiteral("ActionRow"));
    ASSERT_NE(actions, nullptr);
    const int narrow = actions->minimumSizeHint().width() + hint->fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Enter")) / 2;
    // Out of the layout first, which would otherwise set the composer's width again and undo the
    // geometry given here.
    Page->layout()->removeWidget(Composer);
    Composer->setGeometry(0, 0, narrow, Composer->sizeHint().height());
    ASSERT_TRUE(test::Settle());
    const QString shown = hint->DisplayedText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The shortened text, ellipsis included, has to fit the label, or the end would be cut off
    // when painted.
    EXPECT_LE(hint->fontMetrics().horizontalAdvance(shown), hint->contentsRect().width());
    for (const char* name : {"CancelButton", "AddToReviewButton", "PostButton"}) {
        const auto* button = Composer->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // The buttons keep at least the width they ask for, so the missing space is taken from the
        // hint alone.
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
    }
}

// No view model is adopted here, so there is nothing to post or cancel. OnEditorKeyDown has to
// cope with that and return false, which leaves the key to the text box; both keys are ones a
// composer with a model acts on.
TEST(CommentComposerWithoutModel, LeavesEveryKeyToTheTextBox)
{
    const std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    CommentComposer composer(*registry);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::ControlModifier}, std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        EXPECT_FALSE(composer.OnEditorKeyDown(press));
    }
}

} // namespace
} // namespace velmor
