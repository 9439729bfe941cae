// Probe commands of moved blocks, line selections and the three-way merge.
#include "ProbeArgs.h"
#include "ProbeLooks.h"
#include "ProbeRegistry.h"
#include "RenderTargets.h"

#include "App/Controls/Merge/MergeView.h"
#include "App/Platform/AppTheme.h"
#include "settle/Settle.h"

#include "Core/TextDecoder.h"
#include "Core/TextEncoder.h"
#include "Diffing/LineSelection.h"
#include "Diffing/MoveDetector.h"
#include "Diffing/TextDiffer.h"
#include "Diffing/ThreeWayMerge.h"
#include "Foundation/VelmorException.h"

namespace velmor::probe {
namespace {

// Decodes the named files, runs move detection, line selection or a three-way merge over them, and
// prints the result or renders the merge control to an image. Each command takes its options out
// of the arguments first and reads the files after them, so an option's value is not taken for a
// file. The commands keep no state between them and share only the parsing helpers. Input they
// cannot use ends in a VelmorException.
TextDocumentPtr DecodeFile(const QString& path)
{
    return TextDecoder::Decode(ReadFileBytes(path));
}

// "1,3,7" → {1, 3, 7}; zero-based line indices.
std::set<int> ParseLineList(const std::optional<QString>& text)
{
    std::set<int> lines;
    // A missing option gives an empty set: no line of that side is chosen.
    if (!text)
        return lines;
    // Empty items are skipped and repeats fall together, so "1,,3,3," gives {1, 3}.
    for (const QString& item : text->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int line = item.trimmed().toInt(&ok);
        // One bad item, such as "x", "-1" or a number too large for int, refuses the whole list.
        if (!ok || line < 0)
            throw VelmorException(QStringLiteral("The line list \"%1\" is not a comma-separated list of line indices.").arg(*text));
        lines.insert(line);
    }
    return lines;
}

// "2=Ours" → {2, Ours}.
std::pair<int, ConflictResolution> ParseResolution(const QString& text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    bool ok = false;
    // Without an equals sign, or with one in first place as in "=Ours", `ok` stays false and the
    // check below refuses the text.
    const int index = equals > 0 ? text.left(equals).toInt(&ok) : 0;
    const std::optional<ConflictResolution> resolution = equals > 0 ? TryParseEnum<ConflictResolution>(text.mid(equals + 1)) : std::nullopt;
    if (!ok || !resolution)
        throw VelmorException(QStringLiteral("The resolution \"%1\" is not of the form INDEX=Ours, Theirs, BothOursFirst, BothTheirsFirst "
                                             "or Unresolved.")
                                  .arg(text));
    return {index, *resolution};
}

ConflictResolutions TakeResolutions(ProbeArgs& args)
{
    ConflictResolutions resolutions;
    for (const QString& text : args.Options(QStringLiteral("--resolve"))) {
        const auto [index, resolution] = ParseResolution(text);
        // Of two entries for one index the later wins: "2=Ours" and then "2=Theirs" leave Theirs.
        resolutions[index] = resolution;
    }
    return resolutions;
}

const ProbeRegistration moves("moves", "moves LEFT1 RIGHT1 [LEFT2 RIGHT2 ...] [--ignore-whitespace]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const DiffOptionsPtr options = args.Flag(QStringLiteral("--ignore-whitespace"))
                                       ? DiffOptions::Make(DiffAlgorithmKind::Histogram, WhitespaceMode::IgnoreAll)
                                       : DiffOptions::Default();
    const QStringList files = args.Rest();
    // An odd count would leave a LEFT without its RIGHT, and the loop below would read past the
    // end of the list.
    if (files.isEmpty() || files.size() % 2 != 0)
        throw VelmorException(QStringLiteral("The moves command needs pairs of LEFT and RIGHT files."));
    std::vector<FileDiffPtr> diffs;
    // Four files give two diffs, files 0 with 1 and 2 with 3. They are collected first because
    // Detect takes the diffs of all pairs in one call.
    for (qsizetype i = 0; i < files.size(); i += 2)
        diffs.push_back(TextDiffer::Diff(DecodeFile(files[i]), DecodeFile(files[i + 1]), options));
    for (const MovedBlock& block : MoveDetector::Detect(diffs))
        PrintLine(block.ToString());
    co_return 0;
});

const ProbeRegistration select("select", "select LEFT RIGHT [--left I,J] [--right K] apply|revert (zero-based line indices; writes the bytes)",
                               [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    LineSelection selection{ParseLineList(args.Option(QStringLiteral("--left"))), ParseLineList(args.Option(QStringLiteral("--right")))};
    const TextDocumentPtr left = DecodeFile(args.Required(QStringLiteral("LEFT")));
    const TextDocumentPtr right = DecodeFile(args.Required(QStringLiteral("RIGHT")));
    const QString mode = args.Required(QStringLiteral("apply|revert"));
    // Checked before any output, so that the branch below may take everything but "apply" as a
    // revert.
    if (mode != QLatin1String("apply") && mode != QLatin1String("revert"))
        throw VelmorException(QStringLiteral("The select command applies or reverts, not \"%1\".").arg(mode));
    const FileDiffPtr diff = TextDiffer::Diff(left, right);
    // Staging writes the result over the left text, discarding over the right one: each
    // keeps the encoding and byte-order mark of the text it replaces.
    if (mode == QLatin1String("apply"))
        PrintBytes(TextEncoder::Encode(selection.ApplyTo(*diff), left));
    else
        PrintBytes(TextEncoder::Encode(selection.RevertIn(*diff), right));
    co_return 0;
});

const ProbeRegistration merge("merge", "merge BASE OURS THEIRS [--resolve INDEX=Resolution ...] [--text]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const ConflictResolutions resolutions = TakeResolutions(args);
    const bool printText = args.Flag(QStringLiteral("--text"));
    const TextDocumentPtr base = DecodeFile(args.Required(QStringLiteral("BASE")));
    const TextDocumentPtr ours = DecodeFile(args.Required(QStringLiteral("OURS")));
    const TextDocumentPtr theirs = DecodeFile(args.Required(QStringLiteral("THEIRS")));
    const ThreeWayMerge result = ThreeWayMerge::Merge(base, ours, theirs);
    for (size_t i = 0; i < result.Chunks().size(); ++i)
        PrintLine(QString::number(i) + QLatin1Char(' ') + result.Chunks()[i].ToString());
    if (printText)
        PrintBytes(result.BuildResult(resolutions).toUtf8());
    co_return 0;
});

// `render merge BASE OURS THEIRS`: the merge control in a look and variant, as a PNG.
QCoro::Task<int> RenderMerge(QStringList arguments)
{
    ProbeArgs args(std::move(arguments));
    const std::optional<QString> out = args.Option(QStringLiteral("--out"));
    if (!out)
        throw VelmorException(QStringLiteral("Give the image file with --out PNG."));
    const std::optional<QString> layout = args.Option(QStringLiteral("--layout"));
    const std::optional<MergeLayout> chosen = TryParseEnum<MergeLayout>(layout.value_or(QStringLiteral("ThreeWay")));
    // The default names a valid layout, so only a written one can fail, and `layout` then holds
    // the value the message reads.
    if (!chosen)
        throw VelmorException(QStringLiteral("The layout \"%1\" is not ThreeWay, WithBase or ResultOnly.").arg(*layout));
    const bool unfolded = args.Flag(QStringLiteral("--no-collapse"));
    const auto resolutions = std::make_shared<const ConflictResolutions>(TakeResolutions(args));
    const PlatformStyle look = ParseLook(args.Option(QStringLiteral("--look")).value_or(QStringLiteral("windows")));
    const ThemePreference theme = ParseTheme(args.Option(QStringLiteral("--theme")).value_or(QStringLiteral("light")));
    // "1200x600" splits into "1200" and "600"; the parts are checked once the files are read.
    const QStringList size = args.Option(QStringLiteral("--size")).value_or(QStringLiteral("1200x600")).split(QLatin1Char('x'));
    const TextDocumentPtr base = DecodeFile(args.Required(QStringLiteral("BASE")));
    const TextDocumentPtr ours = DecodeFile(args.Required(QStringLiteral("OURS")));
    const TextDocumentPtr theirs = DecodeFile(args.Required(QStringLiteral("THEIRS")));
    // Comes after every option and file has been taken, so what is left was not understood.
    args.RejectRest();
    // toInt gives 0 for text that is no number, so the test for positive values refuses "axb" as
    // well as "0x600" and "-5x600". "1200" fails on the number of parts.
    if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0)
        throw VelmorException(QStringLiteral("The size is not of the form WxH."));

    // Declared before the view, which takes its registry, so that it outlives the view.
    AppTheme applied(PlatformTheme::Resolve(look, std::nullopt));
    applied.SetPreference(theme);
    MergeView view(applied.Registry());
    view.resize(size[0].toInt(), size[1].toInt());
    view.SetLayout(*chosen);
    // The option is worded the other way round from the property, hence the negation.
    view.SetCollapseUnchanged(!unfolded);
    view.SetMerge(std::make_shared<const ThreeWayMerge>(ThreeWayMerge::Merge(base, ours, theirs)));
    // The resolutions belong to the conflicts of the merge set just before, so keep this order.
    view.SetResolutions(resolutions);
    view.show();
    // The picture is taken only once the control has come to rest; an earlier grab could catch it
    // half built.
    if (!test::Settle())
        throw VelmorException(QStringLiteral("The merge control did not settle within 30 seconds."));
    // A view without a model counts as 0 rows.
    PrintLine(QStringLiteral("rows %1").arg(view.Model() ? view.Model()->Rows().size() : 0));
    // The format is named, so the file's extension does not decide it.
    if (!view.grab().save(*out, "PNG"))
        throw VelmorException(QStringLiteral("The image could not be written to %1.").arg(*out));
    co_return 0;
}

// Enters the function under the targets of `render`, apart from the `merge` command above, which
// prints text.
const RenderTargetRegistration renderMerge("merge", RenderMerge);

} // namespace
} // namespace velmor::probe
