/*
 * Lays out a box of switch rows above a box of chips and a link. The rows come from a static
 * table: each entry is turned into a SetupOptionRow, which builds the widgets and binds the
 * switch, and the page then fills in the explanation that Make hands back. The chips are rebuilt
 * from a string list whenever that binding delivers a value. The page stores nothing itself; its
 * state lives in the bound members, and a click on the link is only passed on as a signal.
 */
#include "Views/SetupPrivacyPage.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/FlowLayout.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/PathData.h"
#include "Views/SetupBindings.h"
#include "Views/SetupIcon.h"
#include "Views/SetupOptionRow.h"
#include "Views/SetupResources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace velmor {

namespace {

// Returns a shared, immutable path, so that many icons can hold one shape without copying it. Both
// callers keep the result in a static, which limits the parsing to the first use.
Geometry ParsedGeometry(QStringView pathData)
{
    return std::make_shared<const QPainterPath>(PathData::Parse(pathData));
}

// IconName, SwitchName and Bound are decoded as Latin-1 and should stay plain ASCII; Title and
// Explanation are decoded as UTF-8.
struct PrivacyRow
{
    const char* IconName;
    QStringView PathData;
    const char* SwitchName;
    const char* Title;
    const char* Explanation; // null: the update check's own sentence
    const char* Bound;
};

// One "never sent" item: a cross and the text on a faint rounded chip.
QWidget* NeverSentChip(const QString& text, QWidget* parent)
{
    static const Geometry cross = ParsedGeometry(u"M5 5l6 6M11 5l-6 6");
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("NeverSentChip"));
    SetStyleClass(chip, QStringLiteral("chip"), true);
    chip->setFixedHeight(26);
    auto* icon = new SetupIcon(cross, SetupResources::NeverBrush, 1.6, chip);
    icon->setFixedSize(12, 12);
    auto* label = new QLabel(text, chip);
    label->setTextFormat(Qt::PlainText);
    SetStyleClass(label, QStringLiteral("secondary"), true);
    SetStyleClass(label, QStringLiteral("chipText"), true);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(label, 0, Qt::AlignVCenter);
    return chip;
}

} // namespace

SetupPrivacyPage::SetupPrivacyPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PrivacyStep"));

    // The icons array further down picks its shapes from this table by index. A fourth row needs a
    // fourth entry there as well, or the loop would read past the end of that array.
    static const PrivacyRow rows[] = {
        {"SetupCrashIcon", u"M8 1.5l6.5 12h-13zM8 6v3.5M8 11.3v.1", "SetupCrashSwitch", "Send crash reports",
         "When Velmor crashes: the error, where in Velmor it happened, and the Velmor and system versions. Its message can name a file "
         "or repository.",
         "SendCrashReports"},
        {"SetupUsageIcon", u"M2 13.5h12M4 11V8M7 11V4M10 11V6.5M13 11V3", "SetupUsageSwitch", "Share anonymous usage statistics",
         "Which features are used and how often. Velmor collects none yet: it only remembers your choice for when it does.",
         "ShareUsageStatistics"},
        {"SetupUpdatesIcon", u"M13.5 8A5.5 5.5 0 1 1 11.8 4M12 1.5V4.5H9", "SetupUpdatesSwitch", "Check for updates", nullptr,
         "CheckForUpdates"},
    };
    auto* group = new QFrame(this);
    SetStyleClass(group, QStringLiteral("group"), true);
    auto* options = new QVBoxLayout(group);
    options->setContentsMargins(1, 1, 1, 1);
    options->setSpacing(0);
    // The rows' icons, parsed once.
    static const Geometry icons[] = {ParsedGeometry(rows[0].PathData), ParsedGeometry(rows[1].PathData), ParsedGeometry(rows[2].PathData)};
    bool next = false;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const PrivacyRow& spec = rows[i];
        // Created without a parent because the row does not exist yet; Make adopts it.
        auto* icon = new Icon();
        icon->setObjectName(QString::fromLatin1(spec.IconName));
        icon->SetData(icons[i]);
        icon->SetStrokeThickness(1.2);
        icon->setFixedSize(20, 20);
        QLabel* explanation = nullptr;
        SetupOptionRow row{QString::fromLatin1(spec.SwitchName), QString::fromUtf8(spec.Title), QString::fromLatin1(spec.Bound), next, 72, 14};
        options->addWidget(row.Make(this, group, explanation, icon));
        // Make has set the pointer by now, so it can be used without a check. The limit keeps the
        // wrapped lines short on a wide window.
        explanation->setMaximumWidth(560);
        if (spec.Explanation) {
            explanation->setText(QString::fromUtf8(spec.Explanation));
        } else {
            // This sentence comes from the view model, so it is bound rather than set once.
            explanation->setObjectName(QStringLiteral("UpdatesRowText"));
            BindText(this, explanation, QStringLiteral("UpdateCheckDescription"));
        }
        next = true;
    }

    auto* never = new QFrame(this);
    never->setObjectName(QStringLiteral("NeverSentBox"));
    auto* neverTitle = new QLabel(QStringLiteral("Never sent, whatever you choose"), never);
    SetStyleClass(neverTitle, QStringLiteral("rowTitle"), true);
    auto* chips = new QWidget(never);
    chips->setObjectName(QStringLiteral("NeverSentList"));
    auto* flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    Bind(this, QStringLiteral("NeverSent"), [chips, flow](const QVariant& value) {
        // The old chips go first, otherwise a second value would add its items after those of the
        // first. findChildren returns a list of its own, so deleting while looping over it is
        // fine, and the direct-children option leaves the widgets inside a chip to be deleted by
        // the chip. An empty list leaves no chips.
        for (QWidget* chip : chips->findChildren<QWidget*>(QStringLiteral("NeverSentChip"), Qt::FindDirectChildrenOnly))
            delete chip;
        for (const QString& item : value.toStringList())
            flow->addWidget(NeverSentChip(item, chips));
    });
    auto* neverStack = new QVBoxLayout(never);
    neverStack->setContentsMargins(18, 14, 18, 14);
    neverStack->setSpacing(10);
    neverStack->addWidget(neverTitle);
    neverStack->addWidget(chips);
    auto* link = new QPushButton(QStringLiteral("Privacy statement"), never);
    link->setObjectName(QStringLiteral("PrivacyLink"));
    SetStyleClass(link, QStringLiteral("link"), true);
    // Keeps Enter in a dialog from pressing the link as its default button.
    link->setAutoDefault(false);
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QPushButton::clicked, this, &SetupPrivacyPage::PrivacyStatementRequested);
    neverStack->addWidget(link, 0, Qt::AlignLeft);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(group);
    stack->addWidget(never);
    // The page is both the source of the binding and the widget it shows or hides, so it follows
    // the wizard's step by itself.
    BindShownWhen(this, this, QStringLiteral("IsPrivacy"));
}

} // namespace velmor
