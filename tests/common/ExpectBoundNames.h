#pragma once

#include <QMetaObject>
#include <QStringList>

namespace velmor::test {

// Fails the test for each name a view binds that the view model's class does not have:
// a member ("Title") or a dotted path through members that hold objects
// ("Child.Name"). A renamed member then fails here instead of silently showing a
// binding's fallback.
void ExpectBoundNames(const QMetaObject& metaObject, const QStringList& paths);

} // namespace velmor::test
