// `ui --crash-prompt N` and `ui --comments-prompt N`: the crash-report or the
// unpublished-comments prompt for N as the script's window. When it closes, the script
// prints "result MEMBER" (the answer's name) or "result none" and ends with 0.
#include "ProbeArgs.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"
#include "Views/CrashReportsWindow.h"
#include "Views/UnpublishedCommentsWindow.h"

namespace velmor::probe {
namespace {

int CountOf(ProbeArgs& args)
{
    const QString text = args.Required(QStringLiteral("COUNT"));
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok)
        throw VelmorException(QStringLiteral("The count %1 is not a whole number.").arg(text));
    return count;
}

// The prompt as the script's window, ending the script with its answer.
template <typename Prompt>
ScriptRoot PromptRoot(Prompt* prompt, ScriptSession& session)
{
    QObject::connect(prompt, &QDialog::finished, [prompt, &session] {
        const auto choice = prompt->Choice();
        if constexpr (std::is_same_v<decltype(choice), const UnpublishedCommentsChoice>)
            PrintLine(QStringLiteral("result ") + EnumName(choice));
        else
            PrintLine(QStringLiteral("result ") + (choice ? EnumName(*choice) : QStringLiteral("none")));
        session.Finish(0);
    });
    ScriptRoot root{prompt, prompt, true, [] { return 0; }};
    root.DefaultSize = prompt->size();
    return root;
}

const ScriptRootRegistration crashPrompt(
    ScriptRootKind::View, "--crash-prompt", [](ProbeArgs& args, TimeProvider*, QObject*, ScriptSession& session) {
        const int count = CountOf(args);
        ScriptTheme::Require();
        return PromptRoot(new CrashReportsWindow(count), session);
    });

const ScriptRootRegistration commentsPrompt(
    ScriptRootKind::View, "--comments-prompt", [](ProbeArgs& args, TimeProvider*, QObject*, ScriptSession& session) {
        const int count = CountOf(args);
        ScriptTheme::Require();
        return PromptRoot(new UnpublishedCommentsWindow(count), session);
    });

} // namespace
} // namespace velmor::probe
