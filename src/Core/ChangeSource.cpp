/*
 * Builds a comparison's display text from its kind; an absent revision counts as empty, so a Range
 * with only From "A" gives "A..".
 */
#include "Core/ChangeSource.h"

#include "Foundation/EnumNames.h"

namespace velmor {

QString ChangeSource::ToString() const
{
    switch (Kind) {
    case ChangeSourceKind::Commit:
        return To.value_or(QString());
    case ChangeSourceKind::Range:
        return From.value_or(QString()) + (Symmetric ? QStringLiteral("...") : QStringLiteral("..")) + To.value_or(QString());
    default:
        return EnumName(Kind);
    }
}

} // namespace velmor
