/*
 * Builds the git step from top to bottom: a status line, a group with two switch rows, and a
 * preview of git configuration text under its label. The switch rows come from SetupOptionRow,
 * which binds them to the page and hands back the explanation label for the page to fill. Texts
 * that vary are bound to the page's data context, and so is the visibility of the PATH row and of
 * the page itself.
 */
#include "Views/SetupGitPage.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Icon.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "Views/SetupBindings.h"
#include "Views/SetupOptionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmor {

SetupGitPage::SetupGitPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GitStep"));

    auto* gitIcon = new Icon(this);
    gitIcon->SetDataKey(QStringLiteral("Icon.Git"));
    gitIcon->SetForegroundKey(QStringLiteral("TextSecondaryBrush"));
    gitIcon->setFixedSize(16, 16);
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("MergetoolStatusText"));
    SetStyleClass(status, QStringLiteral("secondary"), true);
    // The status text comes from the model and may be long; wrapping lets it grow downwards beside
    // the icon and not widen the page.
    status->setWordWrap(true);
    BindText(this, status, QStringLiteral("MergetoolStatus"));
    auto* statusRow = new QHBoxLayout();
    statusRow->setSpacing(10);
    statusRow->addWidget(gitIcon, 0, Qt::AlignVCenter);
    statusRow->addWidget(status, 1, Qt::AlignVCenter);

    auto* group = new QFrame(this);
    SetStyleClass(group, QStringLiteral("group"), true);
    // Make returns the row and sets this pointer to the row's explanation label, which is used
    // right after the call without a check.
    QLabel* mergetoolExplanation = nullptr;
    QFrame* mergetool = SetupOptionRow{QStringLiteral("SetupMergetoolSwitch"), QStringLiteral("Use Velmor for git mergetool"),
                                       QStringLiteral("UseMergetool")}
                            .Make(this, group, mergetoolExplanation);
    mergetoolExplanation->setText(QStringLiteral("Resolve conflicts in the 3-way merge view. Git waits until you save."));
    QLabel* pathExplanation = nullptr;
    QFrame* path = SetupOptionRow{QStringLiteral("SetupPathSwitch"), QStringLiteral("Add velmor to PATH"), QStringLiteral("AddToPath"), true}
                       .Make(this, group, pathExplanation);
    path->setObjectName(QStringLiteral("PathRow"));
    // This explanation is bound, while the one of the row above is a fixed sentence set once.
    BindText(this, pathExplanation, QStringLiteral("PathDescription"));
    // Hides the whole row, switch and explanation together. A hidden widget takes no space in a
    // box layout, so the group shrinks to the mergetool row.
    BindShownWhen(this, path, QStringLiteral("ShowsPathOption"));
    auto* rows = new QVBoxLayout(group);
    // Leaves a one pixel rim of the group uncovered, so the rows don't paint over its edge.
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    rows->addWidget(mergetool);
    rows->addWidget(path);

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("GitConfigLabelText"));
    SetStyleClass(label, QStringLiteral("caption"), true);
    BindText(this, label, QStringLiteral("GitConfigLabel"));
    auto* codeBox = new QFrame(this);
    SetStyleClass(codeBox, QStringLiteral("codeBox"), true);
    auto* preview = new QLabel(codeBox);
    preview->setObjectName(QStringLiteral("SetupGitPreview"));
    SetStyleClass(preview, QStringLiteral("code"), true);
    // Long configuration lines break inside the box, as there is no scroll area here to reach
    // their ends.
    preview->setWordWrap(true);
    // The user may select and copy the lines, never edit them.
    preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    BindText(this, preview, QStringLiteral("GitConfigPreview"));
    auto* code = new QVBoxLayout(codeBox);
    code->setContentsMargins(14, 12, 14, 12);
    code->addWidget(preview);

    auto* written = new QVBoxLayout();
    written->setSpacing(6);
    written->addWidget(label);
    written->addWidget(codeBox);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addLayout(statusRow);
    stack->addWidget(group);
    stack->addLayout(written);
    // Bound on the page to itself: the step appears and disappears with the model's flag, and its
    // other bindings stay in place while it is hidden.
    BindShownWhen(this, this, QStringLiteral("IsGit"));
}

} // namespace velmor
