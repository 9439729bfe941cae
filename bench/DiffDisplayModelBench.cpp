// Building the display rows of large diffs with folding on, as the diff control does at
// every rebuild, and the text of both panes beside it.
#include "App/Controls/Model/DiffDisplayModel.h"
#include "Diffing/TextDiffer.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

using namespace velmor;

// Methods of twenty lines inside classes, with the declarations a header's context finds.
std::vector<TextLine> Source(int lineCount)
{
    // Each block adds exactly twenty lines: signature, brace, sixteen steps, return and closing
    // brace. The block number goes into the signature and every step, so methods differ from one
    // another although their shape repeats.
    std::vector<TextLine> lines;
    lines.reserve(static_cast<size_t>(lineCount));
    const auto add = [&lines](QString text) { lines.push_back({std::move(text), LineEnding::LineFeed}); };
    for (int block = 0; static_cast<int>(lines.size()) < lineCount; ++block) {
        const QString id = QString::number(block);
        add(QStringLiteral("    public int Compute%1(int input)").arg(id));
        add(QStringLiteral("    {"));
        for (int step = 0; step < 16; ++step)
            add(QStringLiteral("        input = input * %1 + Offset(%2, input);").arg(step + 3).arg(block));
        add(QStringLiteral("        return input;"));
        add(QStringLiteral("    }"));
    }
    // The loop adds whole blocks and can overshoot: 50 lines asked for give three blocks, 60
    // lines, cut here to 50.
    lines.resize(static_cast<size_t>(lineCount));
    return lines;
}

// About 1% of the lines edited, inserted or deleted at scattered places.
std::vector<TextLine> ChangeOnePercent(std::vector<TextLine> lines, std::mt19937& random)
{
    // Whole division: 100,000 lines get 1,000 changes, and fewer than 100 lines get none, so the
    // draw below never sees an empty list.
    const int changes = static_cast<int>(lines.size() / 100);
    for (int i = 0; i < changes; ++i) {
        // The upper bound is inclusive and read again each time, because earlier inserts and
        // erases change the size.
        const size_t at = std::uniform_int_distribution<size_t>(0, lines.size() - 1)(random);
        // One draw in ten inserts a line before the chosen one, one in ten deletes it, and the
        // other eight append to it.
        switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), {QStringLiteral("        Trace(%1);").arg(i), LineEnding::LineFeed});
            break;
        case 1:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        default:
            // A line drawn twice simply gets two suffixes, so slightly fewer lines than changes
            // may differ.
            lines[at].Text += QStringLiteral(" // changed %1").arg(i);
            break;
        }
    }
    return lines;
}

struct Inputs
{
    FileDiffPtr Diff;
    std::vector<ThreadRowRequest> Cards;
};

// One diff per size, made once: 50 cards of three rows at random lines of either side,
// some of them in folds.
const Inputs& InputsFor(int lineCount)
{
    // A std::map keeps references to its entries valid when others are added, so a benchmark can
    // hold one size's inputs while another size is made.
    static std::map<int, Inputs> made;
    auto found = made.find(lineCount);
    if (found != made.end())
        return found->second;
    // Seeded by the size, so a size gives the same inputs on every run. The cards below draw from
    // the same generator, so changing the number of draws in ChangeOnePercent also moves the
    // cards.
    std::mt19937 random(static_cast<unsigned>(lineCount));
    std::vector<TextLine> left = Source(lineCount);
    // The left lines are passed by copy, as they are still needed for the left document.
    std::vector<TextLine> right = ChangeOnePercent(left, random);
    Inputs inputs;
    inputs.Diff = TextDiffer::Diff(TextDocument::Text(std::move(left), std::nullopt, false, false, 0),
                                   TextDocument::Text(std::move(right), std::nullopt, false, false, 0));
    for (int i = 0; i < 50; ++i) {
        const DiffSide side = i % 2 == 0 ? DiffSide::Left : DiffSide::Right;
        // Inserts and deletes leave the sides with different lengths, so a card's line must be
        // drawn within its own side's count.
        const int count = static_cast<int>((side == DiffSide::Left ? inputs.Diff->Left() : inputs.Diff->Right())->Lines().size());
        inputs.Cards.push_back({QStringLiteral("thread-%1").arg(i), side, std::uniform_int_distribution<int>(0, count - 1)(random), 3});
    }
    return made.emplace(lineCount, std::move(inputs)).first->second;
}

DiffDisplayModelPtr Build(const Inputs& inputs)
{
    // The 3 turns folding on; CreateUnfolded passes no value in its place.
    return DiffDisplayModel::Create(inputs.Diff, DiffLayout::SideBySide, 3, std::nullopt, std::nullopt, 0, inputs.Cards, true);
}

void Create(benchmark::State& state)
{
    // Fetched before the loop, so making the text and diffing it stay out of the measured time.
    const Inputs& inputs = InputsFor(static_cast<int>(state.range(0)));
    size_t rows = 0;
    for (auto _ : state)
        rows = Build(inputs)->Rows().size();
    state.counters["hunks"] = static_cast<double>(inputs.Diff->Hunks().size());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(Create)->ArgName("lines")->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BuildText(benchmark::State& state)
{
    // The model is built once, outside the timing; only the text of the two panes is measured.
    const DiffDisplayModelPtr model = Build(InputsFor(static_cast<int>(state.range(0))));
    qsizetype length = 0;
    for (auto _ : state)
        length = model->BuildText(false).size() + model->BuildText(true).size();
    state.counters["characters"] = static_cast<double>(length);
}
BENCHMARK(BuildText)->ArgName("lines")->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);

// Without folding every line is a row: the largest model the control builds.
void CreateUnfolded(benchmark::State& state)
{
    const Inputs& inputs = InputsFor(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DiffDisplayModel::Create(inputs.Diff, DiffLayout::SideBySide, std::nullopt, std::nullopt, std::nullopt, 0, inputs.Cards, true));
}
BENCHMARK(CreateUnfolded)->ArgName("lines")->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
