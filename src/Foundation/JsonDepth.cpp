/*
 * Bounds the nesting of JSON text in one pass over its bytes, tracking only the current depth and
 * whether the scan is inside a string.
 */
#include "Foundation/JsonDepth.h"

#include "Foundation/Json.h"

namespace velmor {

void CheckJsonDepth(const QByteArray& text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets in a string do not count: `["[["]` reaches depth 1. After a backslash one byte
        // is skipped, so `\"` does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            if (++depth > maxDepth)
                FailJson(QStringLiteral("The JSON text nests more than %1 objects and arrays.").arg(maxDepth));
            break;
        case '}':
        case ']':
            --depth;
            break;
        default:
            break;
        }
    }
}

} // namespace velmor
