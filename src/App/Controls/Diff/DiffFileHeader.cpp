/*
 * Builds and fills the bar above a file's diff: path, counts and chips on the left, a slot for a
 * foreign widget in the middle, comment controls and the viewed box on the right. The constructor
 * makes all the controls once, and Show then only changes their texts, visibility and margins from
 * the given info. SetContent swaps the widget in the middle slot. ApplyLook sets fonts and colours
 * from the resources and runs again when the registry or the style changes. User clicks leave as
 * the signals CommentOnFileRequested and ViewedChanged.
 */
#include "App/Controls/Diff/DiffFileHeader.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Diff/HeaderLook.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Model/DiffBarTexts.h"
#include "App/Controls/PaintResources.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

namespace velmor {

namespace {

constexpr int HeaderSidePadding = 14;
constexpr int GroupSpacing = 10;
constexpr int SummarySpacing = 6;
constexpr int RightMargin = 12;
constexpr int MiddleMargin = 12;

QLabel* NamedLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Names and counts are shown letter for letter; the label's default format would guess, and
    // could render a file name that looks like markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Members are initialised in the order of their declaration, not of this list, so m_commentSummary
// must be declared before m_commentCount, which takes it as its parent.
DiffFileHeader::DiffFileHeader(const ResourceRegistry& resources, QWidget* parent)
    : QFrame(parent)
    , m_resources(resources)
    , m_folder(new ElidedLabel(this))
    , m_fileName(NamedLabel("FileName", this))
    , m_added(NamedLabel("AddedCount", this))
    , m_removed(NamedLabel("RemovedCount", this))
    , m_movedChip(new Pill(this))
    , m_sinceReviewChip(new Pill(this))
    , m_commentSummary(new QWidget(this))
    , m_commentCount(NamedLabel("CommentCount", m_commentSummary))
    , m_commentOnFile(new QPushButton(QStringLiteral("Comment on file"), this))
    , m_viewed(new QCheckBox(QStringLiteral("Viewed"), this))
    , m_commentOnFileMargin(new QSpacerItem(RightMargin, 0, QSizePolicy::Fixed, QSizePolicy::Minimum))
    , m_viewedMargin(new QSpacerItem(RightMargin, 0, QSizePolicy::Fixed, QSizePolicy::Minimum))
{
    setObjectName(QStringLiteral("DiffFileHeader"));
    setFixedHeight(BarHeight);
    // A long folder gives way in its middle; the file name stays whole.
    m_folder->setObjectName(QStringLiteral("Folder"));
    m_folder->SetElideMode(Qt::ElideMiddle);

    auto* fileIcon = new Icon(this);
    fileIcon->setObjectName(QStringLiteral("FileIcon"));
    fileIcon->setFixedSize(15, 15);
    fileIcon->SetDataKey(QStringLiteral("Icon.File"));
    fileIcon->SetForegroundKey(ResourceKeys::DiffDimForeground.toString());
    // The icons and chips hold resource keys and are given the registry to look them up in, which
    // is why ApplyLook does not touch them.
    fileIcon->SetRegistry(&m_resources);
    m_movedChip->SetRegistry(&m_resources);
    m_sinceReviewChip->SetRegistry(&m_resources);
    m_movedChip->setObjectName(QStringLiteral("MovedChip"));
    m_movedChip->SetFillKey(ResourceKeys::DiffMovedChipBackground.toString());
    m_movedChip->SetTextKey(ResourceKeys::DiffMovedChipForeground.toString());
    m_sinceReviewChip->setObjectName(QStringLiteral("SinceReviewChip"));
    m_sinceReviewChip->SetFillKey(ResourceKeys::DiffSinceReviewChipBackground.toString());
    m_sinceReviewChip->SetTextKey(ResourceKeys::DiffSinceReviewChipForeground.toString());

    // The folder and the file name read as one path.
    auto* path = new QHBoxLayout;
    path->setSpacing(0);
    path->addWidget(m_folder, 0, Qt::AlignVCenter);
    path->addWidget(m_fileName, 0, Qt::AlignVCenter);
    auto* left = new QHBoxLayout;
    left->setSpacing(GroupSpacing);
    left->addWidget(fileIcon, 0, Qt::AlignVCenter);
    left->addLayout(path);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_added, m_removed, m_movedChip, m_sinceReviewChip})
        left->addWidget(widget, 0, Qt::AlignVCenter);

    m_commentSummary->setObjectName(QStringLiteral("CommentSummary"));
    auto* commentIcon = new Icon(m_commentSummary);
    commentIcon->setObjectName(QStringLiteral("CommentIcon"));
    commentIcon->setFixedSize(14, 14);
    commentIcon->SetDataKey(QStringLiteral("Icon.Comment"));
    commentIcon->SetStrokeThickness(1.4);
    commentIcon->SetForegroundKey(ResourceKeys::DiffCommentAccent.toString());
    commentIcon->SetRegistry(&m_resources);
    auto* summary = new QHBoxLayout(m_commentSummary);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setSpacing(SummarySpacing);
    summary->addWidget(commentIcon, 0, Qt::AlignVCenter);
    summary->addWidget(m_commentCount, 0, Qt::AlignVCenter);
    m_commentOnFile->setObjectName(QStringLiteral("CommentOnFile"));
    m_viewed->setObjectName(QStringLiteral("Viewed"));
    auto* right = new QHBoxLayout;
    right->setSpacing(0);
    right->addWidget(m_commentSummary, 0, Qt::AlignVCenter);
    right->addItem(m_commentOnFileMargin);
    right->addWidget(m_commentOnFile, 0, Qt::AlignVCenter);
    right->addItem(m_viewedMargin);
    right->addWidget(m_viewed, 0, Qt::AlignVCenter);

    m_middle = new QHBoxLayout;
    m_middle->setContentsMargins(MiddleMargin, 0, 0, 0);
    // Takes the room between the groups while there is no content.
    m_middle->addStretch(1);
    auto* bar = new QHBoxLayout(this);
    // The bottom pixel is the separator line.
    bar->setContentsMargins(HeaderSidePadding, 0, HeaderSidePadding, 1);
    bar->setSpacing(0);
    bar->addLayout(left);
    // The middle is the only part with a stretch factor, so spare width goes to it and the right
    // group stays at the right edge.
    bar->addLayout(m_middle, 1);
    bar->addLayout(right);

    connect(m_commentOnFile, &QPushButton::clicked, this, &DiffFileHeader::CommentOnFileRequested);
    connect(m_viewed, &QCheckBox::toggled, this, &DiffFileHeader::ViewedChanged);
    // The labels hold fonts and colours that were set on them, so they need ApplyLook; the bar's
    // background is read from the resources while painting and needs only the repaint.
    connect(&m_resources, &ResourceRegistry::Changed, this, [this] {
        ApplyLook();
        update();
    });
    ApplyLook();
    // Show is this class's own method and only fills the controls; it does not make the widget
    // visible. The bar starts with empty info and hidden, and whoever uses it has to show it.
    Show({});
    hide();
}

void DiffFileHeader::Show(const DiffHeaderInfo& info)
{
    m_info = info;
    m_commentOnFile->setVisible(info.CanComment);
    const DiffBarTexts::PathParts path = DiffBarTexts::SplitPath(info.Path);
    m_folder->SetText(path.Folder);
    m_fileName->setText(path.FileName);
    // A path is outside text: a tip would read one that looks like markup as markup.
    m_folder->setToolTip(PlainToolTip(info.Path.value_or(QString())));
    m_fileName->setToolTip(PlainToolTip(info.Path.value_or(QString())));
    m_added->setText(DiffBarTexts::Added(info.Added));
    m_removed->setText(DiffBarTexts::Removed(info.Removed));
    m_movedChip->SetText(DiffBarTexts::MovedChip(info.Moved));
    // The text is set even for a count of zero, but the chip is then hidden and takes no room in
    // the layout.
    m_movedChip->setVisible(info.Moved > 0);
    m_sinceReviewChip->SetText(DiffBarTexts::SinceReviewChip(info.SinceReview));
    m_sinceReviewChip->setVisible(info.SinceReview > 0);
    // Outdated threads alone are enough to show the summary. The icon and the count are its
    // children and come and go with it.
    m_commentSummary->setVisible(info.Threads > 0 || info.Outdated > 0);
    m_commentCount->setText(DiffBarTexts::CommentSummary(info.Threads, info.Outdated));
    m_commentSummary->setToolTip(DiffBarTexts::CommentSummaryToolTip(info.Outdated));
    m_viewed->setVisible(info.CanMarkViewed);
    // The left margins go with their controls.
    m_commentOnFileMargin->changeSize(info.CanComment ? RightMargin : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_viewedMargin->changeSize(info.CanMarkViewed ? RightMargin : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A layout does not notice that a spacer changed its size; without this the old margins would
    // stay until something else caused a new layout.
    layout()->invalidate();
    {
        // Showing what the control holds is not a user's change.
        const QSignalBlocker quiet(m_viewed);
        m_viewed->setChecked(info.IsViewed);
    }
    ApplyLook();
}

void DiffFileHeader::SetContent(QWidget* content)
{
    if (m_content == content)
        return;
    // The old content is let go only while it is still a child of this bar. If another widget has
    // taken it over since, clearing its parent would pull it out of its new place.
    if (m_content && m_content->parentWidget() == this) {
        m_middle->removeWidget(m_content);
        // Without a parent the widget is hidden and no longer deleted with the bar: it belongs to
        // the caller again.
        m_content->setParent(nullptr);
    }
    m_content = content;
    // Inserted in front of the stretch, which must stay the last item for the line below. Adding
    // it to the layout also makes the bar its parent.
    if (content)
        m_middle->insertWidget(0, content, 1, Qt::AlignVCenter);
    // With content the stretch gets 0 and the content takes all the spare width; without it the
    // stretch gets 1 and keeps the outer groups apart.
    m_middle->setStretch(m_middle->count() - 1, content ? 0 : 1);
}

void DiffFileHeader::ApplyLook()
{
    // Setting palettes and fonts sends change events of its own.
    if (m_applyingLook)
        return;
    // While this is set, a style change that reaches changeEvent returns at once instead of
    // starting over. It is cleared only on the last line, so a return added in between would stop
    // all later updates of the look.
    m_applyingLook = true;
    const QFont code = HeaderLook::CodeFont(font(), m_resources);
    // Copied from the code font, so that the file name differs from the folder in weight but not
    // in family or size.
    QFont bold = code;
    bold.setWeight(QFont::DemiBold);
    HeaderLook::Apply(m_folder, code, ResourceKeys::DiffDimForeground, m_resources);
    HeaderLook::Apply(m_fileName, bold, {}, m_resources);
    HeaderLook::Apply(m_added, code, ResourceKeys::DiffAddedForeground, m_resources);
    HeaderLook::Apply(m_removed, code, ResourceKeys::DiffRemovedForeground, m_resources);
    const QFont text = HeaderLook::TextFont(font());
    HeaderLook::Apply(m_commentCount, text, ResourceKeys::DiffDimForeground, m_resources);
    // The button and the check box get only the font here; their colours are not set by this
    // method.
    m_commentOnFile->setFont(text);
    m_viewed->setFont(text);
    m_applyingLook = false;
}

void DiffFileHeader::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // A new theme arrives as a new style sheet.
    if (event->type() == QEvent::StyleChange)
        ApplyLook();
}

void DiffFileHeader::paintEvent(QPaintEvent*)
{
    // The base class's paintEvent is not called, so a frame style set on this QFrame would not be
    // drawn. The rectangle is the whole widget, including the bottom pixel that the layout keeps
    // free.
    QPainter painter(this);
    HeaderLook::PaintBar(painter, rect(), ResourceKeys::DiffHeaderBackground, m_resources);
}

} // namespace velmor
