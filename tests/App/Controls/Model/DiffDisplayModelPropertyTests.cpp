// Over thousands of seeded random document pairs, diffed by the engine, with random
// contexts, opened folds, moves and cards: the rows keep their promises in both layouts.
#include "App/Controls/Model/DisplayRowsTestSupport.h"

#include "Diffing/MoveDetector.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

namespace velmor {
namespace {

// A small linear congruential generator, so that the cases are the same everywhere.
class Random
{
public:
    // Seed 0 starts at state 1 and seed 1 at 2654435762, so neighbouring seeds begin far apart.
    explicit Random(std::uint64_t seed)
        : m_state(seed * 2654435761u + 1)
    {
    }

    // Gives a value from 0 to bound - 1. The bound must be positive, since zero would divide by
    // zero; callers that pass a list size which may be zero add one first.
    int Below(int bound)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the result is taken from
        // the upper 31.
        return static_cast<int>((m_state >> 33) % static_cast<std::uint64_t>(bound));
    }

private:
    std::uint64_t m_state;
};

// Texts that repeat often, with declarations to give headers a context and a block long
// enough to count as moved.
const QStringList Alphabet = {"a", "b", "c", "", "}", "    x = 1;", "void Step()", "class Store", "alpha beta gamma delta",
                              "epsilon zeta eta theta"};

QStringList RandomLines(Random& random)
{
    QStringList lines;
    // Between 0 and 29 lines, so empty documents are among the cases.
    const int count = random.Below(30);
    for (int i = 0; i < count; ++i)
        lines.append(Alphabet[random.Below(static_cast<int>(Alphabet.size()))]);
    return lines;
}

// Works on its own copy, so the caller can still diff the untouched lines against the result. With
// no edits drawn, one time in seven, both documents are equal and the diff has no hunks.
QStringList Edited(QStringList lines, Random& random)
{
    const int edits = random.Below(7);
    for (int i = 0; i < edits; ++i) {
        // The position may be one past the last line. An insertion then appends, and the other
        // kinds of edit have to cope with nothing being there.
        const int at = random.Below(static_cast<int>(lines.size()) + 1);
        const int length = 1 + random.Below(4);
        switch (random.Below(4)) {
        case 0:
            for (int k = 0; k < length; ++k)
                lines.insert(at, Alphabet[random.Below(static_cast<int>(Alphabet.size()))]);
            break;
        case 1:
            lines.remove(at, std::min<qsizetype>(length, lines.size() - at));
            break;
        case 2:
            if (at < lines.size())
                lines[at] = QStringLiteral("changed %1").arg(random.Below(5));
            break;
        default: {
            // Cut a run and paste it elsewhere.
            const QStringList run = lines.mid(at, length);
            // The run may be shorter than the drawn length near the end, so its real size is what
            // gets removed.
            lines.remove(at, run.size());
            // Drawn after the cut, so that the target lies within the shortened list.
            const int to = random.Below(static_cast<int>(lines.size()) + 1);
            for (qsizetype k = 0; k < run.size(); ++k)
                lines.insert(to + k, run[k]);
            break;
        }
        }
    }
    return lines;
}

// What a model is built from, apart from the layout. One set serves both layouts, so a failure in
// just one of them points at the layout and not at the data.
struct Inputs
{
    FileDiffPtr Diff;
    std::optional<int> Context;
    // The opened folds, each named by its first hidden left line. No set and an empty set are
    // different inputs, and both occur.
    std::optional<std::set<int>> Expanded;
    std::vector<MovedBlock> Moves;
    std::vector<ThreadRowRequest> Cards;
    bool WithHeaders = true;
};

// Derives all inputs from one generator, so a seed alone reproduces a case. The draws depend on
// their order: adding or moving one changes the data of the seeds that reach it.
Inputs RandomInputs(int seed)
{
    Random random(static_cast<std::uint64_t>(seed));
    const QStringList left = RandomLines(random);
    Inputs inputs;
    inputs.Diff = test::DiffOf(left, Edited(left, random));
    const int leftCount = static_cast<int>(inputs.Diff->Left()->Lines().size());
    const int rightCount = static_cast<int>(inputs.Diff->Right()->Lines().size());
    // Three seeds in four get a context of 0 to 4 lines; the rest get none, and then nothing may
    // fold.
    if (random.Below(4) != 0)
        inputs.Context = random.Below(5);
    if (random.Below(2) == 0) {
        inputs.Expanded.emplace();
        for (int i = random.Below(4); i > 0; --i)
            inputs.Expanded->insert(random.Below(leftCount + 1));
    }
    inputs.Moves = MoveDetector::Detect(std::span<const FileDiffPtr>(&inputs.Diff, 1));
    // The two ranges have unrelated lengths and may cover unchanged lines, which have to stay
    // unchanged in the rows all the same.
    if (random.Below(4) == 0) {
        // A block from elsewhere that reaches past the end of the documents.
        inputs.Moves.push_back({0, LineRange(random.Below(leftCount + 3), random.Below(40)), 0,
                                LineRange(random.Below(rightCount + 3), random.Below(40))});
    }
    for (int i = random.Below(7); i > 0; --i) {
        const DiffSide side = random.Below(2) == 0 ? DiffSide::Left : DiffSide::Right;
        const int count = side == DiffSide::Left ? leftCount : rightCount;
        // Anchors run from -2 to count + 1. In a document of 10 lines, -1 is a file-level card, 0
        // to 9 are lines, and -2, 10 and 11 exist nowhere, so those cards get no rows. Ids stay
        // unique because i only falls.
        inputs.Cards.push_back({QStringLiteral("c%1").arg(i), side, random.Below(count + 4) - 2, random.Below(3)});
    }
    inputs.WithHeaders = random.Below(5) != 0;
    return inputs;
}

const DisplayCell& Cell(const DisplayRow& row, DiffSide side)
{
    return side == DiffSide::Left ? row.Left : row.Right;
}

// Folds and headers are decoration. They fill a pane line with text of their own, so they cannot
// be compared with a document line.
bool IsLineRow(const DisplayRow& row)
{
    return !row.IsThread() && !row.IsDecoration();
}

// Recomputes from the inputs what the rows must look like and compares. It keeps references only,
// so inputs and model have to outlive it.
class Checker
{
public:
    Checker(const Inputs& inputs, const DiffDisplayModel& model)
        : m_inputs(inputs)
        , m_model(model)
        , m_rows(model.Rows())
    {
    }

    // A failed ASSERT leaves just the check it stands in, so the later checks still run and
    // report.
    void Run()
    {
        CheckPanes();
        CheckEveryLineOnce(DiffSide::Left);
        CheckEveryLineOnce(DiffSide::Right);
        CheckCards();
        CheckHeaders();
        CheckHunkStarts();
    }

private:
    const TextDocument& Document(DiffSide side) const
    {
        return side == DiffSide::Left ? *m_inputs.Diff->Left() : *m_inputs.Diff->Right();
    }

    // Each pane has one text line per row, and a line row shows the line it resolves to.
    void CheckPanes() const
    {
        for (const bool rightPane : {false, true}) {
            const QStringList lines = m_model.BuildText(rightPane).split(QLatin1Char('\n'));
            // Splitting an empty text gives one empty line, hence 1 for a model without rows. The
            // assertion also protects the indexing into lines below.
            ASSERT_EQ(lines.size(), m_rows.empty() ? 1 : static_cast<qsizetype>(m_rows.size()));
            for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
                if (!IsLineRow(m_rows[static_cast<size_t>(i)]))
                    continue;
                const ResolvedCell cell = m_model.Resolve(i, rightPane);
                // The side comes from the resolved cell and not from the pane, because a unified
                // pane shows lines of both documents. A filler resolves to line -1 and must be
                // blank.
                const QString expected = cell.Line >= 0 ? Document(cell.Side).Lines()[static_cast<size_t>(cell.Line)].Text : QString();
                EXPECT_EQ(lines[i], expected) << "row " << i;
            }
        }
    }

    // Every line of a side shows on exactly one row or lies in exactly one fold, with the
    // kind of where it lies.
    void CheckEveryLineOnce(DiffSide side) const
    {
        const int count = static_cast<int>(Document(side).Lines().size());
        // Marked from the diff's own hunks, so that the expected kinds do not depend on the model
        // under test.
        std::vector<bool> inHunk(static_cast<size_t>(count), false);
        for (const DiffHunk& hunk : m_inputs.Diff->Hunks()) {
            const LineRange& range = side == DiffSide::Left ? hunk.Left : hunk.Right;
            for (int line = range.Start; line < range.End(); ++line)
                inHunk[static_cast<size_t>(line)] = true;
        }
        std::vector<int> seen(static_cast<size_t>(count), 0);
        for (const DisplayRow& row : m_rows) {
            const DisplayCell& cell = Cell(row, side);
            // A fold's cell holds the first hidden line of its side, and the count serves both
            // sides: a fold at left 0 and right 1 over 6 lines hides left 0 to 5 and right 1 to 6.
            // The whole range has to be counted here, not one line.
            if (row.IsCollapsed()) {
                ASSERT_GT(row.CollapsedCount, 1) << "a fold hides more than one line";
                ASSERT_TRUE(m_inputs.Context.has_value()) << "folds only with a context";
                ASSERT_LE(cell.Line + row.CollapsedCount, count);
                for (int line = cell.Line; line < cell.Line + row.CollapsedCount; ++line) {
                    EXPECT_FALSE(inHunk[static_cast<size_t>(line)]) << "line " << line << " of a hunk is folded";
                    ++seen[static_cast<size_t>(line)];
                }
            } else if (cell.HasLine()) {
                ASSERT_LT(cell.Line, count);
                ++seen[static_cast<size_t>(cell.Line)];
                if (inHunk[static_cast<size_t>(cell.Line)]) {
                    const DiffLineKind changed = side == DiffSide::Left ? DiffLineKind::Removed : DiffLineKind::Added;
                    // A move replaces the kind of a changed line, so both kinds are right inside a
                    // hunk; outside one, only Unchanged is.
                    EXPECT_TRUE(cell.Kind == changed || cell.Kind == DiffLineKind::Moved) << cell.ToString().toStdString();
                } else {
                    EXPECT_EQ(cell.Kind, DiffLineKind::Unchanged);
                }
            }
        }
        for (int line = 0; line < count; ++line)
            EXPECT_EQ(seen[static_cast<size_t>(line)], 1) << EnumName(side).toStdString() << " line " << line;
    }

    // Lists the ids as the rows should show them: a card of 2 rows appears twice in a row, a card
    // of 0 rows not at all.
    QStringList CardsOf(DiffSide side, int line) const
    {
        QStringList ids;
        for (const ThreadRowRequest& card : m_inputs.Cards) {
            if (card.Side == side && card.Line == line) {
                for (int i = 0; i < card.Rows; ++i)
                    ids.append(card.Id);
            }
        }
        return ids;
    }

    // Counts cards and not rows, over lines first to first + count - 1. A card with 0 rows on a
    // folded line still counts.
    int FoldedCards(DiffSide side, int first, int count) const
    {
        int folded = 0;
        for (const ThreadRowRequest& card : m_inputs.Cards)
            folded += card.Side == side && card.Line >= first && card.Line < first + count ? 1 : 0;
        return folded;
    }

    // Card rows sit right under the row of their anchor (file-level cards at the top),
    // left before right, in list order; cards of folded or absent lines have no rows and
    // are counted on their fold.
    void CheckCards() const
    {
        // The next row to check. The lambda moves it past the card rows it expects, so each loop
        // step below starts behind the cards of the row before.
        size_t p = 0;
        const auto expectCards = [&](const QStringList& ids) {
            for (const QString& id : ids) {
                // This leaves the lambda only; the loop that called it goes on.
                ASSERT_LT(p, m_rows.size());
                EXPECT_EQ(m_rows[p].ThreadId, std::optional(id)) << "row " << p;
                ++p;
            }
        };
        // When the top run has a header, it stands above the file-level cards.
        while (p < m_rows.size() && m_rows[p].IsHunkHeader())
            ++p;
        expectCards(CardsOf(DiffSide::Left, -1) + CardsOf(DiffSide::Right, -1));
        while (p < m_rows.size()) {
            const DisplayRow& row = m_rows[p++];
            // The cards due under the previous row have been consumed by now, so a card row found
            // here is one too many or in the wrong place.
            ASSERT_FALSE(row.IsThread()) << "a card row that belongs to no anchor at row " << p - 1;
            if (row.IsCollapsed()) {
                EXPECT_EQ(row.CollapsedThreads, FoldedCards(DiffSide::Left, row.Left.Line, row.CollapsedCount)
                                                    + FoldedCards(DiffSide::Right, row.Right.Line, row.CollapsedCount));
            } else if (IsLineRow(row)) {
                QStringList ids;
                // A row may show a line of each side and then owes the cards of both, left first.
                // A unified removed or added row has one side and owes only that side's cards.
                if (row.Left.HasLine())
                    ids += CardsOf(DiffSide::Left, row.Left.Line);
                if (row.Right.HasLine())
                    ids += CardsOf(DiffSide::Right, row.Right.Line);
                expectCards(ids);
            }
        }
    }

    // Headers stand exactly at the top of each visible run, and their ranges count the
    // lines of the run, starting where the run's lines start in each document.
    void CheckHeaders() const
    {
        // A file without hunks gets no header even when headers are asked for, and without a
        // context there are no runs to head.
        const bool headers = m_inputs.WithHeaders && m_inputs.Context && !m_inputs.Diff->Hunks().empty();
        // Lines of each document used up by the rows above, indexed by side with left at 0. Folded
        // lines count in full; headers, cards and fillers add nothing.
        std::array<int, 2> linesBefore = {0, 0};
        for (size_t i = 0; i < m_rows.size(); ++i) {
            const DisplayRow& row = m_rows[i];
            // A run starts at the first row unless that is a fold, and behind each fold. When
            // headers are due, two folds in a row fail too, as the second stands where a header
            // belongs.
            const bool runStart = i == 0 ? !row.IsCollapsed() : m_rows[i - 1].IsCollapsed();
            if (!row.IsHunkHeader()) {
                EXPECT_FALSE(headers && runStart) << "no header at row " << i;
                for (const DiffSide side : {DiffSide::Left, DiffSide::Right}) {
                    if (row.IsCollapsed())
                        linesBefore[static_cast<size_t>(side)] += row.CollapsedCount;
                    else if (Cell(row, side).HasLine())
                        ++linesBefore[static_cast<size_t>(side)];
                }
                continue;
            }
            ASSERT_TRUE(headers && runStart) << "a header at row " << i;
            std::array<int, 2> counts = {0, 0};
            for (size_t k = i + 1; k < m_rows.size() && !m_rows[k].IsCollapsed(); ++k) {
                for (const DiffSide side : {DiffSide::Left, DiffSide::Right})
                    counts[static_cast<size_t>(side)] += Cell(m_rows[k], side).HasLine() ? 1 : 0;
            }
            const HunkHeader& header = *row.Header;
            EXPECT_EQ(header.LeftCount, counts[0]) << header.ToString().toStdString();
            EXPECT_EQ(header.RightCount, counts[1]) << header.ToString().toStdString();
            EXPECT_EQ(header.LeftStart, linesBefore[0]) << header.ToString().toStdString();
            EXPECT_EQ(header.RightStart, linesBefore[1]) << header.ToString().toStdString();
        }
    }

    // Each hunk start points at the row of the hunk's first changed line.
    void CheckHunkStarts() const
    {
        const std::vector<DiffHunk>& hunks = m_inputs.Diff->Hunks();
        ASSERT_EQ(m_model.HunkStarts().size(), hunks.size());
        for (size_t h = 0; h < hunks.size(); ++h) {
            const int start = m_model.HunkStarts()[h];
            ASSERT_GE(start, 0);
            ASSERT_LT(start, static_cast<int>(m_rows.size()));
            const DisplayRow& row = m_rows[static_cast<size_t>(start)];
            const DiffHunk& hunk = hunks[h];
            // Side by side, the first row of a hunk carries both sides, with -1 for a side that
            // has no lines. Unified puts removed lines first, so the start row shows the first
            // left line if there is one and otherwise the first right line. For 3 removed and 5
            // added lines its right cell is empty, so comparing it with the right start would be
            // wrong.
            if (m_model.Layout() == DiffLayout::SideBySide || hunk.Left.Count > 0) {
                EXPECT_EQ(row.Left.Line, hunk.Left.Count > 0 ? hunk.Left.Start : -1) << "hunk " << h;
            }
            if (m_model.Layout() == DiffLayout::SideBySide || hunk.Left.Count == 0) {
                EXPECT_EQ(row.Right.Line, hunk.Right.Count > 0 ? hunk.Right.Start : -1) << "hunk " << h;
            }
        }
    }

    const Inputs& m_inputs;
    const DiffDisplayModel& m_model;
    const std::vector<DisplayRow>& m_rows;
};

TEST(DiffDisplayModelPropertyTest, RandomDiffsKeepEveryPromiseOfTheRows)
{
    for (int seed = 0; seed < 3000; ++seed) {
        const Inputs inputs = RandomInputs(seed);
        for (const DiffLayout layout : {DiffLayout::SideBySide, DiffLayout::Unified}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << EnumName(layout).toStdString());
            const DiffDisplayModelPtr model =
                DiffDisplayModel::Create(inputs.Diff, layout, inputs.Context, inputs.Expanded, inputs.Moves, 0, inputs.Cards, inputs.WithHeaders);
            Checker(inputs, *model).Run();
            // Stops at the first bad case, so that the trace names one seed and layout to look
            // into.
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// Cards that keep their places but take other row counts give exactly the rows and hunk
// starts a fresh build gives; cards that could move are left to a fresh build.
TEST(DiffDisplayModelPropertyTest, ResizingCardRowsMatchesAFreshBuild)
{
    // Counts the builds that really gave a new model, so the test cannot pass by comparing
    // nothing.
    int resized = 0;
    for (int seed = 0; seed < 3000; ++seed) {
        const Inputs inputs = RandomInputs(seed);
        // A generator of its own leaves the draws of RandomInputs as they are.
        Random random(static_cast<std::uint64_t>(seed) + 7);
        std::vector<ThreadRowRequest> cards = inputs.Cards;
        bool movable = false;
        for (ThreadRowRequest& card : cards) {
            const int rows = random.Below(4);
            // Going from 0 rows to some, or from some to 0, makes a card appear or vanish, which a
            // resize must refuse. From 2 to 3, or staying at 0, is no such change. One such card
            // is enough to refuse the whole list.
            movable = movable || (rows != card.Rows && (rows == 0 || card.Rows == 0));
            card.Rows = rows;
        }
        for (const DiffLayout layout : {DiffLayout::SideBySide, DiffLayout::Unified}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << EnumName(layout).toStdString());
            const DiffDisplayModelPtr before =
                DiffDisplayModel::Create(inputs.Diff, layout, inputs.Context, inputs.Expanded, inputs.Moves, 0, inputs.Cards, inputs.WithHeaders);
            const DiffDisplayModelPtr after = DiffDisplayModel::WithCardRows(before, inputs.Cards, cards);
            if (movable) {
                EXPECT_EQ(after, nullptr);
                continue;
            }
            ASSERT_NE(after, nullptr);
            // Unchanged counts (or only those of cards in folds) keep the rows as they are.
            if (cards == inputs.Cards) {
                // Compares pointers: the very same model must come back, not an equal copy.
                EXPECT_EQ(after, before);
            }
            const DiffDisplayModelPtr fresh =
                DiffDisplayModel::Create(inputs.Diff, layout, inputs.Context, inputs.Expanded, inputs.Moves, 0, cards, inputs.WithHeaders);
            EXPECT_EQ(after->Rows(), fresh->Rows());
            EXPECT_EQ(after->HunkStarts(), fresh->HunkStarts());
            // Counted once per layout, so a seed can add 2.
            resized += after != before ? 1 : 0;
            if (testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(resized, 500);
}

TEST(DiffDisplayModelPropertyTest, CardsThatCouldMoveAreNotResized)
{
    const FileDiffPtr diff = test::DiffOf(test::Numbered(8), test::Replaced(test::Numbered(8), {{4, "4x"}}));
    const std::vector<ThreadRowRequest> cards = {{"a", DiffSide::Right, 4, 2}, {"b", DiffSide::Left, 1, 3}};
    const DiffDisplayModelPtr model = DiffDisplayModel::Create(diff, DiffLayout::SideBySide, std::nullopt, std::nullopt, std::nullopt, 0, cards, true);
    // Applies the change to a fresh copy of the cards, so each case differs from the model's cards
    // in that one way.
    const auto with = [&](const std::function<void(std::vector<ThreadRowRequest>&)>& change) {
        std::vector<ThreadRowRequest> changed = cards;
        change(changed);
        return DiffDisplayModel::WithCardRows(model, cards, changed);
    };
    struct Case
    {
        const char* Name;
        std::function<void(std::vector<ThreadRowRequest>&)> Change;
    };
    const std::vector<Case> cases = {
        {"another line", [](auto& c) { c[0].Line = 5; }},
        {"another side", [](auto& c) { c[1].Side = DiffSide::Right; }},
        {"another id", [](auto& c) { c[0].Id = QStringLiteral("z"); }},
        {"another order", [](auto& c) { std::swap(c[0], c[1]); }},
        {"one more", [](auto& c) { c.push_back({"c", DiffSide::Right, 2, 2}); }},
        {"one fewer", [](auto& c) { c.pop_back(); }},
        {"to no rows", [](auto& c) { c[0].Rows = 0; }},
        {"a negative count", [](auto& c) { c[0].Rows = -1; }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with(c.Change), nullptr) << c.Name;

    // Two cards of one id on one line: their rows could not be told apart.
    const std::vector<ThreadRowRequest> twins = {{"a", DiffSide::Right, 4, 2}, {"a", DiffSide::Right, 4, 3}};
    const DiffDisplayModelPtr doubled = DiffDisplayModel::Create(diff, DiffLayout::SideBySide, std::nullopt, std::nullopt, std::nullopt, 0, twins, true);
    // The rows of both cards form one block of 5 with the same id, so nothing in it tells where
    // the first ends and which rows should grow from 2 to 5.
    EXPECT_EQ(DiffDisplayModel::WithCardRows(doubled, twins, {{"a", DiffSide::Right, 4, 5}, {"a", DiffSide::Right, 4, 3}}), nullptr);
}

} // namespace
} // namespace velmor
