/*
 * Holds the shared empty moves list and the printed form of a comparison result.
 */
#include "App/Services/FileComparison.h"

#include "Diffing/MovedBlock.h"

namespace velmor {

const MovedBlockList& FileComparison::EmptyMoves()
{
    // Equality compares the moves by pointer, so two results without moves can be equal only while
    // they share this one object; a new empty list per call would make them differ.
    static const MovedBlockList empty = std::make_shared<const std::vector<MovedBlock>>();
    return empty;
}

QString FileComparison::ToString() const
{
    // Documents, the diff and raw bytes print by their type name, not their contents.
    const auto typeName = [](bool present, const char* name) { return present ? QString::fromLatin1(name) : QString(); };
    // A null Moves prints as an empty list instead of being dereferenced.
    return RecordText(QStringLiteral("FileComparison"))
        .Add("Change", Change)
        .Add("Kind", Kind)
        .Add("Left", typeName(Left != nullptr, "TextDocument"))
        .Add("Right", typeName(Right != nullptr, "TextDocument"))
        .Add("Diff", typeName(Diff != nullptr, "FileDiff"))
        .Add("Moves", Moves ? *Moves : std::vector<MovedBlock>())
        .Add("LeftContent", typeName(LeftContent.has_value(), "QByteArray"))
        .Add("RightContent", typeName(RightContent.has_value(), "QByteArray"))
        .Text();
}

} // namespace velmor
