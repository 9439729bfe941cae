/*
 * Supplies the schema identifier and the fixed instructions of a review-context document. Each
 * instruction text is a list of sentences that Join puts together on first use, after which the
 * same string is returned. The pull-request text speaks of commits and iterations, the local one
 * of the index, the working tree and a snapshot.
 */
#include "App/Agents/ReviewContextTexts.h"

namespace velmor {
namespace {

// The sentences both texts share, the first three and the last.
const char* const LineNumbers = "Lines are 1-based.";
const char* const Sides = "Anchor a suggestion to the right side (the new code) by its \"new\" line numbers; use the left side only "
                          "for a removed line, by its \"old\" line number.";
const char* const WholeFile = "Use startLine 0 for a comment on a whole file.";
const char* const Categories = "Categories: bug-risk, suggestion, test-gap, nit, other.";

QString Join(std::initializer_list<const char*> sentences)
{
    QString text;
    for (const char* sentence : sentences) {
        // The space goes in only between sentences, so the text neither starts nor ends with one.
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        // The bytes are read as Latin-1, so the sentences must stay plain ASCII to come out
        // unchanged from a UTF-8 source.
        text += QLatin1String(sentence);
    }
    return text;
}

} // namespace

QString ReviewContextTexts::SchemaId()
{
    return QStringLiteral("velmor.review-context/1");
}

QString ReviewContextTexts::PullRequestInstructions()
{
    // Initialisation of a local static is thread-safe, so concurrent first calls build the text
    // once.
    static const QString text = Join({
        LineNumbers, Sides, WholeFile,
        "Read a whole file with `git show <headCommit>:<path>` (the left side: `git show <baseCommit>:<path>`).",
        "Name comparison.iteration and comparison.baseIteration in the suggestions document.",
        "Do not repeat existing threads or previous suggestions the user dismissed or disliked.",
        Categories,
    });
    return text;
}

QString ReviewContextTexts::LocalInstructions()
{
    static const QString text = Join({
        LineNumbers, Sides, WholeFile,
        "For unstaged changes the right side is the file in the working tree and the left side is `git show :<path>` "
        "(none for an untracked file, which is not in the index yet); for staged changes the right side is "
        "`git show :<path>` and the left side is `git show HEAD:<path>`.",
        "Name local.snapshot as snapshot in the suggestions document, with no iteration.",
        "Do not repeat previous suggestions the user dismissed or disliked.",
        Categories,
    });
    return text;
}

} // namespace velmor
