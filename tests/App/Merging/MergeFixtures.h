#pragma once

#include "Core/TextDecoder.h"
#include "Diffing/ThreeWayMerge.h"

#include <QStringList>

#include <memory>

namespace velmor::test {

// A merge of three texts given as bytes.
inline std::shared_ptr<const ThreeWayMerge> MergeOf(const QByteArray& base, const QByteArray& ours, const QByteArray& theirs)
{
    return std::make_shared<const ThreeWayMerge>(
        ThreeWayMerge::Merge(TextDecoder::Decode(base), TextDecoder::Decode(ours), TextDecoder::Decode(theirs)));
}

// "prefix0\nprefix1\n…" with `count` lines.
inline QByteArray NumberedLines(const char* prefix, int count, int first = 0)
{
    QByteArray text;
    for (int i = first; i < first + count; ++i)
        text += prefix + QByteArray::number(i) + '\n';
    return text;
}

} // namespace velmor::test
