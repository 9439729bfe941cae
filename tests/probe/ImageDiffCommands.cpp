// The probe's `image-diff`: an image comparison over two files or a repository's change,
// settled, its captions printed and its picture written.
#include "DiffViewProbe.h"
#include "ProbeChanges.h"
#include "ProbeLooks.h"
#include "ProbeRegistry.h"
#include "ScriptUi.h"

#include "App/Controls/Diff/ImageDiffView.h"
#include "App/Platform/AppTheme.h"
#include "App/Platform/PlatformTheme.h"
#include "App/Services/FileComparer.h"
#include "Foundation/VelmorException.h"
#include "Git/GitRepository.h"
#include "settle/Settle.h"

#include <QLabel>

namespace velmor::probe {
namespace {

// The undecoded file contents of both sides. An empty array stands for a side that has no file,
// whether it was left out on the command line or is absent from the change.
struct ImageSides
{
    QByteArray Left;
    QByteArray Right;
};

// Takes the target by value because the coroutine still reads it after suspending, when a caller's
// temporary could be gone.
QCoro::Task<ImageSides> SidesOfRepository(RepositoryTarget target)
{
    const std::shared_ptr<GitRepository> repository = co_await GitRepository::OpenAsync(target.Folder, {});
    const FileChange change = co_await FindChange(repository, target.Source, target.Path);
    const FileComparison comparison =
        co_await FileComparer::CompareAsync(repository, change, DiffOptions::Default(), ComparisonLimits{}, false, {});
    if (comparison.Kind != ComparisonKind::Image)
        throw VelmorException(QStringLiteral("%1 is not compared as an image.").arg(target.Path));
    // An added or deleted file has content on one side only; the other becomes empty bytes, just
    // like an omitted --left or --right.
    co_return ImageSides{comparison.LeftContent.value_or(QByteArray()), comparison.RightContent.value_or(QByteArray())};
}

const ProbeRegistration imageDiff(
    "image-diff", "image-diff (-C DIR [REV|--staged] PATH | [--left FILE] [--right FILE]) [--size WxH] [--theme T] [--out PNG]",
    [](QStringList arguments) -> QCoro::Task<int> {
        // Looked up before the next line moves the arguments away.
        const bool fromRepository = arguments.contains(QStringLiteral("-C"));
        ProbeArgs args(std::move(arguments));
        const QSize size = ParseScriptSize(args.Option(QStringLiteral("--size")).value_or(QStringLiteral("800x500")));
        const ThemePreference theme = ParseTheme(args.Option(QStringLiteral("--theme")).value_or(QStringLiteral("light")));
        const std::optional<QString> out = args.Option(QStringLiteral("--out"));
        ImageSides sides;
        if (fromRepository) {
            sides = co_await SidesOfRepository(RepositoryTarget::Take(args));
        } else {
            if (const auto left = args.Option(QStringLiteral("--left")))
                sides.Left = ReadFileBytes(*left);
            if (const auto right = args.Option(QStringLiteral("--right")))
                sides.Right = ReadFileBytes(*right);
            // Comes after every option has been read, so that only arguments nobody asked for are
            // left to refuse.
            args.RejectRest();
        }

        // The style is fixed to Windows instead of following the machine, which keeps it the same
        // wherever the probe runs. Declared before the view, the look also outlives it.
        AppTheme look(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt));
        look.SetPreference(theme);
        ImageDiffView view;
        view.resize(size);
        view.SetLeftImage(sides.Left);
        view.SetRightImage(sides.Right);
        view.show();
        // Captions and picture are taken only after this wait, so that they show the finished
        // comparison and not a state in between.
        if (!test::Settle())
            throw VelmorException(QStringLiteral("The image comparison did not settle within 30 seconds."));
        PrintLine(view.LeftSide().Label()->text());
        PrintLine(view.RightSide().Label()->text());
        // Without --out nothing is grabbed. The format is given explicitly, so the file holds PNG
        // data whatever its extension. The captions are already printed if writing fails.
        if (out && !view.grab().save(*out, "PNG"))
            throw VelmorException(QStringLiteral("The image could not be written to %1.").arg(*out));
        co_return 0;
    },
    ProbeApplication::Widgets);

} // namespace
} // namespace velmor::probe
