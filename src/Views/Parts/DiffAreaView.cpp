/*
 * Stacks the diff, the image comparison and three overlays in one grid cell and drives them from
 * the data context through named bindings. The constructor builds the layers, binds them, and then
 * registers the view as the diff control's comment host and has the cards rebuilt. Requests coming
 * back from the control, such as staging, moved code, composers and reactions, look up the
 * document at the moment of the call and are passed on to it or to its view models. Without a
 * document they do nothing or return an empty answer.
 */
#include "Views/Parts/DiffAreaView.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/ImageDiffView.h"
#include "App/Controls/LocalStyleSheet.h"
#include "App/Controls/Pill.h"
#include "App/Controls/SegmentedControl.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Services/FileComparison.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "Foundation/Detach.h"
#include "Views/Parts/CommentComposer.h"
#include "Views/Parts/ComposerStandIn.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace velmor {

namespace {

// The overlays that cover the area take the editor's ground; the message has none and
// lies over the diff.
constexpr QStringView DiffAreaStyles = uR"qss(
QWidget#BusyPanel, QWidget#ErrorPanel { background: @{EditorBackground}; }
QLabel#DiffMessageText, QLabel#ErrorText { font-size: 15px; }
)qss";

// The "Partially staged" pill: 12 px text, 8 and 1 px padding, corner radius 10.
const PillLook PartialPillLook{.TextSize = 12, .SidePadding = 8, .EndPadding = 1, .Radius = 10};

// A text is present (an empty one too) unless the member holds none.
bool IsPresent(const QVariant& value)
{
    return value.isValid() && !value.isNull();
}

// Equal stretches above and below keep the inner stack in the vertical middle of the panel. The
// caller gets the panel back and fills the inner layout handed out through `stack`; items are
// centred sideways by the alignment the caller adds them with.
QWidget* CentredStack(const QString& name, int spacing, QWidget* parent, QVBoxLayout*& stack)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    stack = new QVBoxLayout();
    stack->setSpacing(spacing);
    outer->addStretch(1);
    outer->addLayout(stack);
    outer->addStretch(1);
    return panel;
}

// Asks for the width of its longest line, up to its maximum width. A word-wrapped QLabel
// hints at half or a quarter of that for a short text, which broke a one-line message
// in two. Its height is the one it needs at the width it gets: centred in a column, it is
// never wider than its hint, however wide the column that asks for its height.
class WrappedLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // The height belongs to the width hinted here, so the two always describe the same line
    // breaks.
    QSize sizeHint() const override
    {
        const int width = PreferredWidth();
        return {width, QLabel::heightForWidth(width)};
    }

    // With a preferred width of 300 in a column 900 wide, the height is worked out for 300,
    // because that is the width the label really gets. Asking for 900 would count too few lines
    // and cut the text off.
    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, PreferredWidth())); }

private:
    // Measures each line of the plain text by itself and takes the widest. The result is rounded
    // up, since a label a fraction too narrow would wrap its last word: 120.2 becomes 121, plus
    // the contents margins and the label's own margin on both sides. The maximum width caps the
    // sum.
    int PreferredWidth() const
    {
        const QFontMetricsF metrics(font());
        qreal widest = 0;
        for (const QString& line : text().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QMargins margins = contentsMargins();
        return std::min(qCeil(widest) + margins.left() + margins.right() + 2 * margin(), maximumWidth());
    }
};

// The maximum width given here is also the cap that PreferredWidth applies, so longer lines wrap
// at it. Plain text matters twice: markup in a message is shown as typed, and the characters
// measured are the characters drawn.
QLabel* WrappedText(const QString& name, int maximumWidth, QWidget* parent)
{
    auto* label = new WrappedLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setMaximumWidth(maximumWidth);
    return label;
}

} // namespace

DiffAreaView::DiffAreaView(const ResourceRegistry& resources, QWidget* parent)
    : QWidget(parent)
    , m_diffView(new velmor::DiffView(resources, this))
{
    m_diffView->setObjectName(QStringLiteral("DiffView"));
    m_imageView = new ImageDiffView(this);
    m_imageView->setObjectName(QStringLiteral("ImageView"));
    m_imageView->setAttribute(Qt::WA_StyledBackground);
    // Nothing here hides the diff while an image is shown; the image view has to paint its own
    // ground to cover it.
    m_imageView->setAutoFillBackground(true);

    // One cell, bottom to top: the diff, the image, the message, the busy panel, the error.
    auto* cell = new QGridLayout(this);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(0);
    cell->addWidget(m_diffView, 0, 0);
    cell->addWidget(m_imageView, 0, 0);
    // Only as large as its content, so that clicks beside it reach the diff.
    QWidget* message = BuildMessage();
    cell->addWidget(message, 0, 0, Qt::AlignCenter);
    QWidget* busy = BuildBusyPanel();
    cell->addWidget(busy, 0, 0);
    cell->addWidget(BuildErrorPanel(), 0, 0);
    // Widgets that share a cell overlap, and the last one raised lies on top, so the order of this
    // list is the stacking order. m_errorPanel is set by BuildErrorPanel above and must exist by
    // now. The cast gives the braced list a single element type.
    for (QWidget* layer : {static_cast<QWidget*>(m_imageView), message, busy, m_errorPanel})
        layer->raise();

    m_diffView->SetHeaderContent(BuildHeaderContent());
    BindDiffView();
    Bind(this, QStringLiteral("ShowsImage"), [this](const QVariant& value) { m_imageView->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("Comparison"), [this](const QVariant& value) {
        // Both sides are set on each change. A side without content is passed as an empty byte
        // array, and a value that holds no comparison yields a default one.
        const FileComparison comparison = value.value<FileComparison>();
        m_imageView->SetLeftImage(comparison.LeftContent.value_or(QByteArray()));
        m_imageView->SetRightImage(comparison.RightContent.value_or(QByteArray()));
    });
    connect(m_diffView, &velmor::DiffView::MoveTargetRequested, this, &DiffAreaView::OnMoveTargetRequested);
    connect(m_diffView, &velmor::DiffView::StagingRequested, this, &DiffAreaView::OnStagingRequested);
    LocalStyleSheet::Apply(this, DiffAreaStyles.toString());

    // Cards built before there was a host have no composers and no actions: build them anew.
    m_diffView->SetCommentHost(this);
    m_diffView->ClearCardCache();
    m_diffView->Rebuild(true);
}

// The clock is kept as a plain pointer and never deleted here, so it has to outlive its use. It is
// stored for the host's TimeProvider() and handed to the control in the same step, which keeps
// both on one clock.
void DiffAreaView::SetTimeProvider(velmor::TimeProvider* time)
{
    m_timeProvider = time;
    m_diffView->SetTimeProvider(time);
}

void DiffAreaView::BindDiffView()
{
    // Within this class the bare name DiffView finds the accessor, hence the namespace before the
    // type. The lambdas capture this local pointer by value and need nothing else of the view.
    velmor::DiffView* view = m_diffView;
    Bind(this, QStringLiteral("Diff"), [view](const QVariant& value) { view->SetDiff(value.value<FileDiffPtr>()); });
    Bind(this, QStringLiteral("DiffPath"), [view](const QVariant& value) {
        // An absent path becomes nullopt, while an empty text is still passed on as a path; the
        // control can tell the two apart.
        view->SetFilePath(IsPresent(value) ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    Bind(this, QStringLiteral("Moves"), [view](const QVariant& value) { view->SetMoves(value.value<MovedBlockListPtr>()); });
    Bind(this, QStringLiteral("InlineItems"), [view](const QVariant& value) { view->SetInlineItems(value.value<DiffInlineItemListPtr>()); });
    Bind(this, QStringLiteral("MovesFileIndex"), [view](const QVariant& value) { view->SetFileIndex(value.toInt()); }, 0);
    Bind(this, QStringLiteral("Layout"), [view](const QVariant& value) { view->SetLayout(value.value<DiffLayout>()); },
         QVariant::fromValue(DiffLayout::SideBySide));
    Bind(this, QStringLiteral("ShowMinimap"), [view](const QVariant& value) { view->SetShowMinimap(value.toBool()); }, false);
    Bind(this, QStringLiteral("CollapseUnchanged"), [view](const QVariant& value) { view->SetCollapseUnchanged(value.toBool()); }, false);
    Bind(this, QStringLiteral("SinceReviewLines"), [view](const QVariant& value) { view->SetSinceReviewLines(value.value<LineSetPtr>()); });
    Bind(this, QStringLiteral("CanMarkViewed"), [view](const QVariant& value) { view->SetCanMarkViewed(value.toBool()); }, false);
    // Marking the file viewed in the control's header reaches the document.
    BindTwoWay(this, QStringLiteral("IsViewed"), [view](const QVariant& value) { view->SetIsViewed(value.toBool()); }, view,
               &velmor::DiffView::IsViewedChanged, false);
    Bind(this, QStringLiteral("CanComment"), [view](const QVariant& value) { view->SetCanComment(value.toBool()); }, false);
    Bind(this, QStringLiteral("OutdatedThreadCount"), [view](const QVariant& value) { view->SetOutdatedThreadCount(value.toInt()); }, 0);
    Bind(this, QStringLiteral("StagingMode"), [view](const QVariant& value) { view->SetStagingMode(value.value<DiffStagingMode>()); },
         QVariant::fromValue(DiffStagingMode::None));
}

// Builds the row that the constructor hands to the control's header. Its bindings hang on this
// view rather than on the row, so they follow the area's data context wherever the control places
// the row.
QWidget* DiffAreaView::BuildHeaderContent()
{
    // Created without a parent, because SetHeaderContent receives it.
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("DiffHeaderContent"));
    auto* dock = new QHBoxLayout(content);
    dock->setContentsMargins(0, 0, 0, 0);
    m_partiallyStagedPill = new Pill(content);
    m_partiallyStagedPill->setObjectName(QStringLiteral("PartiallyStagedPill"));
    m_partiallyStagedPill->SetLook(PartialPillLook);
    m_partiallyStagedPill->SetFillKey(QStringLiteral("ChangesBadgeBackground"));
    m_partiallyStagedPill->SetTextKey(QStringLiteral("ChangesBadgeForeground"));
    m_partiallyStagedPill->SetText(QStringLiteral("Partially staged"));
    m_partiallyStagedPill->setToolTip(QStringLiteral("The file has staged and unstaged changes; the sidebar lists it under both"));
    SetStyleClass(m_partiallyStagedPill, QStringLiteral("partial"), true);
    m_layoutSwitch = new SegmentedControl(content);
    m_layoutSwitch->setObjectName(QStringLiteral("LayoutSwitch"));
    m_layoutSwitch->setAccessibleName(QStringLiteral("Diff layout"));
    dock->addWidget(m_partiallyStagedPill, 0, Qt::AlignLeft | Qt::AlignVCenter);
    dock->addStretch(1);
    dock->addWidget(m_layoutSwitch, 0, Qt::AlignVCenter);

    // Hiding the row hides both children, so the pill shows only when IsLocal and
    // IsPartiallyStaged are both true.
    Bind(this, QStringLiteral("IsLocal"), [content](const QVariant& value) { content->setVisible(value.toBool()); }, false);
    Bind(this, QStringLiteral("IsPartiallyStaged"), [this](const QVariant& value) { m_partiallyStagedPill->setVisible(value.toBool()); },
         false);
    Bind(this, QStringLiteral("LayoutOptions"), [this](const QVariant& value) { m_layoutSwitch->SetItems(value.toStringList()); });
    // Two-way: the view model's index selects a segment, and a segment chosen by the user is
    // written back as the index.
    BindTwoWay(this, QStringLiteral("LayoutIndex"), [this](const QVariant& value) { m_layoutSwitch->SetSelectedIndex(value.toInt()); },
               m_layoutSwitch, &SegmentedControl::SelectedIndexChanged, 0);
    return content;
}

// The panel gets no styled background, unlike those from CentredStack, which lets the diff show
// around the text. The button is a child of the panel, so it is seen only while there is a message
// and CanLoadAnyway is true.
QWidget* DiffAreaView::BuildMessage()
{
    QVBoxLayout* stack = nullptr;
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("DiffMessagePanel"));
    stack = new QVBoxLayout(panel);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    m_diffMessageText = WrappedText(QStringLiteral("DiffMessageText"), 640, panel);
    SetStyleClass(m_diffMessageText, QStringLiteral("secondary"), true);
    m_loadAnywayButton = new QPushButton(QStringLiteral("Load diff anyway"), panel);
    m_loadAnywayButton->setObjectName(QStringLiteral("LoadAnywayButton"));
    stack->addWidget(m_diffMessageText, 0, Qt::AlignHCenter);
    stack->addWidget(m_loadAnywayButton, 0, Qt::AlignHCenter);

    Bind(this, QStringLiteral("DiffMessage"), [this, panel](const QVariant& value) {
        m_diffMessageText->setText(value.toString());
        // Presence decides, not length: an empty text still shows the panel, and with it the
        // button if that is allowed.
        panel->setVisible(IsPresent(value));
    });
    BindCommand(this, m_loadAnywayButton, QStringLiteral("LoadAnywayCommand"));
    Bind(this, QStringLiteral("CanLoadAnyway"), [this](const QVariant& value) { m_loadAnywayButton->setVisible(value.toBool()); }, false);
    return panel;
}

QWidget* DiffAreaView::BuildBusyPanel()
{
    QVBoxLayout* stack = nullptr;
    QWidget* panel = CentredStack(QStringLiteral("BusyPanel"), 10, this, stack);
    auto* progress = new QProgressBar(panel);
    progress->setObjectName(QStringLiteral("BusyProgress"));
    // An equal minimum and maximum of 0 turn the bar into a moving busy indicator without a
    // percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(240);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so this text asks for the full width of its
    // longest line.
    m_busyText = WrappedText(QStringLiteral("BusyText"), QWIDGETSIZE_MAX, panel);
    stack->addWidget(progress, 0, Qt::AlignHCenter);
    stack->addWidget(m_busyText, 0, Qt::AlignHCenter);
    Bind(this, QStringLiteral("BusyMessage"), [this, panel](const QVariant& value) {
        m_busyText->setText(value.toString());
        panel->setVisible(IsPresent(value));
    });
    return panel;
}

// Stores the panel in m_errorPanel as well as returning it: the binding below and the raise loop
// in the constructor both use the member.
QWidget* DiffAreaView::BuildErrorPanel()
{
    QVBoxLayout* stack = nullptr;
    m_errorPanel = CentredStack(QStringLiteral("ErrorPanel"), 12, this, stack);
    m_errorText = WrappedText(QStringLiteral("ErrorText"), 560, m_errorPanel);
    stack->addWidget(m_errorText, 0, Qt::AlignHCenter);
    Bind(this, QStringLiteral("ErrorMessage"), [this](const QVariant& value) {
        m_errorText->setText(value.toString());
        m_errorPanel->setVisible(IsPresent(value));
    });
    return m_errorPanel;
}

namespace {

// Gives null when there is no data context or it is of another type. The host's answers and the
// request handlers all start here, so each caller has to check the result.
DocumentViewModel* DiffAreaDocument(const QObject* view)
{
    return qobject_cast<DocumentViewModel*>(DataContext(view));
}

} // namespace

// Needs a document and its pull request; a local document therefore has no comments, and IsOwn is
// false for it.
ReviewCommentsViewModel* DiffAreaView::Comments() const
{
    const DocumentViewModel* document = DiffAreaDocument(this);
    return document && document->PullRequest() ? document->PullRequest()->Comments() : nullptr;
}

ReviewSuggestionsViewModel* DiffAreaView::Suggestions() const
{
    const DocumentViewModel* document = DiffAreaDocument(this);
    return document && document->PullRequest() ? document->PullRequest()->Suggestions() : nullptr;
}

// A pull request rules notes out even if the document also calls itself local. As Suggestions()
// needs that same pull request, at most one of the two answers for a given document.
LocalNotesViewModel* DiffAreaView::Notes() const
{
    const DocumentViewModel* document = DiffAreaDocument(this);
    if (!document || document->PullRequest() || !document->IsLocal() || !document->Local())
        return nullptr;
    return document->Local()->Notes();
}

// Ownership of the model moves from the document into the widget made for it. The widget is
// returned without a parent, so the caller has to place or delete it. A null result means there is
// no document, or that it offers no composer for this request.
QWidget* DiffAreaView::CreateComposer(const ComposerRequest& request)
{
    DocumentViewModel* document = DiffAreaDocument(this);
    std::unique_ptr<CommentComposerViewModel> model = document ? document->ComposerFor(request) : nullptr;
    if (!model)
        return nullptr;
    // A reply without unsent text starts as one empty line; a card shows that line drawn
    // until the user reaches for it.
    if (!model->IsExpanded())
        return new ComposerStandIn(std::move(model), m_diffView->Resources());
    auto* composer = new CommentComposer(m_diffView->Resources());
    composer->Adopt(std::move(model));
    return composer;
}

bool DiffAreaView::IsOwn(const ReviewComment& comment) const
{
    const ReviewCommentsViewModel* comments = Comments();
    return comments && comments->IsMine(comment);
}

// The same card action ends in different calls: a local note is resolved, a pull request's
// suggestion is dismissed. The result goes to Detach, and nothing here waits for it. With neither
// view model the key is dropped silently.
void DiffAreaView::DismissSuggestion(const QString& key)
{
    if (LocalNotesViewModel* notes = Notes())
        Detach(notes->Resolve(key));
    else if (ReviewSuggestionsViewModel* suggestions = Suggestions())
        Detach(suggestions->Dismiss(key));
}

// Takes the same route as DismissSuggestion. The optional is forwarded unchanged, so an empty
// reaction reaches the view model as an empty one.
void DiffAreaView::ReactToSuggestion(const QString& key, std::optional<SuggestionReaction> reaction)
{
    if (LocalNotesViewModel* notes = Notes())
        Detach(notes->React(key, reaction));
    else if (ReviewSuggestionsViewModel* suggestions = Suggestions())
        Detach(suggestions->React(key, reaction));
}

// The side travels as its enum number, so the values of that enum and what NavigateToMove expects
// have to stay in step.
void DiffAreaView::OnMoveTargetRequested(const MoveTargetRequestedEventArgs& args)
{
    if (DocumentViewModel* document = DiffAreaDocument(this))
        document->NavigateToMove(args.FileIndex, static_cast<int>(args.Side), args.Line);
}

// The document takes the action first and the selection second, the reverse of the signal's order.
void DiffAreaView::OnStagingRequested(const LineSelection& selection, StagingAction action)
{
    if (DocumentViewModel* document = DiffAreaDocument(this))
        Detach(document->ApplyStagingAsync(action, selection));
}

} // namespace velmor
