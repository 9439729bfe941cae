#pragma once

#include <QString>

namespace velmor {

// The fixed texts of a review-context document.
class ReviewContextTexts
{
public:
    // The document's "schema" member and the stored JSON Schema's "$id".
    static QString SchemaId();
    // How an agent anchors its suggestions to a pull request's comparison.
    static QString PullRequestInstructions();
    // The same for a clone's local changes, which are named by snapshot.
    static QString LocalInstructions();
};

} // namespace velmor
