#pragma once

#include "Foundation/RecordText.h"

namespace velmor {

// A range of UTF-16 code units within one line. No argument checks.
struct CharRange
{
    int Start = 0;
    int Length = 0;

    constexpr int End() const { return Start + Length; }

    bool operator==(const CharRange&) const = default;

    QString ToString() const { return RecordText(QStringLiteral("CharRange")).Add("Start", Start).Add("Length", Length).Add("End", End()).Text(); }
};

} // namespace velmor
