/*
 * Builds the page for resolving merge conflicts and ties it to a MergeViewModel, which arrives as
 * the widget's data context. The constructor creates the file list and the merge area, whose
 * controls are bound by property name, so values flow in from the view model and clicks go back as
 * commands or property writes. An application-wide event filter turns key presses inside the page
 * into the same commands. Focus goes to the merge panes when the page is shown, when its context
 * changes and when a merge loads. One button is bound to a separate shell context instead.
 */
#include "Views/Parts/MergeAreaView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Icon.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/Merge/MergeView.h"
#include "App/Controls/SegmentedControl.h"
#include "App/Controls/Widgets/OneWayToggle.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Merging/MergeViewModel.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/Command.h"
#include "Views/Parts/KeyedFrame.h"
#include "Views/Parts/MergeFileRow.h"
#include "Views/Parts/MergeHeaders.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The command names are looked up as properties of the view model at run time, so a misspelt one
// compiles and its key simply does nothing. Save and undo are listed under both Control and Meta.
// The order does not matter as long as no gesture appears twice, since the first match ends the
// search.
constexpr MergeAreaView::KeyBinding Keys[] = {
    {QKeyCombination(Qt::AltModifier, Qt::Key_Left), "UseOursCommand"},
    {QKeyCombination(Qt::AltModifier, Qt::Key_Right), "UseTheirsCommand"},
    {QKeyCombination(Qt::AltModifier, Qt::Key_B), "UseBothCommand"},
    {QKeyCombination(Qt::NoModifier, Qt::Key_F8), "NextConflictCommand"},
    {QKeyCombination(Qt::ShiftModifier, Qt::Key_F8), "PreviousConflictCommand"},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_S), "SaveCommand"},
    {QKeyCombination(Qt::MetaModifier, Qt::Key_S), "SaveCommand"},
    {QKeyCombination(Qt::ControlModifier, Qt::Key_Z), "UndoCommand"},
    {QKeyCombination(Qt::MetaModifier, Qt::Key_Z), "UndoCommand"},
};

// Sizes are given in pixels but set in points, converted by PointsPerPixel. The font comes in by
// value, so the family of the caller's font is kept.
QFont Sized(QFont font, double pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPointSizeF(pixels * PointsPerPixel);
    font.setWeight(weight);
    return font;
}

QPushButton* IconButton(const ResourceRegistry& resources, const char* name, QStringView icon, const QString& tooltip,
                        const QString& accessibleName)
{
    auto* button = new QPushButton;
    button->setObjectName(QString::fromLatin1(name));
    SetStyleClass(button, QStringLiteral("icon"), true);
    button->setToolTip(tooltip);
    button->setAccessibleName(accessibleName);
    // The icon is a child widget lying over the button. Without the mouse-transparent attribute
    // below it would take the clicks meant for the button.
    auto* glyph = new Icon(button);
    glyph->SetRegistry(&resources);
    glyph->SetDataKey(icon.toString());
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(glyph);
    return button;
}

// Shows a bar while the text at `path` is present (an empty text too) with that message.
void BindMessageBar(QObject* view, InfoBar* bar, const QString& path)
{
    // Hidden until the binding delivers a text. The test is for a null value and not for an empty
    // string, so a view model closes the bar by clearing the property altogether.
    bar->hide();
    Bind(view, path, [bar](const QVariant& text) {
        bar->SetMessage(text.toString());
        bar->setVisible(!text.isNull());
    });
}

InfoBar* Bar(const char* name, InfoBarSeverity severity, const QString& title)
{
    auto* bar = new InfoBar;
    bar->setObjectName(QString::fromLatin1(name));
    bar->SetSeverity(severity);
    bar->SetTitle(title);
    return bar;
}

} // namespace

const QString MergeAreaView::KeysText =
    QStringLiteral("Alt+\u2190 use ours    Alt+\u2192 use theirs    Alt+B both    F8 next conflict    Ctrl+S save");

std::span<const MergeAreaView::KeyBinding> MergeAreaView::KeyTable()
{
    return Keys;
}

MergeAreaView::MergeAreaView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
    , m_shellBindings(new QObject(this))
{
    setObjectName(QStringLiteral("MergeAreaView"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The file list has a fixed width, and the stretch of 1 gives the merge area the rest. Both
    // must be built before the connection below, because BuildMergeArea creates m_mergeView.
    root->addWidget(BuildFileList());
    root->addWidget(BuildMergeArea(), 1);

    // Connected once for the page's life. The view model is looked up when the signal comes, so a
    // change of context needs no reconnecting, and a request without a view model is dropped.
    connect(m_mergeView, &MergeView::ResolveRequested, this, [this](int chunk, ConflictResolution resolution) {
        if (m_subscribed)
            m_subscribed->Resolve(chunk, resolution);
    });
    velmor::OnDataContextChanged(this, this, [this](QObject* context) { OnDataContextChanged(context); });
    // Installed on the application because key events go to the focused pane or edit box, not to
    // this page. The filter therefore sees the events of the whole program and has to turn away
    // foreign ones early.
    qApp->installEventFilter(this);
}

MergeAreaView::~MergeAreaView() = default;

QWidget* MergeAreaView::BuildFileList()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("FileColumn"));
    column->setFixedWidth(FileListWidth);
    auto* dock = new QVBoxLayout(column);
    dock->setContentsMargins(6, 4, 6, 0);
    dock->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("Conflicted files"));
    title->setObjectName(QStringLiteral("FilesTitle"));
    title->setFont(Sized(title->font(), 13, QFont::DemiBold));
    title->setContentsMargins(12, 6, 12, 8);
    dock->addWidget(title);

    // Makes the row for one file. The checked state is set here as well as in the SelectedFile
    // binding below, since a row can be made after that binding last ran.
    auto* host = new ItemsHost([this](QObject* file) -> QWidget* {
        auto* row = new MergeFileRow(m_resources, file);
        const QObject* context = DataContext(this);
        row->setChecked(context && context->property("SelectedFile").value<QObject*>() == file);
        // A chosen row writes to the view model instead of checking itself. The context is fetched
        // at click time, so the write goes to the current view model.
        connect(row, &MergeFileRow::SelectRequested, this, [this](QObject* chosen) {
            if (QObject* context = DataContext(this))
                context->setProperty("SelectedFile", QVariant::fromValue(qobject_cast<MergeFileViewModel*>(chosen)));
        });
        return row;
    });
    host->setObjectName(QStringLiteral("FileListRows"));
    // The rows from the top, the rest of the list empty below them.
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addWidget(host);
    rowsLayout->addStretch(1);
    auto* list = new QScrollArea;
    list->setObjectName(QStringLiteral("FileList"));
    SetStyleClass(list, QStringLiteral("nav"), true);
    list->setWidget(rows);
    list->setWidgetResizable(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    BindItems(this, host, QStringLiteral("Files"));
    // Goes through all rows, so that the old selection is cleared along with setting the new one.
    // A null selection unchecks every row.
    Bind(this, QStringLiteral("SelectedFile"), [host](const QVariant& selected) {
        const QObject* file = selected.value<QObject*>();
        for (int i = 0; i < host->RowCount(); ++i) {
            if (auto* row = qobject_cast<MergeFileRow*>(host->RowView(i)))
                row->setChecked(file && row->File() == file);
        }
    });
    dock->addWidget(list, 1);

    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("MergingCard"));
    SetStyleClass(card, QStringLiteral("card"), true);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    auto* merging = new QLabel;
    merging->setObjectName(QStringLiteral("MergingText"));
    SetStyleClass(merging, QStringLiteral("caption"), true);
    merging->setWordWrap(true);
    merging->setTextFormat(Qt::RichText);
    cardLayout->addWidget(merging);
    auto* cardHolder = new QWidget;
    auto* holderLayout = new QVBoxLayout(cardHolder);
    holderLayout->setContentsMargins(6, 8, 6, 12);
    holderLayout->addWidget(card);
    dock->addWidget(cardHolder);
    // "Merging THEIRS into OURS", the labels in the code font. They come from outside:
    // escaped, never read as markup.
    auto labels = std::make_shared<std::pair<QString, QString>>();
    // The two labels arrive through separate bindings, and either one must redraw the whole
    // sentence. The shared pair keeps both texts alive after this function returns, for as long as
    // a callback holds it.
    const auto compose = [this, merging, labels] {
        QString family = QStringLiteral("monospace");
        // The font is asked for on each composition, so that a changed theme is picked up.
        try {
            family = m_resources.Family(ResourceKeys::CodeFontFamily);
        } catch (const std::exception&) {
            // A look without a code font keeps the generic one.
        }
        const auto code = [&family](const QString& text) {
            // Both arguments go into one arg() call, which replaces them in a single pass. A
            // branch named "fix%1" thus keeps its "%1"; with two chained calls the second could
            // fill it in.
            return QStringLiteral("<span style=\"font-family:'%1'\">%2</span>").arg(family.toHtmlEscaped(), text.toHtmlEscaped());
        };
        merging->setText(QStringLiteral("Merging ") + code(labels->first) + QStringLiteral(" into ") + code(labels->second));
    };
    Bind(this, QStringLiteral("TheirsLabel"), [labels, compose](const QVariant& text) {
        labels->first = text.toString();
        compose();
    }, QString());
    Bind(this, QStringLiteral("OursLabel"), [labels, compose](const QVariant& text) {
        labels->second = text.toString();
        compose();
    }, QString());
    // The label is the connection's context object, so the callback ends with the label it writes
    // to.
    connect(&m_resources, &ResourceRegistry::Changed, merging, compose);
    return column;
}

QWidget* MergeAreaView::BuildMergeArea()
{
    auto* area = new KeyedFrame(m_resources, ResourceKeys::LayerBackground.toString());
    area->setObjectName(QStringLiteral("MergeArea"));
    // The line is drawn on the top and left edges. The layout's margins below repeat the 1, 1, 0,
    // 0, so that the children do not cover it.
    area->SetStroke(ResourceKeys::StrokeBrush.toString(), QMargins(1, 1, 0, 0));
    area->SetRadiusKey(ResourceKeys::LayerCornerRadius.toString());
    auto* dock = new QVBoxLayout(area);
    dock->setContentsMargins(1, 1, 0, 0);
    dock->setSpacing(0);
    dock->addWidget(BuildToolbar());
    dock->addWidget(BuildInfoBars());
    dock->addWidget(new MergeHeaders(m_resources, this));
    m_mergeView = new MergeView(m_resources);
    dock->addWidget(m_mergeView, 1);
    dock->addWidget(BuildStatusLine());
    // Comes after m_mergeView is created, because the bindings capture that pointer.
    BindMergeView();
    return area;
}

QWidget* MergeAreaView::BuildToolbar()
{
    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("MergeToolbar"));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(16, 12, 16, 8);
    row->setSpacing(6);

    QPushButton* previous = IconButton(m_resources, "PreviousConflictButton", u"Icon.ArrowUp",
                                       QStringLiteral("Previous conflict (Shift+F8)"), QStringLiteral("Previous conflict"));
    // Button and key share one command: the F8 entries in the key table name the same properties
    // as these two buttons.
    BindCommand(this, previous, QStringLiteral("PreviousConflictCommand"));
    row->addWidget(previous);
    m_conflictText = new QLabel;
    m_conflictText->setObjectName(QStringLiteral("ConflictText"));
    QFont bold = m_conflictText->font();
    bold.setWeight(QFont::DemiBold);
    m_conflictText->setFont(bold);
    m_conflictText->setContentsMargins(4, 0, 4, 0);
    BindText(this, m_conflictText, QStringLiteral("CurrentConflictText"));
    row->addWidget(m_conflictText);
    QPushButton* next = IconButton(m_resources, "NextConflictButton", u"Icon.ArrowDown", QStringLiteral("Next conflict (F8)"),
                                   QStringLiteral("Next conflict"));
    BindCommand(this, next, QStringLiteral("NextConflictCommand"));
    row->addWidget(next);

    auto* separator = new KeyedFrame(m_resources, ResourceKeys::StrokeBrush.toString());
    separator->setFixedSize(1, 20);
    // The layout already puts its spacing of 6 between the neighbouring widgets, so 8 - 6 = 2 more
    // pixels make the gap 8. Written this way the gap stays 8 if the spacing changes, up to a
    // spacing of 8.
    row->addSpacing(8 - row->spacing());
    row->addWidget(separator);
    row->addSpacing(8 - row->spacing());

    auto* panes = new SegmentedControl;
    panes->setObjectName(QStringLiteral("PanesSwitch"));
    panes->setAccessibleName(QStringLiteral("Panes"));
    // The options are bound ahead of the index, which refers to a position among them.
    Bind(this, QStringLiteral("LayoutOptions"), [panes](const QVariant& options) { panes->SetItems(options.toStringList()); });
    // A null index becomes -1, no segment selected. In the other direction, picking a segment
    // writes LayoutIndex, and the panes follow through the separate Layout property bound in
    // BindMergeView.
    BindTwoWay(this, QStringLiteral("LayoutIndex"), [panes](const QVariant& index) { panes->SetSelectedIndex(index.isNull() ? -1 : index.toInt()); },
               panes, &ChoiceList::SelectedIndexChanged);
    row->addWidget(panes);

    auto* undo = new QPushButton;
    undo->setObjectName(QStringLiteral("UndoButton"));
    undo->setToolTip(QStringLiteral("Undo the last resolution (Ctrl+Z)"));
    // The icon and label are laid out inside the button because its own text is left empty. They
    // ignore the mouse, so that a click on them still presses the button.
    auto* undoContent = new QHBoxLayout(undo);
    undoContent->setContentsMargins(10, 0, 10, 0);
    undoContent->setSpacing(6);
    auto* undoIcon = new Icon(undo);
    undoIcon->SetRegistry(&m_resources);
    undoIcon->SetDataKey(QStringLiteral("Icon.Undo"));
    undoIcon->setFixedSize(14, 14);
    auto* undoText = new QLabel(QStringLiteral("Undo"), undo);
    for (QWidget* part : std::initializer_list<QWidget*>{undoIcon, undoText})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    undoContent->addWidget(undoIcon, 0, Qt::AlignVCenter);
    undoContent->addWidget(undoText, 0, Qt::AlignVCenter);
    // A push button works out its size from its own text and icon and does not count child
    // widgets. Without this minimum it could be narrower than its content.
    undo->setMinimumWidth(undoContent->sizeHint().width());
    BindCommand(this, undo, QStringLiteral("UndoCommand"));
    row->addWidget(undo);

    auto* edit = new OneWayToggle(QStringLiteral("Edit result"));
    edit->setObjectName(QStringLiteral("EditResultButton"));
    edit->setToolTip(QStringLiteral("Edit the result as text; the conflict buttons stop applying"));
    // The checked state comes from IsEditing and a click runs the command, so the view model
    // decides whether editing really starts.
    BindChecked(this, edit, QStringLiteral("IsEditing"));
    BindCommand(this, edit, QStringLiteral("ToggleEditingCommand"));
    row->addWidget(edit);

    // Takes up the spare width and so pushes the abort and save buttons to the right end.
    row->addStretch(1);

    auto* abort = new QPushButton;
    abort->setObjectName(QStringLiteral("AbortButton"));
    // The caption comes from the view model, since the text is not the same for every context.
    Bind(this, QStringLiteral("AbortText"), [abort](const QVariant& text) { abort->setText(text.toString()); }, QString());
    BindCommand(this, abort, QStringLiteral("AbortCommand"));
    row->addWidget(abort);
    row->addSpacing(8 - row->spacing());
    m_saveButton = new QPushButton(QStringLiteral("Save and continue"));
    m_saveButton->setObjectName(QStringLiteral("SaveButton"));
    SetStyleClass(m_saveButton, QStringLiteral("primary"), true);
    m_saveButton->setToolTip(QStringLiteral("Save the result and mark the file resolved (Ctrl+S)"));
    BindCommand(this, m_saveButton, QStringLiteral("SaveCommand"));
    row->addWidget(m_saveButton);
    return toolbar;
}

QWidget* MergeAreaView::BuildInfoBars()
{
    auto* bars = new QWidget;
    bars->setObjectName(QStringLiteral("MergeBars"));
    auto* stack = new QVBoxLayout(bars);
    stack->setContentsMargins(16, 0, 16, 8);
    stack->setSpacing(8);

    // The message here is fixed, so a flag controls this bar, unlike the others, where the message
    // itself does.
    InfoBar* mergetool = Bar("MergetoolBar", InfoBarSeverity::Informational, QStringLiteral("Opened by git mergetool"));
    mergetool->SetMessage(QStringLiteral("Saving hands the file back to git, which then opens the next conflicted file."));
    mergetool->hide();
    Bind(this, QStringLiteral("IsMergetool"), [mergetool](const QVariant& shown) { mergetool->setVisible(shown.toBool()); }, false);

    m_deletionBar = Bar("DeletionBar", InfoBarSeverity::Warning, QStringLiteral("Deleted on one side"));
    m_deleteFileButton = new QPushButton(QStringLiteral("Delete file"));
    m_deleteFileButton->setObjectName(QStringLiteral("DeleteFileButton"));
    BindCommand(this, m_deleteFileButton, QStringLiteral("DeleteFileCommand"));
    // The button lives inside the bar, so it appears and disappears together with the deletion
    // message.
    m_deletionBar->SetContent(m_deleteFileButton);
    BindMessageBar(this, m_deletionBar, QStringLiteral("DeletionText"));

    InfoBar* error = Bar("ErrorBar", InfoBarSeverity::Error, QStringLiteral("Cannot merge this file"));
    BindMessageBar(this, error, QStringLiteral("ErrorMessage"));

    m_doneBar = Bar("DoneBar", InfoBarSeverity::Success, QStringLiteral("Done"));
    m_backButton = new QPushButton(QStringLiteral("Back to the diff"));
    m_backButton->setObjectName(QStringLiteral("BackButton"));
    m_doneBar->SetContent(m_backButton);
    BindMessageBar(this, m_doneBar, QStringLiteral("DoneMessage"));
    // Never in the merge tool's form: git opens the next file, there is no diff to go to.
    m_backButton->hide();
    Bind(this, QStringLiteral("IsMergetool"), [this](const QVariant& mergetool) { m_backButton->setVisible(!mergetool.toBool()); }, true);
    // Bound through m_shellBindings because the path starts at ActiveDocument, a property looked
    // up on the object given to SetShell and not on the merge view model. Until SetShell is called
    // this button has no context of its own.
    BindCommand(m_shellBindings, m_backButton, QStringLiteral("ActiveDocument.CloseMergeCommand"));

    // The bars stack in this order and more than one can be open at once, since each has its own
    // binding.
    for (QWidget* bar : std::initializer_list<QWidget*>{mergetool, m_deletionBar, error, m_doneBar})
        stack->addWidget(bar);
    return bars;
}

QWidget* MergeAreaView::BuildStatusLine()
{
    auto* line = new KeyedFrame(m_resources, QString());
    line->setObjectName(QStringLiteral("MergeStatusLine"));
    line->SetStroke(ResourceKeys::StrokeBrush.toString(), QMargins(0, 1, 0, 0));
    line->setFixedHeight(28);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(16, 1, 16, 0);
    auto* summary = new QLabel;
    summary->setObjectName(QStringLiteral("SummaryText"));
    SetStyleClass(summary, QStringLiteral("caption"), true);
    // Ignoring the width hint keeps a long summary from widening the page. The label gets what the
    // key help leaves over.
    summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BindText(this, summary, QStringLiteral("Summary"));
    row->addWidget(summary, 1);
    auto* keys = new QLabel(KeysText);
    keys->setObjectName(QStringLiteral("KeysText"));
    SetStyleClass(keys, QStringLiteral("caption"), true);
    row->addWidget(keys);
    return line;
}

void MergeAreaView::BindMergeView()
{
    MergeView* view = m_mergeView;
    // isAncestorOf is false for a null focus widget and for the page itself, so in both cases the
    // panes still take the focus.
    Bind(this, QStringLiteral("Merge"), [this, view](const QVariant& merge) {
        view->SetMerge(merge.value<ThreeWayMergePtr>());
        // A merge that loads after the page was shown takes the focus too, unless the user
        // is already at work inside the page: the window may have given it elsewhere
        // meanwhile (to its first control when it was activated).
        if (view->Merge() && !isAncestorOf(QApplication::focusWidget()))
            FocusMerge();
    });
    Bind(this, QStringLiteral("Resolutions"), [view](const QVariant& map) { view->SetResolutions(map.value<ResolutionMap>()); });
    Bind(this, QStringLiteral("Layout"), [view](const QVariant& layout) {
        // Without a value the view falls back to three panes.
        view->SetLayout(layout.isNull() ? MergeLayout::ThreeWay : layout.value<MergeLayout>());
    });
    Bind(this, QStringLiteral("IsEditing"), [view](const QVariant& editing) { view->SetIsEditing(editing.toBool()); }, false);
    // Null and empty are kept apart: no value means that there is no edited text, while an empty
    // string is a result the user has emptied. Typing in the view is written back to the same
    // property.
    BindTwoWay(this, QStringLiteral("EditedText"), [view](const QVariant& text) {
        view->SetEditedText(text.isNull() ? std::nullopt : std::optional(text.toString()));
    }, view, &MergeView::EditedTextChanged);
}

MergeViewModel* MergeAreaView::Subscribed() const
{
    return m_subscribed;
}

void MergeAreaView::SetShell(QObject* mainWindowViewModel)
{
    // Only the bindings made on m_shellBindings follow this object. The page's own data context is
    // left as it is.
    SetDataContext(m_shellBindings, mainWindowViewModel);
}

void MergeAreaView::OnDataContextChanged(QObject* context)
{
    // Must run before m_subscribed is replaced, or the former view model could still scroll the
    // panes. An object of another type casts to null, which leaves the page without key commands.
    if (m_subscribed)
        disconnect(m_scrollConnection);
    m_subscribed = qobject_cast<MergeViewModel*>(context);
    if (m_subscribed) {
        m_scrollConnection = connect(m_subscribed, &MergeViewModel::ScrollToConflictRequested, this,
                                     &MergeAreaView::OnScrollToConflictRequested);
        // Has no effect while the page is hidden; showEvent then does the same. Either order of
        // setting the context and showing the page thus ends with the focus in the panes.
        FocusMerge();
    }
}

void MergeAreaView::OnScrollToConflictRequested(int chunk)
{
    m_mergeView->ScrollToConflict(chunk);
}

void MergeAreaView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FocusMerge();
}

void MergeAreaView::FocusMerge()
{
    // So that a merge opened by git's merge tool answers the keys without a click.
    if (m_subscribed && isVisible())
        m_mergeView->FocusFirstPane();
}

Command* MergeAreaView::CommandFor(const QKeyEvent& event) const
{
    const QObject* context = m_subscribed.data();
    if (!context)
        return nullptr;
    // Arrow keys may carry the keypad modifier on some platforms, so Alt+Keypad+Left is reduced to
    // Alt+Left. The other modifiers must match exactly: Ctrl+Shift+Z finds no entry.
    const QKeyCombination pressed(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key()));
    for (const KeyBinding& binding : Keys) {
        if (binding.Gesture != pressed)
            continue;
        // While the result is edited as text, Ctrl+Z undoes typing in the edit box.
        if (qstrcmp(binding.Command, "UndoCommand") == 0 && m_subscribed->IsEditing())
            return nullptr;
        // A command that cannot run counts as no match, so the key is not swallowed and goes on to
        // the focused widget or a window shortcut.
        auto* command = context->property(binding.Command).value<Command*>();
        return command && command->CanExecute() ? command : nullptr;
    }
    return nullptr;
}

bool MergeAreaView::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because this runs for every event in the application. It also makes
    // the cast to QKeyEvent below valid, as both types carry one.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Limits the keys to this page and its descendants while it is visible. isAncestorOf does not
    // look across windows, so a dialog opened from the page keeps its own keys.
    if (!widget || (widget != this && !isAncestorOf(widget)) || !isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Looked up for the override and again for the press, so the command runs only if it is still
    // allowed when the press arrives.
    Command* command = CommandFor(*key);
    if (!command)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The key comes to the page as a key press instead of going to a window shortcut.
        event->accept();
        return true;
    }
    // Returning true afterwards keeps the press from the focused widget. An Alt+B that applies
    // both sides is therefore not handled a second time by an edit box.
    command->Execute();
    return true;
}

} // namespace velmor
