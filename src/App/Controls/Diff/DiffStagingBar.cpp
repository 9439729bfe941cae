/*
 * Displays a count, a hint and the buttons for acting on the chosen lines, and reports clicks as
 * signals without staging anything itself. Show derives the texts and what is visible from the
 * count and the mode. ApplyLook sets the children's fonts and colours from the resources at
 * construction, when the registry changes and on a Qt style change, while the bar's background is
 * looked up at each paint.
 */
#include "App/Controls/Diff/DiffStagingBar.h"

#include "App/Controls/Diff/HeaderLook.h"
#include "App/Controls/Model/DiffBarTexts.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace velmor {

namespace {

constexpr int TextSpacing = 10;
constexpr int ButtonSpacing = 8;

// The parent owns the button, so the bar keeps plain pointers to its buttons and never deletes
// them.
QPushButton* NamedButton(const char* name, const QString& text, bool primary, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (primary)
        SetStyleClass(button, QStringLiteral("primary"), true);
    return button;
}

} // namespace

DiffStagingBar::DiffStagingBar(const ResourceRegistry& resources, QWidget* parent)
    : QFrame(parent)
    , m_resources(resources)
    , m_count(new QLabel(this))
    , m_hint(new QLabel(this))
    , m_clear(NamedButton("Clear", QStringLiteral("Clear"), false, this))
    , m_discard(NamedButton("DiscardLines", QStringLiteral("Discard lines"), false, this))
    , m_stage(NamedButton("StageLines", QStringLiteral("Stage lines"), true, this))
    , m_unstage(NamedButton("UnstageLines", QStringLiteral("Unstage lines"), true, this))
{
    setObjectName(QStringLiteral("DiffStagingBar"));
    m_count->setObjectName(QStringLiteral("StagingCount"));
    m_hint->setObjectName(QStringLiteral("StagingHint"));
    auto* bar = new QHBoxLayout(this);
    // Padding 14, 6, 14, 6 above the 1-pixel separator at the bottom.
    bar->setContentsMargins(14, 6, 14, 7);
    bar->setSpacing(TextSpacing);
    bar->addWidget(m_count, 0, Qt::AlignVCenter);
    bar->addWidget(m_hint, 0, Qt::AlignVCenter);
    // Takes up the spare width, which pushes the buttons to the right end.
    bar->addStretch(1);
    // A layout of its own lets the buttons sit 8 apart while the labels keep 10. Hidden buttons
    // take no room, so switching modes leaves no gap.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ButtonSpacing);
    for (QPushButton* button : {m_clear, m_discard, m_stage, m_unstage})
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    bar->addLayout(buttons);

    connect(m_clear, &QPushButton::clicked, this, &DiffStagingBar::ClearRequested);
    connect(m_discard, &QPushButton::clicked, this, [this] { emit ActionRequested(StagingAction::Discard); });
    connect(m_stage, &QPushButton::clicked, this, [this] { emit ActionRequested(StagingAction::Stage); });
    connect(m_unstage, &QPushButton::clicked, this, [this] { emit ActionRequested(StagingAction::Unstage); });
    // Having the bar as context ends the connection when it is destroyed. The explicit update is
    // for the background, which paintEvent draws from the registry.
    connect(&m_resources, &ResourceRegistry::Changed, this, [this] {
        ApplyLook();
        update();
    });
    ApplyLook();
    // Hides the bar explicitly, so showing its parent does not bring it up before there is
    // something to act on.
    Show(0, DiffStagingMode::None);
}

void DiffStagingBar::Show(int count, DiffStagingMode mode)
{
    m_count->setText(DiffBarTexts::StagingCount(count));
    m_hint->setText(DiffBarTexts::StagingHint(mode));
    m_discard->setVisible(mode == DiffStagingMode::Unstaged);
    m_stage->setVisible(mode == DiffStagingMode::Unstaged);
    m_unstage->setVisible(mode == DiffStagingMode::Staged);
    // A count of 3 in Unstaged mode shows Clear, Discard and Stage; a count of 0 hides the whole
    // bar in any mode.
    setVisible(count > 0 && mode != DiffStagingMode::None);
}

void DiffStagingBar::ApplyLook()
{
    // Stops recursion: should applying the look raise a style change on the bar, changeEvent would
    // call straight back in here.
    if (m_applyingLook)
        return;
    m_applyingLook = true;
    const QFont text = HeaderLook::TextFont(font());
    QFont bold = text;
    bold.setWeight(QFont::DemiBold);
    HeaderLook::Apply(m_count, bold, {}, m_resources);
    HeaderLook::Apply(m_hint, text, ResourceKeys::DiffDimForeground, m_resources);
    for (QPushButton* button : {m_clear, m_discard, m_stage, m_unstage})
        HeaderLook::Apply(button, text, {}, m_resources);
    m_applyingLook = false;
}

void DiffStagingBar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // The base class has handled the event by now, so the look is applied on top of the new style.
    if (event->type() == QEvent::StyleChange)
        ApplyLook();
}

// The base implementation is not called, so QFrame draws no frame of its own; the labels and
// buttons paint themselves on top.
void DiffStagingBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    HeaderLook::PaintBar(painter, rect(), ResourceKeys::SelectionFillBrush, m_resources);
}

} // namespace velmor
