// Probe commands of the diff engine: diff two files, find a hunk's context line.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "Core/TextDecoder.h"
#include "Diffing/HunkContext.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/VelmorException.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace velmor::probe {
namespace {

// Runs the text differ and the hunk context search from the command line and prints their results
// as plain lines. The diff handler takes its options, decodes both files at the same time, diffs
// the two documents and prints each hunk, followed by its highlighted ranges when asked. The
// context handler decodes one file and looks up a single line in it. Both are registered by static
// objects, and an unknown algorithm or a malformed line number ends the run as a VelmorException.
DiffAlgorithmKind ParseAlgorithm(const std::optional<QString>& name)
{
    if (!name || *name == QLatin1String("histogram"))
        return DiffAlgorithmKind::Histogram;
    if (*name == QLatin1String("myers"))
        return DiffAlgorithmKind::Myers;
    throw VelmorException(QStringLiteral("The algorithm \"%1\" is unknown; use histogram or myers.").arg(*name));
}

// Prints "Side LINE CharRange { … }" for every highlighted line of [start, end).
void PrintHighlights(const char* side, const HighlightMap& highlights, const LineRange& lines)
{
    for (auto it = highlights.lower_bound(lines.Start); it != highlights.end() && it->first < lines.End(); ++it) {
        for (const CharRange& range : it->second)
            PrintLine(QStringLiteral("  %1 %2 %3").arg(QLatin1String(side)).arg(it->first).arg(range.ToString()));
    }
}

const ProbeRegistration diff(
    "diff", "diff [--algorithm histogram|myers] [--ignore-whitespace] [--no-indent-heuristic] [--highlights] LEFT RIGHT",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const DiffAlgorithmKind algorithm = ParseAlgorithm(args.Option(QStringLiteral("--algorithm")));
        const WhitespaceMode whitespace =
            args.Flag(QStringLiteral("--ignore-whitespace")) ? WhitespaceMode::IgnoreAll : WhitespaceMode::Exact;
        const bool indentHeuristic = !args.Flag(QStringLiteral("--no-indent-heuristic"));
        const bool highlights = args.Flag(QStringLiteral("--highlights"));
        // The two sides decode at once, as the file comparison reads them, straight from
        // the mapped files; each file is unmapped as soon as its text is decoded, before
        // its lines are split.
        const auto decode = [](std::unique_ptr<MappedFile> file) {
            // The callback refers to the parameter, which lives until this lambda returns, so
            // Decode must not keep it longer, nor read the bytes after calling it.
            return TextDecoder::Decode(file->Bytes(), [&file] { file.reset(); });
        };
        auto leftFile = std::make_unique<MappedFile>(args.Required(QStringLiteral("LEFT")));
        auto rightFile = std::make_unique<MappedFile>(args.Required(QStringLiteral("RIGHT")));
        // The lambda is mutable because it moves the file out of its own capture. It holds nothing
        // by reference, so the worker can finish even if decoding the right side throws first.
        QFuture<TextDocumentPtr> decodingLeft = QtConcurrent::run([decode, file = std::move(leftFile)]() mutable { return decode(std::move(file)); });
        const TextDocumentPtr right = decode(std::move(rightFile));
        const TextDocumentPtr left = co_await decodingLeft;
        const FileDiffPtr result = TextDiffer::Diff(left, right, DiffOptions::Make(algorithm, whitespace, indentHeuristic));
        if (result->IsBinary())
            PrintLine(QStringLiteral("Binary files differ."));
        for (const DiffHunk& hunk : result->Hunks()) {
            PrintLine(hunk.ToString());
            if (highlights) {
                // Each side's highlights are keyed by that side's line numbers, so each lookup
                // needs the hunk's own range for that side.
                PrintHighlights("Left", result->LeftHighlights(), hunk.Left);
                PrintHighlights("Right", result->RightHighlights(), hunk.Right);
            }
        }
        // Equal, different and binary files all give 0; the printed lines tell them apart.
        co_return 0;
    });

const ProbeRegistration hunkContext("hunk-context", "hunk-context FILE LINE (LINE zero-based)", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const TextDocumentPtr document = TextDecoder::Decode(ReadFileBytes(args.Required(QStringLiteral("FILE"))));
    const QString lineText = args.Required(QStringLiteral("LINE"));
    bool isNumber = false;
    const int line = lineText.toInt(&isNumber);
    if (!isNumber)
        throw VelmorException(QStringLiteral("The line \"%1\" is not a whole number.").arg(lineText));
    if (const std::optional<QString> context = HunkContext::Find(document->Lines(), line))
        PrintLine(*context);
    co_return 0;
});

} // namespace
} // namespace velmor::probe
