#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace velmor::test {

// One pair of files whose diff is kept on record, made the same way on every machine.
struct RecordedDiffInput
{
    QString Name;
    std::function<std::pair<QByteArray, QByteArray>()> Make; // left bytes, right bytes
};

// Seeded random texts (several degrees of repetition, edits within and between lines,
// mixed endings, text beyond ASCII), repetitive texts that drive the histogram into its
// slow paths and the Myers fall-back into its cost limit, and pairs of real file versions
// from tests/fixtures/Diffing/history and anchor-order. The generators use only the raw
// output of std::mt19937, whose sequence the language fixes, never a distribution.
std::vector<RecordedDiffInput> RecordedDiffInputs();

} // namespace velmor::test
