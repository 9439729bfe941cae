/*
 * Builds a comment box with Write and Preview tabs, formatting tools, a mention pop-up and a row
 * of buttons, driven by a CommentComposerViewModel set as its data context. The constructor builds
 * the rows once and binds them by property name; event handlers fetch the view model afresh
 * through Composer() and do nothing without one. Keys in the editor pass through eventFilter,
 * which lets the composer take them before the window's shortcuts. The text is persisted when the
 * focus leaves the composer and when it is hidden, moved to another window or destroyed.
 */
#include "Views/Parts/CommentComposer.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "Views/Parts/ComposerTextBinder.h"
#include "Views/Parts/MentionPopup.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmor {

namespace {

// The constructor fills %1 with the editor's text size through QString::arg, so another percent
// sign followed by a digit would be taken for a marker too. The @{...} names are not Qt style
// syntax and rely on LocalStyleSheet. A namespaced class is written with "--" in place of "::" in
// a Qt style sheet.
constexpr QStringView ComposerStyles = uR"qss(
QPushButton[styleClass~="tool"] {
    padding: 2px 6px; min-width: 26px; font-size: 12.5px; background: #00FFFFFF; border: 0;
}
QPushButton#BoldTool { font-weight: 700; }
QPushButton#ItalicTool { font-style: italic; }
QPushButton[styleClass~="tab"] { padding: 2px 10px; font-size: 12.5px; }
QPlainTextEdit#Editor { font-size: %1px; }
QPlainTextEdit[styleClass~="expanded"] { min-height: 64px; }
QFrame#PreviewPane { min-height: 64px; padding: 8px 10px; border: 1px solid @{DiffSeparator}; border-radius: 4px; }
QPushButton#CancelButton, QPushButton#AddToReviewButton, QPushButton#PostButton { font-size: 12.5px; }
velmor--ElidedLabel#PostHint { font-size: 11.5px; color: @{DiffDimForeground}; font-family: @{CodeFontFamily}; }
)qss";

// The pop-up lies on the window, out of reach of the composer's own rules.
constexpr QStringView MentionPopupStyles = uR"qss(
QFrame#MentionPopup {
    background: @{DiffThreadBackground}; border: 1px solid @{DiffThreadBorder}; border-radius: 6px; padding: 4px;
}
QListWidget#MentionList { background: #00FFFFFF; }
)qss";

// A text box for comments: it grows with its text from its minimum height (one line, or
// the style's minimum when expanded) to MaximumLines, then scrolls.
class ComposerEditor final : public QPlainTextEdit
{
public:
    static constexpr int MaximumLines = 12;

    explicit ComposerEditor(QWidget* parent)
        : QPlainTextEdit(parent)
    {
        // A size hint is read again only after updateGeometry; without this the box would keep its
        // height as lines are added or removed.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override
    {
        // The plain text layout measures its document in lines.
        const int lines = std::clamp(static_cast<int>(document()->documentLayout()->documentSize().height()), 1, MaximumLines);
        // An empty document counts as 1 line and one of 30 lines as 12. The minimum height is
        // applied afterwards: a computed 40 with a minimum of 64 gives 64.
        const int height = CommentComposer::EditorHeight(*this, lines, static_cast<int>(document()->documentMargin()));
        return {QPlainTextEdit::sizeHint().width(), std::max(height, minimumHeight())};
    }

    // The width may shrink to nothing in a narrow card, but the height is the full hint, so a
    // layout does not squeeze the lines.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

QPushButton* ComposerTool(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // A click on a tool leaves the focus in the editor, so it does not count as leaving the
    // composer.
    button->setFocusPolicy(Qt::NoFocus);
    SetStyleClass(button, QStringLiteral("tool"), true);
    return button;
}

OneWayToggle* ComposerTab(const QString& text, const QString& name, QWidget* parent)
{
    auto* tab = new OneWayToggle(text, parent);
    tab->setObjectName(name);
    // As with the tools, switching tabs by a click does not take the focus.
    tab->setFocusPolicy(Qt::NoFocus);
    SetStyleClass(tab, QStringLiteral("tab"), true);
    return tab;
}

QHBoxLayout* ComposerRow(QWidget* panel, int spacing)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// The ancestor itself counts as within. A null widget does not, so focus that goes nowhere is
// treated as having left.
bool IsWithinComposer(const QWidget* widget, const QWidget* ancestor)
{
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

} // namespace

CommentComposer::CommentComposer(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
{
    setObjectName(QStringLiteral("CommentComposer"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(BuildHeaderRow());
    stack->addWidget(BuildBody());
    stack->addWidget(BuildActionRow());
    LocalStyleSheet::Apply(this, ComposerStyles.toString().arg(EditorTextSize));

    // The filters can only be installed now, since BuildBody creates both the editor and the
    // pop-up.
    m_editor->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, not at the list widget itself.
    MentionList()->viewport()->installEventFilter(this);
    // Listened to on the application, because the focus moves between the composer's children and
    // widgets outside it, and both ends of the move are needed.
    connect(qApp, &QApplication::focusChanged, this, &CommentComposer::OnFocusChanged);
}

// The text is persisted while the view model can still be reached: an adopted one is a member and
// outlives this body. The data context is cleared only after that.
CommentComposer::~CommentComposer()
{
    // The focus moves on as the editor goes; that is no longer this composer's business.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    PersistOnLeaving();
    // The bindings' last values still reach the pop-up's list: drop them first.
    SetDataContext(this, nullptr);
    // The pop-up lies on the window, so it would not be deleted as a child of the composer. If the
    // window deleted it earlier, the pointer is null and the delete does nothing.
    delete m_mentionPopup.data();
}

// Takes ownership of the view model. The context is switched first, because the assignment below
// destroys the one adopted before, which the bindings must no longer use by then.
void CommentComposer::Adopt(std::unique_ptr<CommentComposerViewModel> composer)
{
    SetDataContext(this, composer.get());
    m_owned = std::move(composer);
}

// Adds the text lines, the document margin and the frame twice each, and the box's own margins.
// For 3 lines of 16 pixels, a document margin of 4, a frame of 1 and no other margins that is 48 +
// 8 + 2 = 58.
int CommentComposer::EditorHeight(const QFrame& box, int lines, int documentMargin)
{
    const QMargins margins = box.contentsMargins();
    return lines * box.fontMetrics().lineSpacing() + 2 * documentMargin + 2 * box.frameWidth() + margins.top() + margins.bottom();
}

// Null once the pop-up has gone, so test the pop-up before using the list.
QListWidget* CommentComposer::MentionList() const
{
    return m_mentionPopup ? m_mentionPopup->List() : nullptr;
}

// Null without a data context or with one of another type. It is fetched at each use and not kept,
// since the context can change.
CommentComposerViewModel* CommentComposer::Composer() const
{
    return qobject_cast<CommentComposerViewModel*>(DataContext(this));
}

QWidget* CommentComposer::BuildHeaderRow()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("HeaderRow"));
    QHBoxLayout* dock = ComposerRow(header, 0);
    auto* tabs = new QHBoxLayout();
    tabs->setSpacing(2);
    m_writeTab = ComposerTab(QStringLiteral("Write"), QStringLiteral("WriteTab"), header);
    m_previewTab = ComposerTab(QStringLiteral("Preview"), QStringLiteral("PreviewTab"), header);
    tabs->addWidget(m_writeTab);
    tabs->addWidget(m_previewTab);
    dock->addLayout(tabs);
    dock->addStretch(1);

    auto* toolbar = new QWidget(header);
    toolbar->setObjectName(QStringLiteral("Toolbar"));
    QHBoxLayout* tools = ComposerRow(toolbar, 2);
    struct Tool
    {
        const char* Text;
        const char* Name;
        const char* Tip;
        const char* Command;
    };
    // Each row ends in the name of a view model property. The compiler does not check these names,
    // so renaming a command there means changing its text here.
    static constexpr Tool table[] = {
        {"B", "BoldTool", "Bold", "BoldCommand"},
        {"I", "ItalicTool", "Italic", "ItalicCommand"},
        {"</>", "CodeTool", "Code", "CodeCommand"},
        {"\u2022", "ListTool", "Bulleted list", "ListCommand"},
        {"\u00B1", "SuggestButton", "Suggest a change", "SuggestCommand"},
        {"@", "MentionTool", "Mention someone", "MentionCommand"},
    };
    for (const Tool& tool : table) {
        // The label is decoded as UTF-8, since the bullet lies outside Latin-1; the other columns
        // are plain ASCII.
        QPushButton* button = ComposerTool(QString::fromUtf8(tool.Text), QString::fromLatin1(tool.Name), QString::fromLatin1(tool.Tip), toolbar);
        BindCommand(this, button, QString::fromLatin1(tool.Command));
        tools->addWidget(button);
        // The binding on CanSuggest below uses m_suggestButton without a test, so this name must
        // stay the same as the one in the table.
        if (button->objectName() == QLatin1String("SuggestButton"))
            m_suggestButton = button;
    }
    dock->addWidget(toolbar);

    // The tab and tool row shows only while the composer is expanded, as does the action row.
    Bind(this, QStringLiteral("IsExpanded"), [header](const QVariant& value) { header->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsWriting"), [this, toolbar](const QVariant& value) {
        toolbar->setEnabled(value.toBool());
        // Each tab takes clicks only from the other state: a click on the shown one does nothing.
        m_previewTab->setAttribute(Qt::WA_TransparentForMouseEvents, !value.toBool());
    }, false);
    Bind(this, QStringLiteral("IsPreview"), [this](const QVariant& value) {
        m_writeTab->setAttribute(Qt::WA_TransparentForMouseEvents, !value.toBool());
    }, false);
    BindChecked(this, m_writeTab, QStringLiteral("IsWriting"));
    BindChecked(this, m_previewTab, QStringLiteral("IsPreview"));
    // Both tabs run the same toggle. Only the mouse attributes set above keep a click on the shown
    // tab from switching away from it.
    BindCommand(this, m_writeTab, QStringLiteral("TogglePreviewCommand"));
    BindCommand(this, m_previewTab, QStringLiteral("TogglePreviewCommand"));
    Bind(this, QStringLiteral("CanSuggest"), [this](const QVariant& value) { m_suggestButton->setVisible(value.toBool()); }, false);
    return header;
}

QWidget* CommentComposer::BuildBody()
{
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Body"));
    auto* cell = new QGridLayout(body);
    cell->setContentsMargins(0, 0, 0, 0);
    // The editor comes first among the composer's text boxes: a card gives it the focus.
    m_editor = new ComposerEditor(body);
    m_editor->setObjectName(QStringLiteral("Editor"));
    m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next widget instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    // With a fixed vertical policy the editor takes exactly the height of its size hint, so it
    // grows with its text and not with spare room.
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cell->addWidget(m_editor, 0, 0);

    auto* pane = new QFrame(body);
    pane->setObjectName(QStringLiteral("PreviewPane"));
    auto* paneStack = new QVBoxLayout(pane);
    paneStack->setContentsMargins(0, 0, 0, 0);
    m_preview = new MarkdownView(m_resources, pane);
    m_preview->setObjectName(QStringLiteral("Preview"));
    paneStack->addWidget(m_preview);
    m_previewPane = pane;
    // The pane shares the editor's grid cell. Their visibility follows IsPreview and IsWriting, so
    // the two take turns in the same place.
    cell->addWidget(pane, 0, 0);

    // Must exist before BindPreview runs, which takes the pop-up's list once and binds to it.
    m_mentionPopup = new velmor::MentionPopup(m_editor);
    LocalStyleSheet::Apply(m_mentionPopup, MentionPopupStyles.toString());

    m_textBinder = new ComposerTextBinder(this, m_editor);
    Bind(this, QStringLiteral("Placeholder"), [this](const QVariant& value) {
        m_editor->setPlaceholderText(value.toString());
        m_editor->setAccessibleName(value.toString());
    }, QString());
    Bind(this, QStringLiteral("IsWriting"), [this](const QVariant& value) { m_editor->setVisible(value.toBool()); }, false);
    BindClass(this, m_editor, QStringLiteral("IsExpanded"), QStringLiteral("expanded"));
    BindPreview();
    Bind(this, QStringLiteral("IsMentionOpen"), [this](const QVariant& value) {
        if (m_mentionPopup)
            m_mentionPopup->SetOpen(value.toBool());
    }, false);
    return body;
}

void CommentComposer::BindPreview()
{
    // The preview renders the text only while it shows, so that typing does not render it.
    Bind(this, QStringLiteral("IsPreview"), [this](const QVariant& value) {
        const bool previewing = value.toBool();
        // Text changes made while the pane was hidden were not rendered, so the current text is
        // set before the pane is shown.
        if (previewing) {
            if (const CommentComposerViewModel* composer = Composer())
                m_preview->SetMarkdown(composer->Text());
        }
        m_previewPane->setVisible(previewing);
    }, false);
    Bind(this, QStringLiteral("Text"), [this](const QVariant& value) {
        // isVisibleTo asks whether the pane would show if the composer did. A preview in a
        // composer that is itself hidden for now is thus kept up to date.
        if (m_previewPane->isVisibleTo(this))
            m_preview->SetMarkdown(value.toString());
    });
    Bind(this, QStringLiteral("AnchoredText"), [this](const QVariant& value) {
        // A null value means there is no base for suggestions, which is different from a base that
        // is an empty text.
        m_preview->SetSuggestionBase(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });

    // The pop-up lies on the window, which may delete it before the composer.
    const QPointer<QListWidget> list = MentionList();
    Bind(this, QStringLiteral("MentionMatches"), [list](const QVariant& value) {
        if (!list)
            return;
        // Clearing and refilling moves the list's current row. Unblocked, that would reach the
        // handler below and change the view model's selected person.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const QVariant& match : value.toList())
            list->addItem(match.value<ReviewIdentity>().DisplayName);
    });
    Bind(this, QStringLiteral("SelectedMention"), [list, this](const QVariant& value) {
        if (!list)
            return;
        // Blocked for the same reason: this row comes from the view model and must not be sent
        // back to it.
        const QSignalBlocker quiet(list);
        const CommentComposerViewModel* composer = Composer();
        int row = -1;
        if (composer && value.canConvert<ReviewIdentity>()) {
            const QString id = value.value<ReviewIdentity>().Id;
            const auto& matches = composer->MentionMatches();
            // People are matched by Id, as two may have the same display name. With the ids a, b
            // and c and b selected, the row is 1; with no match or no selection it stays -1, which
            // clears the highlight.
            const auto found = std::find_if(matches.begin(), matches.end(), [&](const ReviewIdentity& match) { return match.Id == id; });
            row = found == matches.end() ? -1 : static_cast<int>(found - matches.begin());
        }
        // The row is an index into the view model's matches, so it fits only a list that was
        // filled from the same matches in the same order.
        list->setCurrentRow(row);
        if (m_mentionPopup && m_mentionPopup->isVisible())
            m_mentionPopup->Place();
    });
    // A press on a row selects its person.
    connect(list.data(), &QListWidget::currentRowChanged, this, [this](int row) {
        CommentComposerViewModel* composer = Composer();
        // The row is -1 when the list has no current item, and the matches may have become fewer
        // than the rows, so both ends are tested before indexing.
        if (composer && row >= 0 && row < static_cast<int>(composer->MentionMatches().size()))
            composer->SetSelectedMention(composer->MentionMatches()[static_cast<std::size_t>(row)]);
    });
}

QWidget* CommentComposer::BuildActionRow()
{
    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("ActionRow"));
    QHBoxLayout* dock = ComposerRow(actions, 8);
    m_postHint = new ElidedLabel(actions);
    m_postHint->setObjectName(QStringLiteral("PostHint"));
    BindText(this, m_postHint, QStringLiteral("PostHint"));
    // The hint has the row's only stretch, so it takes the spare width and pushes the buttons to
    // the end.
    dock->addWidget(m_postHint, 1);

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), actions);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    BindCommand(this, m_cancelButton, QStringLiteral("CancelCommand"));
    Bind(this, QStringLiteral("CanCancel"), [this](const QVariant& value) { m_cancelButton->setVisible(value.toBool()); }, false);
    m_addToReviewButton = new QPushButton(QStringLiteral("Add to review"), actions);
    m_addToReviewButton->setObjectName(QStringLiteral("AddToReviewButton"));
    BindCommand(this, m_addToReviewButton, QStringLiteral("AddToReviewCommand"));
    // Visibility is bound apart from the command: this property decides whether the button is
    // there, AddToReviewCommand what a click does.
    Bind(this, QStringLiteral("CanAddToReview"), [this](const QVariant& value) { m_addToReviewButton->setVisible(value.toBool()); }, false);
    m_postButton = new QPushButton(actions);
    m_postButton->setObjectName(QStringLiteral("PostButton"));
    SetStyleClass(m_postButton, QStringLiteral("primary"), true);
    // The button gets its caption from the view model and has none of its own until a text
    // arrives.
    Bind(this, QStringLiteral("PostText"), [this](const QVariant& value) { m_postButton->setText(value.toString()); }, QString());
    BindCommand(this, m_postButton, QStringLiteral("PostCommand"));
    // In a narrow card the hint gives way, ending in "…"; the buttons keep their texts whole.
    m_postHint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QPushButton* button : {m_cancelButton, m_addToReviewButton, m_postButton}) {
        // Fixed sizes keep the buttons at their size hints, so in a narrow row only the hint is
        // left to shrink.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        dock->addWidget(button);
    }

    Bind(this, QStringLiteral("IsExpanded"), [actions](const QVariant& value) { actions->setVisible(value.toBool()); }, false);
    return actions;
}

bool CommentComposer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // A key the composer takes is never a shortcut of the window.
            const CommentComposerViewModel* composer = Composer();
            // ActionFor is only asked here, and nothing is carried out. Accepting the event makes
            // Qt send the key on as an ordinary press, which then arrives at the KeyPress case
            // below.
            if (composer && ActionFor(*composer, static_cast<const QKeyEvent&>(*event)) != KeyAction::None) {
                event->accept();
                return true;
            }
            break;
        }
        // A key that was used stops here, so the editor does not insert it as well.
        case QEvent::KeyPress:
            if (OnEditorKeyDown(static_cast<const QKeyEvent&>(*event)))
                return true;
            break;
        // Focus in the editor unfolds the composer. The event still goes on, so the editor handles
        // its focus as usual.
        case QEvent::FocusIn:
            if (CommentComposerViewModel* composer = Composer())
                composer->SetIsExpanded(true);
            break;
        default:
            break;
        }
    } else if (m_mentionPopup && watched == MentionList()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The press selected the row; the release inserts its person.
        if (CommentComposerViewModel* composer = Composer())
            composer->PickMention(QVariant());
    }
    return QWidget::eventFilter(watched, event);
}

void CommentComposer::OnFocusChanged(QWidget* old, QWidget* now)
{
    // Only a move from inside to outside counts. Moves between the composer's own widgets, and
    // those that began elsewhere, are ignored.
    if (!IsWithinComposer(old, this) || IsWithinComposer(now, this))
        return;
    CommentComposerViewModel* composer = Composer();
    if (!composer)
        return;
    composer->Persist();
    // An empty reply folds back to its small form. A reply with text stays open, and so does a
    // composer of any other kind.
    if (composer->Kind() == ComposerKind::Reply && composer->Text().isEmpty())
        composer->SetIsExpanded(false);
}

// m_shownIn is null until the first show, so putting a new composer into its card does not count
// as leaving.
bool CommentComposer::event(QEvent* event)
{
    // Taken out of the window it was shown in (a card moves it to no parent, or elsewhere).
    if (event->type() == QEvent::ParentChange && m_shownIn && window() != m_shownIn)
        PersistOnLeaving();
    return QWidget::event(event);
}

void CommentComposer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Remembers the window to compare with at a later change of parent, and clears m_left so that
    // the next leaving persists again.
    m_shownIn = window();
    m_left = false;
}

// A hide made by the program, of the composer or of a widget around it, counts as leaving.
void CommentComposer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window still holds the composer.
    if (!event->spontaneous())
        PersistOnLeaving();
}

// Hiding, a change of window and destruction often follow one another; m_left lets only the first
// of them persist until the composer is shown again. It is set before Persist runs, so a hide
// caused by that call does not start a second one.
void CommentComposer::PersistOnLeaving()
{
    if (m_left)
        return;
    m_left = true;
    m_shownIn = nullptr;
    if (CommentComposerViewModel* composer = Composer())
        composer->Persist();
}

} // namespace velmor
