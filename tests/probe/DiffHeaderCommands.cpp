// The probe's `diff-header`: one show of a lone file header, then the dump of its widgets.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ScriptUi.h"

#include "App/Controls/Diff/DiffFileHeader.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {
namespace {

// Turns one count option into a number. A missing option gives 0, so every count can be left out,
// while text that is no number and a negative number both throw: "--added 3" gives 3, "--added -1"
// fails.
int Count(ProbeArgs& args, const char* name)
{
    const std::optional<QString> text = args.Option(QString::fromLatin1(name));
    if (!text)
        return 0;
    bool isNumber = false;
    const int value = text->toInt(&isNumber);
    if (!isNumber || value < 0)
        throw VelmorException(QStringLiteral("%1 takes a count of zero or more, not \"%2\".").arg(QString::fromLatin1(name), *text));
    return value;
}

const ProbeRegistration diffHeader(
    "diff-header",
    "diff-header --path P [--added N] [--removed N] [--moved N] [--since N] [--threads N] [--outdated N] [--can-mark-viewed] [--viewed] "
    "[--can-comment]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        DiffHeaderInfo info;
        info.Path = args.Option(QStringLiteral("--path"));
        // The path is the one option without a default, and it is checked before the counts are
        // parsed.
        if (!info.Path)
            throw VelmorException(QStringLiteral("Give the file's path with --path P."));
        info.Added = Count(args, "--added");
        info.Removed = Count(args, "--removed");
        info.Moved = Count(args, "--moved");
        info.SinceReview = Count(args, "--since");
        info.Threads = Count(args, "--threads");
        info.Outdated = Count(args, "--outdated");
        info.CanMarkViewed = args.Flag(QStringLiteral("--can-mark-viewed"));
        info.IsViewed = args.Flag(QStringLiteral("--viewed"));
        info.CanComment = args.Flag(QStringLiteral("--can-comment"));
        // Runs after every option above has been taken, so that what is left is something the
        // command does not know.
        args.RejectRest();

        // Style and theme are fixed, as the command has no option for them. `look` is declared
        // before `ui` and so is destroyed after it, which keeps the registry given to the header
        // alive while the widgets exist.
        AppTheme look(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
        look.SetPreference(ThemePreference::Light);
        auto* header = new DiffFileHeader(look.Registry());
        header->Show(info);
        header->show();
        // The height is the header's own bar height, so only the width of 900 is chosen here.
        ScriptUi ui(header, QSize(900, DiffFileHeader::BarHeight));
        header->setObjectName(QStringLiteral("DiffFileHeader"));
        ui.Dump(header);
        co_return 0;
    },
    ProbeApplication::Widgets);

} // namespace
} // namespace velmor::probe
