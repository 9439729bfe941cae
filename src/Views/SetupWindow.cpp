/*
 * Builds the setup wizard's dialog and runs it for a caller that awaits the outcome. The
 * constructor builds a left pane with the step list and a right pane with heading, error bar,
 * pages and footer, then listens for its data context. When a SetupViewModel arrives, the window
 * passes it to the pages, connects its finish, gives it a clipboard function and starts its
 * loading. The model's Finished closes the dialog with a result code, which ShowAsync turns into a
 * bool. Throughout, the window keeps the Enter key for the primary button.
 */
#include "Views/SetupWindow.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/ItemsHost.h"
#include "App/Controls/Cards/SuggestionCard.h"
#include "App/Controls/DrawingImageView.h"
#include "App/Controls/InfoBar.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/DrawingImage.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Launch/VelmorLinks.h"
#include "App/ViewModels/Setup/SetupViewModel.h"
#include "Foundation/Detach.h"
#include "Views/SetupAccountsPage.h"
#include "Views/SetupAgentsPage.h"
#include "Views/SetupBindings.h"
#include "Views/SetupGitPage.h"
#include "Views/SetupPrivacyPage.h"
#include "Views/SetupResources.h"
#include "Views/SetupRowButton.h"
#include "Views/SetupStepRow.h"
#include "Views/SetupSummaryPage.h"
#include "Views/SetupWherePage.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmor {

namespace {

// The window's own rules, shared by its pages. Sizes the design gives in pixels are
// written in points at 96 dpi (13 px = 9.75 pt). A styled button states every state:
// Fusion stops drawing a button the sheet styles at all.
constexpr QStringView SetupStyles = uR"qss(
QDialog#SetupWindow { background: @{ShellBackground}; }
QFrame#SetupContent {
    background: @{LayerBackground}; border: 1px solid @{StrokeBrush}; border-right: 0; border-bottom: 0;
    border-top-left-radius: 8px;
}
QFrame#SetupFooter { background: @{ShellBackground}; border: 0; border-top: 1px solid @{StrokeBrush}; }
QScrollArea#SetupScroll, QWidget#SetupScrollContent { background: transparent; border: 0; }
QLabel#BrandText { font-size: 9.75pt; }
QLabel#SetupHeading { font-size: 15pt; font-weight: 600; }
QLabel#SetupIntro, QLabel#SkipSetupText { font-size: 9.75pt; }
QLabel#TitleText { font-size: 21pt; font-weight: 600; }
QLabel[styleClass~="stepLabel"] { color: @{TextSecondaryBrush}; }
QLabel[styleClass~="stepLabel"][styleClass~="done"] { color: @{TextPrimaryBrush}; }
QLabel[styleClass~="stepLabel"][styleClass~="current"] { color: @{TextPrimaryBrush}; font-weight: 600; }
QLabel[styleClass~="stepLabel"][styleClass~="hover"] { text-decoration: underline; }
QLabel[styleClass~="rowTitle"], velmor--ElidedLabel[styleClass~="rowTitle"] { font-weight: 600; }
velmor--ElidedLabel[styleClass~="caption"] { font-size: 9pt; color: @{TextSecondaryBrush}; }
QFrame[styleClass~="group"] { background: @{CardBackground}; border: 1px solid @{CardBorderBrush}; border-radius: 8px; }
QFrame[styleClass~="row"] { background: transparent; border: 0; }
QFrame[styleClass~="row"][styleClass~="next"] { border-top: 1px solid @{StrokeBrush}; }
QFrame[styleClass~="codeBox"] {
    background: @{SetupCodeBackground}; border: 1px solid @{StrokeBrush}; border-radius: 6px;
}
QFrame#NeverSentBox { background: transparent; border: 1px solid @{StrokeBrush}; border-radius: 8px; }
QFrame[styleClass~="chip"] { background: @{SetupSubtleFill}; border: 0; border-radius: 13px; }
QLabel#MergetoolStatusText { font-size: 9.75pt; }
QLabel#SetupGitPreview { font-size: 9.375pt; }
QLabel[styleClass~="chipText"] { font-size: 9.375pt; }
QPushButton[styleClass~="quiet"] {
    background: transparent; border: 1px solid transparent; border-radius: @{ControlCornerRadius}px; padding: 0 12px;
}
QPushButton[styleClass~="quiet"]:hover, QPushButton[styleClass~="quiet"]:pressed { background: @{SelectionFillBrush}; }
QPushButton[styleClass~="quiet"]:disabled { color: @{TextTertiaryBrush}; }
QPushButton[styleClass~="quiet"]:focus { border-color: @{ControlStrokeBrush}; }
QPushButton[styleClass~="footer"][styleClass~="primary"] { font-weight: 600; }
QLabel[styleClass~="agentTile"] {
    background: @{SetupTealTint}; color: @{SetupTealBrush}; border-radius: 7px; font-size: 8.25pt; font-weight: 700;
}
QLabel#ShownCommandText { font-size: 9.375pt; }
QPushButton[styleClass~="copy"] { padding: 4px 10px; }
QFrame#HowItWorksAside { background: @{SetupAsideBackground}; border: 1px solid @{CardBorderBrush}; border-radius: 8px; }
QLabel[styleClass~="factNumber"] { background: @{SetupSubtleFill}; border-radius: 10px; font-size: 8.25pt; font-weight: 600; }
QLabel[styleClass~="factText"] { font-size: 9.75pt; }
QPushButton[styleClass~="link"] {
    background: transparent; border: 0; padding: 0; color: @{AccentBrush}; font-size: 9pt; text-align: left;
}
QPushButton[styleClass~="link"]:hover { text-decoration: underline; }
QPushButton[styleClass~="link"]:focus { text-decoration: underline; }
)qss";

// Plain text, so bound text that holds characters such as < is shown as it stands and not parsed
// as markup.
QLabel* SetupLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Sets the size shared by the footer's buttons; the text comes from the caller or a binding, and a
// caller may widen the minimum afterwards, as the primary button does.
QPushButton* SetupFooterButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    SetStyleClass(button, QStringLiteral("footer"), true);
    button->setFixedHeight(34);
    button->setMinimumWidth(96);
    return button;
}

// The left pane, with the large, faint brand mark behind its contents; the mark bleeds
// out of the pane's bottom-left corner and is clipped.
class SetupBrandPane final : public QWidget
{
public:
    explicit SetupBrandPane(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("SetupBrandPane"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Each step may come up empty: no current registry, no such key, a value of another type,
        // or a null image. In each case the pane simply shows no mark.
        const ResourceRegistry* registry = ResourceRegistry::Current();
        const ResourceValue* value = registry ? registry->Find(ResourceKeys::AppMark).Value : nullptr;
        const ImageSource* image = value ? std::get_if<ImageSource>(value) : nullptr;
        if (!image || !*image)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(SetupResources::MarkOpacity());
        // The mark starts 70 pixels left of the pane and ends 80 below it. In a pane 700 high it
        // spans y from 480 to 780, and the widget's bounds cut off the rest.
        constexpr double size = 300;
        (*image)->Paint(painter, QRectF(-70, height() - size + 80, size, size));
    }
};

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so what is listed after it is what
// remains: title, system menu and close, with no minimize or maximize.
SetupWindow::SetupWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SetupWindow"));
    setWindowTitle(QStringLiteral("Set up Velmor"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumSize(MinimumSize);
    resize(DefaultSize);
    setSizeGripEnabled(false);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(BuildLeftPane());
    // The stretch gives all extra width to the right pane; the left one is fixed at 280.
    columns->addWidget(BuildRightPane(), 1);
    LocalStyleSheet::Apply(this, SetupStyles.toString(), &SetupResources::FillStyleSheet);
    // Registered after both panes exist, because the handler walks m_pages and m_primary. The
    // velmor:: prefix is needed: without it the name would find the member function of the same
    // name.
    velmor::OnDataContextChanged(this, this, [this](QObject* context) { OnDataContextChanged(context); });
}

SetupWindow::~SetupWindow() = default;

// Stacks the brand, heading and intro, then the steps, then a stretch that holds the skip button
// at the bottom.
QWidget* SetupWindow::BuildLeftPane()
{
    auto* pane = new SetupBrandPane(this);
    pane->setFixedWidth(280);
    auto* dock = new QVBoxLayout(pane);
    dock->setContentsMargins(28, 24, 24, 22);
    dock->setSpacing(0);

    auto* brandRow = new QHBoxLayout();
    brandRow->setContentsMargins(0, 0, 0, 10);
    brandRow->setSpacing(8);
    auto* mark = new DrawingImageView(pane);
    mark->SetImageKey(ResourceKeys::AppMarkSmall.toString());
    mark->setFixedSize(20, 20);
    brandRow->addWidget(mark, 0, Qt::AlignVCenter);
    brandRow->addWidget(SetupLabel(QStringLiteral("BrandText"), QStringLiteral("Velmor"), pane), 0, Qt::AlignVCenter);
    brandRow->addStretch(1);
    auto* top = new QVBoxLayout();
    top->setContentsMargins(0, 0, 0, 26);
    top->setSpacing(6);
    top->addLayout(brandRow);
    top->addWidget(SetupLabel(QStringLiteral("SetupHeading"), QStringLiteral("Set up Velmor"), pane));
    QLabel* intro = SetupLabel(QStringLiteral("SetupIntro"), QStringLiteral("About two minutes. You can change everything later in Settings."), pane);
    SetStyleClass(intro, QStringLiteral("caption"), true);
    intro->setWordWrap(true);
    top->addWidget(intro);

    // The factory ignores the item it is given, since a SetupStepRow reads everything through
    // bindings on its data context.
    auto* steps = new ItemsHost([](QObject*) -> QWidget* { return new SetupStepRow(); }, ItemsHost::Arrangement::Vertical, pane);
    steps->setObjectName(QStringLiteral("StepList"));
    steps->setAccessibleName(QStringLiteral("Setup steps"));
    // No gap between rows, or the connector line of one step would stop short of the next marker.
    steps->layout()->setSpacing(0);
    BindItems(this, steps, QStringLiteral("StepItems"));

    auto* skip = new SetupRowButton(pane);
    skip->setObjectName(QStringLiteral("SkipSetupButton"));
    SetStyleClass(skip, QStringLiteral("step"), true);
    skip->setCursor(Qt::PointingHandCursor);
    skip->setAccessibleName(QStringLiteral("Skip setup"));
    QLabel* skipText = SetupLabel(QStringLiteral("SkipSetupText"), QStringLiteral("Skip setup"), skip);
    SetStyleClass(skipText, QStringLiteral("stepLabel"), true);
    // Borrows the done step's label style, which gives the primary text colour. It says nothing
    // about progress.
    SetStyleClass(skipText, QStringLiteral("done"), true);
    QLabel* skipNote = SetupLabel(QStringLiteral("SkipSetupNote"), QStringLiteral("Skipping connects no accounts and shares nothing."), skip);
    SetStyleClass(skipNote, QStringLiteral("caption"), true);
    skipNote->setWordWrap(true);
    auto* skipStack = new QVBoxLayout(skip);
    skipStack->setContentsMargins(0, 0, 0, 0);
    skipStack->setSpacing(2);
    skipStack->addWidget(skipText);
    skipStack->addWidget(skipNote);
    skip->SetHoverLabel(skipText);
    BindCommand(this, skip, QStringLiteral("SkipCommand"));

    dock->addLayout(top);
    dock->addWidget(steps);
    dock->addStretch(1);
    dock->addWidget(skip);
    return pane;
}

// The error bar and the pages share one scrolling column, while the footer lies outside the scroll
// area and stays in view.
QWidget* SetupWindow::BuildRightPane()
{
    auto* content = new QFrame(this);
    content->setObjectName(QStringLiteral("SetupContent"));
    auto* dock = new QVBoxLayout(content);
    // Matches the sheet's border for SetupContent, which is drawn at the left and the top and left
    // out at the right and the bottom.
    dock->setContentsMargins(1, 1, 0, 0);
    dock->setSpacing(0);

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("SetupScroll"));
    // The content follows the viewport's width. With the horizontal bar switched off as well, long
    // texts wrap instead of running out sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* scrolled = new QWidget(scroll);
    scrolled->setObjectName(QStringLiteral("SetupScrollContent"));
    auto* outer = new QVBoxLayout(scrolled);
    outer->setContentsMargins(48, 36, 48, 24);
    outer->setSpacing(0);
    // The pages fill the width up to 900 pixels and are centred beyond.
    auto* column = new QWidget(scrolled);
    // The column has stretch 1 and takes the width first; the side stretches of 0 share what the
    // maximum leaves over. In a viewport 1200 wide, the margins leave 1104, the column takes 900
    // and each side gets 102.
    column->setMaximumWidth(900);
    auto* centred = new QHBoxLayout();
    centred->setSpacing(0);
    centred->addStretch(0);
    centred->addWidget(column, 1);
    centred->addStretch(0);
    outer->addLayout(centred);
    // Holds the content at the top when a page is shorter than the viewport.
    outer->addStretch(1);
    scroll->setWidget(scrolled);

    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(22);

    auto* heading = new QVBoxLayout();
    heading->setSpacing(8);
    QLabel* kicker = SetupLabel(QStringLiteral("KickerText"), QString(), column);
    SetStyleClass(kicker, QStringLiteral("caption"), true);
    BindText(this, kicker, QStringLiteral("Kicker"));
    QLabel* title = SetupLabel(QStringLiteral("TitleText"), QString(), column);
    title->setWordWrap(true);
    BindText(this, title, QStringLiteral("Title"));
    QLabel* subtitle = SetupLabel(QStringLiteral("SubtitleText"), QString(), column);
    SetStyleClass(subtitle, QStringLiteral("secondary"), true);
    subtitle->setWordWrap(true);
    subtitle->setMaximumWidth(640);
    BindText(this, subtitle, QStringLiteral("Subtitle"));
    heading->addWidget(kicker);
    heading->addWidget(title);
    heading->addWidget(subtitle);
    stack->addLayout(heading);

    auto* error = new InfoBar(column);
    error->setObjectName(QStringLiteral("SetupErrorBar"));
    error->SetSeverity(InfoBarSeverity::Error);
    error->SetTitle(QStringLiteral("Setup"));
    // The message alone decides whether the bar shows: an empty one hides it, so the model clears
    // the error by setting an empty text.
    Bind(this, QStringLiteral("Error"), [error](const QVariant& value) {
        const QString message = value.toString();
        error->SetMessage(message);
        error->setVisible(!message.isEmpty());
    });
    stack->addWidget(error);

    auto* agents = new SetupAgentsPage(column);
    // release() ends the unique_ptr's ownership, so from here on nothing in this function deletes
    // the card.
    agents->SetExample(ExampleSuggestion().release());
    auto* privacy = new SetupPrivacyPage(column);
    connect(privacy, &SetupPrivacyPage::PrivacyStatementRequested, this, &SetupWindow::OpenPrivacyStatement);
    // The pages all sit in one layout, not in a stacked widget. Which one is seen depends on
    // visibility: the where page and the summary, for instance, show themselves by their own flag
    // in the model. A page missing from m_pages would be neither laid out nor given a data
    // context.
    m_pages = {new SetupWherePage(column), new SetupAccountsPage(column), new SetupGitPage(column), agents, privacy,
               new SetupSummaryPage(column)};
    for (QWidget* page : m_pages)
        stack->addWidget(page);

    dock->addWidget(scroll, 1);
    dock->addWidget(BuildFooter());
    return content;
}

// The buttons' texts, commands and visibility come from the window's data context, so the footer
// needs no knowledge of the current page. Back alone has a fixed text.
QWidget* SetupWindow::BuildFooter()
{
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("SetupFooter"));
    footer->setFixedHeight(72);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(48, 0, 48, 0);
    row->setSpacing(0);

    QPushButton* back = SetupFooterButton(QStringLiteral("BackButton"), footer);
    back->setText(QStringLiteral("Back"));
    BindCommand(this, back, QStringLiteral("BackCommand"));
    BindShownWhen(this, back, QStringLiteral("HasBack"));

    QLabel* note = SetupLabel(QStringLiteral("SetupFootNote"), QString(), footer);
    SetStyleClass(note, QStringLiteral("caption"), true);
    note->setWordWrap(true);
    note->setContentsMargins(12, 0, 12, 0);
    BindText(this, note, QStringLiteral("FootNote"));

    QPushButton* secondary = SetupFooterButton(QStringLiteral("SecondaryButton"), footer);
    SetStyleClass(secondary, QStringLiteral("quiet"), true);
    Bind(this, QStringLiteral("SecondaryLabel"), [secondary](const QVariant& value) { secondary->setText(value.toString()); });
    BindCommand(this, secondary, QStringLiteral("SecondaryCommand"));
    BindShownWhen(this, secondary, QStringLiteral("HasSecondary"));

    // Kept as a member because KeepEnterForPrimary has to tell this button from the others.
    m_primary = SetupFooterButton(QStringLiteral("PrimaryButton"), footer);
    SetStyleClass(m_primary, QStringLiteral("primary"), true);
    m_primary->setMinimumWidth(120);
    m_primary->setDefault(true);
    Bind(this, QStringLiteral("PrimaryLabel"), [this](const QVariant& value) { m_primary->setText(value.toString()); });
    BindCommand(this, m_primary, QStringLiteral("NextCommand"));
    BindShownWhen(this, m_primary, QStringLiteral("HasPrimary"));

    row->addWidget(back, 0, Qt::AlignVCenter);
    // The note has the stretch, so it fills the middle and holds the other buttons at the right
    // edge, also while Back is hidden.
    row->addWidget(note, 1, Qt::AlignVCenter);
    row->addWidget(secondary, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(m_primary, 0, Qt::AlignVCenter);
    return footer;
}

// Runs for each new context, null included. The pages get it first and in any case, so they let go
// of an old model even when the new context is not a SetupViewModel and the rest is skipped.
void SetupWindow::OnDataContextChanged(QObject* context)
{
    for (QWidget* page : m_pages)
        SetDataContext(page, context);
    auto* model = qobject_cast<SetupViewModel*>(context);
    if (!model)
        return;
    // Accepted stands for going on to the inbox, Rejected for any other finish. The captured model
    // is the signal's sender, so it exists whenever this runs.
    connect(model, &SetupViewModel::Finished, this, [this, model] { done(model->OpensInbox() ? QDialog::Accepted : QDialog::Rejected); });
    // The text is taken by value, so it lives in the coroutine's own frame. The lambda awaits
    // nothing; co_return is what makes it the coroutine the model expects.
    model->CopyToClipboard = [](QString text) -> QCoro::Task<> {
        // Setting the text is complete when the call returns.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
        co_return;
    };
    // Started after the connection and the clipboard function are in place, so a finish or a copy
    // during loading finds them. The load is not waited for here.
    Detach(model->LoadAsync());
    // The new context may have created buttons, such as the summary's, and a push button inside a
    // dialog is auto-default unless told otherwise.
    KeepEnterForPrimary();
}

// Builds a real suggestion card from fixed sample data for the agents page. Nothing is loaded or
// stored, and the card's actions do nothing.
std::unique_ptr<SuggestionCard> SetupWindow::ExampleSuggestion()
{
    const ThreadAnchor anchor{QStringLiteral("src/Http/RetryPolicy.cs"), ThreadSide::Right, 42, 42};
    StoredSuggestion stored;
    stored.Suggestion = ReviewSuggestion{
        QStringLiteral("example"),
        anchor,
        SuggestionCategory::BugRisk,
        QStringLiteral("Every retry reuses one `Random` seeded at startup, so clients that fail together back off together. "
                       "Seed the jitter per request."),
        QStringLiteral("Requests that time out in the same outage retry at the same moments and hit the service in waves."),
        std::nullopt};
    stored.SourceId = QStringLiteral("claude-code");
    stored.SourceName = QStringLiteral("Claude");
    stored.Iteration = 1;
    // A constant time, so the sample is the same at each run and does not depend on the clock.
    stored.ReceivedAt = TimePoint::FromUnixSeconds(0);
    stored.Status = SuggestionStatus::Open;
    // The key is derived from the filled-in suggestion, so this has to come after the fields
    // above. Side and line repeat those of the anchor.
    auto item = std::make_shared<const SuggestionItem>(SuggestionItem::KeyOf(stored), DiffSide::Right, 42, stored);

    // Each action gets an empty function instead of being left unset, so calling it has no effect
    // rather than throwing as an empty std::function would.
    SuggestionCardActions nothing;
    nothing.React = [](std::optional<SuggestionReaction>) {};
    nothing.Dismiss = [] {};
    nothing.Post = [] {};
    nothing.AddToReview = [] {};
    nothing.Edit = [] {};
    // Only the window shows it, so there is always an application registry; a bare one
    // stands in before the start has set it.
    static const ResourceRegistry* const bare = new ResourceRegistry(std::make_shared<ResourceDictionary>());
    // The bare registry is created on the first call and kept for the life of the process, so a
    // reference to it stays valid however long the card lives.
    const ResourceRegistry* current = ResourceRegistry::Current();
    return std::make_unique<SuggestionCard>(std::move(item), InlineCardState{true, true, std::nullopt, std::nullopt}, std::move(nothing),
                                            current ? *current : *bare);
}

// Answers the privacy page's request. The opening runs detached: the window neither waits for it
// nor looks at its outcome.
void SetupWindow::OpenPrivacyStatement()
{
    Detach(m_launcher.OpenAsync(VelmorLinks::Privacy().toString()));
}

// Gives true if the dialog closed as Accepted, and false if it closed in another way or the window
// is gone by the time the coroutine resumes.
QCoro::Task<bool> SetupWindow::ShowAsync()
{
    // The window may be deleted while the coroutine is suspended. The guard turns null then, and
    // the code after the wait touches no member.
    QPointer<SetupWindow> self(this);
    // Set up before open(), so that the wait is already listening when the dialog can first
    // finish. open() returns at once and does not block the caller.
    auto finished = qCoro(this, &QDialog::finished);
    open();
    const int result = co_await std::move(finished);
    co_return self && result == QDialog::Accepted;
}

// Repeated at each show, to cover buttons added since the data context was set.
void SetupWindow::showEvent(QShowEvent* event)
{
    KeepEnterForPrimary();
    QDialog::showEvent(event);
}

// In a dialog, a focused auto-default button takes over Enter. With the flag cleared on the
// others, Enter still goes to the primary button while Back has the focus, and Space presses Back.
// The search covers all descendants, so buttons inside the pages are included; one created later
// needs another call or must clear the flag itself.
void SetupWindow::KeepEnterForPrimary()
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button != m_primary)
            button->setAutoDefault(false);
    }
}

} // namespace velmor
