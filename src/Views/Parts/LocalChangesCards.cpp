/*
 * Builds two cards: one shows the agent command and the note count, the other takes a commit
 * message with its options and buttons. Each constructor lays out its widgets first and then binds
 * them to paths under "Local" on the view passed in, so values come in through bindings and clicks
 * go out as commands. The message, amend and sign-off controls also write back. For the message,
 * m_showing separates text set by the binding from text the user typed.
 */
#include "Views/Parts/LocalChangesCards.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Controls/Widgets/StyleClass.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace velmor {

namespace {

// The folder run of a heading: smaller and fainter than the text before it.
QString HeadingWithNoteCount(const QString& count)
{
    // The count becomes part of rich text, so it is escaped; otherwise a "<" in it would be read
    // as the start of a tag.
    return QStringLiteral("<b>Agent review</b> <span style=\"font-size:11.5px\">%1</span>").arg(count.toHtmlEscaped());
}

// The agent card's heading: "Agent review" and the note count after it. In a sidebar too
// narrow for both, the count ends in "…" instead of widening the card past its edge.
class AgentHeadingLabel final : public QLabel
{
public:
    explicit AgentHeadingLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::RichText); }

    // Keeps the full count and shows as much of it as fits the present width; resizeEvent repeats
    // that fitting whenever the width changes.
    void SetCount(const QString& count)
    {
        m_count = count;
        ShowFitting();
    }

    // A minimum width of 0 lets the layout make the label narrower than its text. With QLabel's
    // own minimum the card would be held wide and the count would not get the chance to shorten.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        ShowFitting();
    }

private:
    void ShowFitting()
    {
        // The parts are measured as the heading draws them: the two words in bold, the space after
        // them in the normal font.
        QFont bold = font();
        bold.setBold(true);
        // The count's 11.5 pixels rounded up, so that what is kept fits.
        QFont count = font();
        count.setPixelSize(12);
        const qreal before = QFontMetricsF(bold).horizontalAdvance(QStringLiteral("Agent review")) + QFontMetricsF(font()).horizontalAdvance(u' ');
        // With 200 pixels of width and 98.4 taken by the words and the space, 98.4 is rounded up
        // to 99 and 101 remain for the count. In a label only 80 wide the difference is negative
        // and the room becomes 0.
        const int room = std::max(0, contentsRect().width() - qCeil(before));
        const QString html = HeadingWithNoteCount(ElidedLabel::Elide(m_count, QFontMetrics(count), room));
        // Setting a text makes the label ask for a new layout, and this also runs from
        // resizeEvent. Skipping an unchanged text keeps a resize from causing needless further
        // layout passes.
        if (text() != html)
            setText(html);
    }

    // The count as it was given, never the shortened form, so a label that grows wider can show
    // the rest again.
    QString m_count;
};

QPushButton* LinkButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    SetStyleClass(button, QStringLiteral("link"), true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void ShowWhileTrue(QObject* view, QWidget* widget, const QString& path)
{
    Bind(view, path, [widget](const QVariant& value) { widget->setVisible(value.toBool()); }, false);
}

} // namespace

AgentReviewCard::AgentReviewCard(QObject* view, QWidget* parent)
    : QFrame(parent)
    , m_heading(new AgentHeadingLabel(this))
    , m_commandText(new QLabel(this))
    , m_copyButton(LinkButton(QStringLiteral("CopyAgentCommandButton"), QStringLiteral("Copy"), this))
{
    setObjectName(QStringLiteral("AgentReviewPanel"));
    SetStyleClass(this, QStringLiteral("card"), true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(6);

    auto* headingLine = new QHBoxLayout();
    headingLine->setSpacing(6);
    auto* star = new QLabel(QStringLiteral("\u2726"), this);
    star->setObjectName(QStringLiteral("AgentStar"));
    m_heading->setObjectName(QStringLiteral("AgentReviewHeading"));
    auto* resolve = LinkButton(QStringLiteral("ResolveNotesButton"), QStringLiteral("Resolve all"), this);
    headingLine->addWidget(star, 0, Qt::AlignVCenter);
    // The heading alone stretches, so it is the part that gives way in a narrow card while the
    // star and the button keep their size.
    headingLine->addWidget(m_heading, 1, Qt::AlignVCenter);
    headingLine->addWidget(resolve, 0, Qt::AlignVCenter);
    stack->addLayout(headingLine);

    auto* commandLine = new QHBoxLayout();
    commandLine->setSpacing(4);
    m_commandText->setObjectName(QStringLiteral("AgentCommandText"));
    m_commandText->setTextFormat(Qt::PlainText);
    // The command can be selected with the mouse or the keyboard, so part of it can be copied too.
    m_commandText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    SetStyleClass(m_commandText, QStringLiteral("code"), true);
    // In a narrow sidebar the command breaks at its spaces instead of widening the
    // sidebar's content past its right edge.
    m_commandText->setWordWrap(true);
    m_copyButton->setToolTip(QStringLiteral("Copy the command"));
    commandLine->addWidget(m_commandText, 1, Qt::AlignVCenter);
    commandLine->addWidget(m_copyButton, 0, Qt::AlignVCenter);
    stack->addLayout(commandLine);

    auto* caption = new QLabel(QStringLiteral("Run it in your agent before you push. Notes stay on this machine."), this);
    caption->setWordWrap(true);
    SetStyleClass(caption, QStringLiteral("caption"), true);
    stack->addWidget(caption);

    // The cast is valid because the constructor's initializer creates an AgentHeadingLabel. If
    // another kind of label is created there, this has to change with it.
    Bind(view, QStringLiteral("Local.Notes.Heading"), [heading = static_cast<AgentHeadingLabel*>(m_heading)](const QVariant& value) {
        heading->SetCount(value.toString());
    });
    BindCommand(view, resolve, QStringLiteral("Local.Notes.ResolveAllCommand"));
    // Hiding the button hands its width to the heading, whose resize then works out again how much
    // of the count fits.
    ShowWhileTrue(view, resolve, QStringLiteral("Local.Notes.HasOpen"));
    BindText(view, m_commandText, QStringLiteral("Local.AgentCommand"));
}

// All controls are created in the initializer list, so the bindings at the end of the body can
// rely on them. The doubled "&" in the push button's text is drawn as a single one; one alone
// would mark a shortcut key.
CommitCard::CommitCard(QObject* view, QWidget* parent)
    : QFrame(parent)
    , m_messageBox(new QPlainTextEdit(this))
    , m_summaryLengthText(new QLabel(this))
    , m_amendBox(new QCheckBox(QStringLiteral("Amend last commit"), this))
    , m_signOffBox(new QCheckBox(QStringLiteral("Sign-off"), this))
    , m_commitButton(new QPushButton(this))
    , m_commitAndPushButton(new QPushButton(QStringLiteral("&& Push"), this))
{
    setObjectName(QStringLiteral("CommitCard"));
    SetStyleClass(this, QStringLiteral("card"), true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(8);

    m_messageBox->setObjectName(QStringLiteral("MessageBox"));
    m_messageBox->setPlaceholderText(QStringLiteral("Summary (required)"));
    m_messageBox->setAccessibleName(QStringLiteral("Commit message"));
    m_messageBox->setFixedHeight(72);
    // Tab moves on to the next control instead of putting a tab character into the message.
    m_messageBox->setTabChangesFocus(true);
    stack->addWidget(m_messageBox);

    auto* hintLine = new QHBoxLayout();
    m_summaryLengthText->setObjectName(QStringLiteral("SummaryLengthText"));
    m_summaryLengthText->setTextFormat(Qt::PlainText);
    m_summaryLengthText->setToolTip(QStringLiteral("Keep the summary line within 50 characters"));
    SetStyleClass(m_summaryLengthText, QStringLiteral("caption"), true);
    SetStyleClass(m_summaryLengthText, QStringLiteral("length"), true);
    // The shield and its text share one parent widget, so the binding below can show or hide them
    // together.
    auto* signing = new QWidget(this);
    auto* signingRow = new QHBoxLayout(signing);
    signingRow->setContentsMargins(0, 0, 0, 0);
    signingRow->setSpacing(4);
    auto* shield = new Icon(signing);
    shield->SetDataKey(QStringLiteral("Icon.Shield"));
    shield->SetForegroundKey(QStringLiteral("DiffAddedForeground"));
    shield->setFixedSize(11, 11);
    auto* signingText = new QLabel(signing);
    signingText->setObjectName(QStringLiteral("SigningText"));
    signingText->setTextFormat(Qt::PlainText);
    SetStyleClass(signingText, QStringLiteral("caption"), true);
    signingRow->addWidget(shield, 0, Qt::AlignVCenter);
    signingRow->addWidget(signingText, 0, Qt::AlignVCenter);
    hintLine->addWidget(m_summaryLengthText, 0, Qt::AlignVCenter);
    hintLine->addStretch(1);
    hintLine->addWidget(signing, 0, Qt::AlignVCenter);
    stack->addLayout(hintLine);

    auto* options = new QHBoxLayout();
    options->setSpacing(14);
    m_amendBox->setObjectName(QStringLiteral("AmendBox"));
    m_signOffBox->setObjectName(QStringLiteral("SignOffBox"));
    m_signOffBox->setToolTip(QStringLiteral("Add a Signed-off-by trailer"));
    options->addWidget(m_amendBox);
    options->addWidget(m_signOffBox);
    options->addStretch(1);
    stack->addLayout(options);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(4);
    m_commitButton->setObjectName(QStringLiteral("CommitButton"));
    m_commitAndPushButton->setObjectName(QStringLiteral("CommitAndPushButton"));
    m_commitAndPushButton->setToolTip(QStringLiteral("Commit and push"));
    for (QPushButton* button : {m_commitButton, m_commitAndPushButton})
        SetStyleClass(button, QStringLiteral("primary"), true);
    // The commit button takes the spare width, which leaves room for its changing label; the push
    // button keeps its natural size.
    buttons->addWidget(m_commitButton, 1);
    buttons->addWidget(m_commitAndPushButton, 0);
    stack->addLayout(buttons);

    BindMessage(view);
    BindText(view, m_summaryLengthText, QStringLiteral("Local.SummaryLengthText"));
    // The two styles follow separate flags and can both be set at once. The view model decides the
    // limits; nothing here counts characters.
    BindClass(view, m_summaryLengthText, QStringLiteral("Local.IsSummaryLong"), QStringLiteral("long"));
    BindClass(view, m_summaryLengthText, QStringLiteral("Local.IsSummaryTooLong"), QStringLiteral("tooLong"));
    Bind(view, QStringLiteral("Local.SigningText"), [signing, signingText](const QVariant& value) {
        signingText->setText(value.toString());
        // Visibility depends on the value being null and not on the text being empty, so a
        // non-null empty string still shows the shield.
        signing->setVisible(!value.isNull());
    });
    // setChecked emits toggled only when the state really changes, so a value that comes back
    // unchanged from the view model sets off no further write. The sign-off box below works the
    // same way.
    BindTwoWay(view, QStringLiteral("Local.Amend"), [box = m_amendBox](const QVariant& value) { box->setChecked(value.toBool()); },
               m_amendBox, &QCheckBox::toggled, false);
    BindTwoWay(view, QStringLiteral("Local.SignOff"), [box = m_signOffBox](const QVariant& value) { box->setChecked(value.toBool()); },
               m_signOffBox, &QCheckBox::toggled, false);
    Bind(view, QStringLiteral("Local.CommitLabel"), [button = m_commitButton](const QVariant& value) {
        // A button reads a single "&" as a shortcut mark and hides it. Doubling turns a label such
        // as "Commit to a&b" into "Commit to a&&b", which is drawn with the one "&" it should
        // have.
        button->setText(value.toString().replace(QLatin1Char('&'), QStringLiteral("&&")));
    });
    BindCommand(view, m_commitButton, QStringLiteral("Local.CommitCommand"));
    BindCommand(view, m_commitAndPushButton, QStringLiteral("Local.CommitAndPushCommand"));
}

void CommitCard::BindMessage(QObject* view)
{
    // Every keystroke goes to the view model; its echo leaves the box (and the caret) alone.
    PathBinding* binding = Bind(view, QStringLiteral("Local.Message"), [this](const QVariant& value) {
        const QString text = value.toString();
        // setPlainText would move the caret to the start and clear the undo history, so it runs
        // only when the text really differs.
        if (m_messageBox->toPlainText() == text)
            return;
        // setPlainText emits textChanged before it returns, so the flag has to be raised before
        // the call and lowered after it. Without it, text coming from the view model would be
        // written straight back as if typed.
        m_showing = true;
        m_messageBox->setPlainText(text);
        m_showing = false;
    });
    // The binding is the connection's context object, so the connection ends when the binding is
    // destroyed and the lambda cannot run with a dangling pointer to it.
    connect(m_messageBox, &QPlainTextEdit::textChanged, binding, [this, binding] {
        if (!m_showing)
            binding->Write(m_messageBox->toPlainText());
    });
}

} // namespace velmor
