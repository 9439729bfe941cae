/*
 * Provides the shared empty colouring values and a line lookup that has an answer for every index.
 */
#include "App/Services/SyntaxHighlighting.h"

#include "Foundation/RecordText.h"

namespace velmor {

const SyntaxHighlighting& SyntaxHighlighting::Empty()
{
    static const SyntaxHighlighting empty{std::make_shared<const std::vector<SyntaxSpanList>>()};
    return empty;
}

const SyntaxSpanList& SyntaxHighlighting::EmptySpans()
{
    static const SyntaxSpanList empty = std::make_shared<const std::vector<SyntaxSpan>>();
    return empty;
}

const std::vector<SyntaxSpan>& SyntaxHighlighting::operator[](qsizetype index) const
{
    // The order of the tests matters, because each one makes the next dereference valid. A null
    // entry inside the list also counts as a line without spans.
    if (!Lines || index < 0 || index >= static_cast<qsizetype>(Lines->size()) || !(*Lines)[static_cast<std::size_t>(index)])
        return *EmptySpans();
    return *(*Lines)[static_cast<std::size_t>(index)];
}

QString SyntaxHighlighting::ToString() const
{
    return RecordText(QStringLiteral("SyntaxHighlighting"))
        .Add("Lines", static_cast<qint64>(Lines ? Lines->size() : 0))
        .Text();
}

} // namespace velmor
