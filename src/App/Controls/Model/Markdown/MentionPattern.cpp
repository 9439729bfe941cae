/*
 * Holds the one compiled mention pattern: a function-local static, built on the first call and
 * shared by later ones.
 */
#include "App/Controls/Model/Markdown/MentionPattern.h"

namespace velmor {

const QRegularExpression& MentionPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(@<(?<id>[^<>\s]+)>|(?<![\w`])@(?<login>[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:/[A-Za-z0-9._-]+)?))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

} // namespace velmor
