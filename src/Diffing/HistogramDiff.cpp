#include "Diffing/HistogramDiff.h"

#include "Diffing/DiffRange.h"
#include "Diffing/MyersDiff.h"

#include <algorithm>
#include <vector>

namespace velmor {
namespace {

using Anchor = HistogramDiff::Anchor;
using AnchorOutcome = HistogramDiff::AnchorOutcome;

// Finds anchors for one diff call. The histogram of a left range is kept in arrays indexed
// by element id (ids are dense), sized once per call and cleared after each search by
// walking the range again, so a search costs time in the range's length only.
class AnchorFinder
{
public:
    explicit AnchorFinder(const EditScript& script)
        : m_left(script.LeftIds().data())
        , m_right(script.RightIds().data())
    {
        int maxId = -1;
        for (int id : script.LeftIds())
            maxId = std::max(maxId, id);
        m_count.assign(static_cast<size_t>(maxId + 1), 0);
        m_last.assign(static_cast<size_t>(maxId + 1), -1);
    }

    Anchor Find(const DiffRange& range)
    {
        BuildHistogram(range);
        const Anchor anchor = Search(range);
        for (int i = range.LeftStart; i < range.LeftEnd; ++i)
            m_count[static_cast<size_t>(m_left[i])] = 0;
        return anchor;
    }

private:
    int Count(int id) const
    {
        // Right-only ids may lie beyond the left's largest id.
        return static_cast<size_t>(id) < m_count.size() ? m_count[static_cast<size_t>(id)] : 0;
    }

    void BuildHistogram(const DiffRange& range)
    {
        m_previous.resize(static_cast<size_t>(range.LeftCount()));
        for (int i = range.LeftStart; i < range.LeftEnd; ++i) {
            const auto id = static_cast<size_t>(m_left[i]);
            m_previous[static_cast<size_t>(i - range.LeftStart)] = m_count[id] == 0 ? -1 : m_last[id];
            ++m_count[id];
            m_last[id] = i;
        }
    }

    Anchor Search(const DiffRange& range) const
    {
        const int a0 = range.LeftStart;
        const int a1 = range.LeftEnd;
        const int b0 = range.RightStart;
        const int b1 = range.RightEnd;
        int bestCount = HistogramDiff::MaxOccurrences + 1;
        int bestLength = 0;
        bool commonSeen = false;
        Anchor best;
        for (int r = b0; r < b1;) {
            int next = r + 1;
            const int id = m_right[r];
            const int occurrences = Count(id);
            if (occurrences > 0) {
                commonSeen = true;
                if (occurrences <= bestCount && occurrences <= HistogramDiff::MaxOccurrences) {
                    for (int i = m_last[static_cast<size_t>(id)]; i != -1; i = m_previous[static_cast<size_t>(i - a0)]) {
                        int ls = i;
                        int rs = r;
                        int rarest = occurrences;
                        while (ls > a0 && rs > b0 && m_left[ls - 1] == m_right[rs - 1]) {
                            --ls;
                            --rs;
                            rarest = std::min(rarest, Count(m_left[ls]));
                        }
                        int le = i + 1;
                        int re = r + 1;
                        while (le < a1 && re < b1 && m_left[le] == m_right[re]) {
                            rarest = std::min(rarest, Count(m_left[le]));
                            ++le;
                            ++re;
                        }
                        // Ties keep the earlier run: the earlier r, and for one r the later
                        // left occurrence (visited first).
                        if (re - rs > bestLength || rarest < bestCount) {
                            bestLength = re - rs;
                            bestCount = rarest;
                            best.Run = {ls, le, rs, re};
                        }
                        next = std::max(next, re);
                    }
                }
            }
            r = next;
        }
        if (bestLength > 0)
            best.Outcome = AnchorOutcome::Found;
        else
            best.Outcome = commonSeen ? AnchorOutcome::TooFrequent : AnchorOutcome::NoCommonElement;
        return best;
    }

    const int* m_left;
    const int* m_right;
    std::vector<int> m_count;    // per id: occurrences in the current left range
    std::vector<int> m_last;     // per id: last index in the current left range
    std::vector<int> m_previous; // per left index (from the range start): previous index of its id, or -1
};

} // namespace

const HistogramDiff& HistogramDiff::Instance()
{
    static const HistogramDiff instance;
    return instance;
}

HistogramDiff::Anchor HistogramDiff::FindAnchor(const EditScript& script, const DiffRange& range)
{
    return AnchorFinder(script).Find(range);
}

void HistogramDiff::Diff(EditScript& script, int leftStart, int leftEnd, int rightStart, int rightEnd,
                         const std::stop_token& token) const
{
    AnchorFinder finder(script);
    // The parts before each anchor wait here instead of on the call stack (see MyersDiff).
    std::vector<DiffRange> pending{{leftStart, leftEnd, rightStart, rightEnd}};
    while (!pending.empty()) {
        DiffRange range = pending.back();
        pending.pop_back();
        while (range.StripCommonEnds(script, token)) {
            const Anchor anchor = finder.Find(range);
            if (anchor.Outcome == AnchorOutcome::NoCommonElement) {
                script.MarkLeft(range.LeftStart, range.LeftEnd);
                script.MarkRight(range.RightStart, range.RightEnd);
                break;
            }
            if (anchor.Outcome == AnchorOutcome::TooFrequent) {
                MyersDiff::Instance().Diff(script, range.LeftStart, range.LeftEnd, range.RightStart, range.RightEnd, token);
                break;
            }
            pending.push_back({range.LeftStart, anchor.Run.LeftStart, range.RightStart, anchor.Run.RightStart});
            range.LeftStart = anchor.Run.LeftEnd;
            range.RightStart = anchor.Run.RightEnd;
        }
    }
}

} // namespace velmor
