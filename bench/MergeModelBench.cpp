// The merge panes' rows of large merges, rebuilt at every resolution and view change, and
// the text the result editor starts from.
#include "App/Merging/MergeDisplayModel.h"
#include "App/Merging/MergeEditText.h"
#include "App/Merging/MergeViewModel.h"
#include "App/Ui/Command.h"
#include "Core/TextEncoder.h"
#include "Diffing/ThreeWayMerge.h"
#include "common/Await.h"
#include "common/QtBenchmarkMain.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

using namespace velmor;

// Generated sources are merged once per line count and kept by InputsFor, and the benchmarks then
// time what is built from that merge: the display rows, folded and unfolded, and the edit text.
// They fetch the inputs before their loops, so the three-way merge is not timed. ToggleEditing
// goes further and writes the three sides to disk, loads them into a view model and resolves the
// same chunks there before timing its command. The inputs are shared and const, so no benchmark
// can alter what another measures.
std::vector<TextLine> Source(int lineCount)
{
    std::vector<TextLine> lines;
    lines.reserve(static_cast<size_t>(lineCount));
    for (int i = 0; i < lineCount; ++i)
        lines.push_back({QStringLiteral("        total += compute_%1(item, %2);").arg(i).arg(i % 97), LineEnding::LineFeed});
    return lines;
}

TextDocumentPtr Document(std::vector<TextLine> lines)
{
    return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
}

// `conflicts` lines spread evenly that both sides change differently, and as many more
// that only ours or only theirs changes; half the conflicts resolved.
struct Inputs
{
    std::shared_ptr<const ThreeWayMerge> Merge;
    // Keyed by chunk index in the merge; a conflict without an entry is unresolved.
    ConflictResolutions Resolutions;
};

const Inputs& InputsFor(int lineCount, int conflicts)
{
    // Keyed by line count alone, so every caller has to pass the same number of conflicts for a
    // given size; all of them pass 500. References handed out stay valid, as a std::map does not
    // move its entries when others are added.
    static std::map<int, Inputs> made;
    if (auto found = made.find(lineCount); found != made.end())
        return found->second;
    std::vector<TextLine> base = Source(lineCount);
    std::vector<TextLine> ours = base;
    std::vector<TextLine> theirs = base;
    // 10,000 lines with 500 conflicts give a step of 20, and 100,000 give 200. The count must be
    // above zero and no larger than the number of lines.
    const int step = lineCount / conflicts;
    for (int i = 0; i < conflicts; ++i) {
        // Both sides change line `at`, and one side alone changes the line half a step later: ours
        // for even i, theirs for odd. With a step of 20 the last pair is at 9,980 and 9,990, still
        // inside the file.
        const size_t at = static_cast<size_t>(i * step);
        ours[at].Text += QStringLiteral(" // ours");
        theirs[at].Text += QStringLiteral(" // theirs");
        (i % 2 == 0 ? ours : theirs)[at + static_cast<size_t>(step / 2)].Text += QStringLiteral(" // one side");
    }
    Inputs inputs;
    inputs.Merge = std::make_shared<const ThreeWayMerge>(ThreeWayMerge::Merge(Document(base), Document(ours), Document(theirs)));
    const std::vector<int> conflictChunks = inputs.Merge->Conflicts();
    // Every second conflict is resolved, in turn with Theirs (0, 4, 8) and BothOursFirst (2, 6,
    // 10); the odd ones stay open.
    for (size_t i = 0; i < conflictChunks.size(); i += 2)
        inputs.Resolutions[conflictChunks[i]] = i % 4 == 0 ? ConflictResolution::Theirs : ConflictResolution::BothOursFirst;
    return made.emplace(lineCount, std::move(inputs)).first->second;
}

void Create(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<int>(state.range(0)), 500);
    size_t rows = 0;
    for (auto _ : state)
        rows = MergeDisplayModel::Create(*inputs.Merge, inputs.Resolutions, 3)->Rows().size();
    // Taken from the merge rather than from the 500 asked for, so the report shows how many
    // conflicts it really found.
    state.counters["conflicts"] = static_cast<double>(inputs.Merge->Conflicts().size());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(Create)->ArgName("lines")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Folding off: every line a row, the largest model the panes build.
void CreateUnfolded(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<int>(state.range(0)), 500);
    size_t rows = 0;
    for (auto _ : state)
        rows = MergeDisplayModel::Create(*inputs.Merge, inputs.Resolutions, std::nullopt)->Rows().size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(CreateUnfolded)->ArgName("lines")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BuildEditText(benchmark::State& state)
{
    // Half the conflicts have a resolution and half do not, so the build goes through both cases.
    const Inputs& inputs = InputsFor(static_cast<int>(state.range(0)), 500);
    qsizetype length = 0;
    for (auto _ : state)
        length = MergeEditText::Build(*inputs.Merge, inputs.Resolutions, QStringLiteral("main"), QStringLiteral("feature")).size();
    state.counters["characters"] = static_cast<double>(length);
}
BENCHMARK(BuildEditText)->ArgName("lines")->Arg(100000)->Unit(benchmark::kMillisecond);

void WriteFile(const QString& path, const TextDocumentPtr& document)
{
    QFile file(path);
    // Encoded with the document itself as the second argument. A failed open or write stops the
    // program, as the timings would otherwise be for the wrong input. The file is closed on
    // return, so its contents are on disk before the model loads them.
    if (!file.open(QIODevice::WriteOnly) || file.write(TextEncoder::Encode(document->Lines(), document)) < 0)
        std::abort();
}

// The merge tool's view model over files of that size, half the conflicts resolved:
// turning editing on builds the text with the other half marked.
void ToggleEditing(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<int>(state.range(0)), 500);
    // Declared before the model, so the folder is removed only after the model is gone.
    QTemporaryDir folder;
    WriteFile(folder.filePath(QStringLiteral("BASE")), inputs.Merge->Base());
    WriteFile(folder.filePath(QStringLiteral("LOCAL")), inputs.Merge->Ours());
    WriteFile(folder.filePath(QStringLiteral("REMOTE")), inputs.Merge->Theirs());
    // The first three paths are the files just written; nothing is written to MERGED here.
    MergeViewModel model(MergeTarget{folder.filePath(QStringLiteral("BASE")), folder.filePath(QStringLiteral("LOCAL")),
                                     folder.filePath(QStringLiteral("REMOTE")), folder.filePath(QStringLiteral("MERGED"))},
                         nullptr);
    // Loading has to finish first, since the resolutions below refer to chunks of the loaded
    // merge.
    test::Await(model.LoadAsync({}));
    // The model makes its own merge from the files. The chunk indexes come from the cached merge
    // and fit only because both are made from the same three texts.
    for (const auto& [chunk, resolution] : inputs.Resolutions)
        model.Resolve(chunk, resolution);
    for (auto _ : state) {
        model.ToggleEditingCommand()->Execute(); // on: builds the text
        // Turning editing off is left out of the timing, yet has to happen so that the next
        // iteration turns it on again.
        state.PauseTiming();
        model.ToggleEditingCommand()->Execute(); // off: keeps it
        state.ResumeTiming();
    }
    // Editing is off again by now, so this reads the text the model kept; without one the counter
    // is 0.
    state.counters["characters"] = static_cast<double>(model.EditedText().value_or(QString()).size());
}
BENCHMARK(ToggleEditing)->ArgName("lines")->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return velmor::test::RunBenchmarksWithQt(argc, argv);
}
