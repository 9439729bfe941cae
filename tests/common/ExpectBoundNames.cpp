/*
 * Checks binding paths against Qt's static meta-object data, so no view model has to be created.
 * Each path is walked hop by hop from the root class; it stops at its first failure, while the
 * remaining paths are still checked.
 */
#include "common/ExpectBoundNames.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

namespace velmor::test {

void ExpectBoundNames(const QMetaObject& metaObject, const QStringList& paths)
{
    for (const QString& path : paths) {
        const QMetaObject* meta = &metaObject;
        const QStringList hops = path.split(QLatin1Char('.'));
        for (qsizetype i = 0; i < hops.size(); ++i) {
            const int index = meta->indexOfProperty(hops[i].toLatin1().constData());
            if (index < 0) {
                ADD_FAILURE() << meta->className() << " has no member " << hops[i].toStdString() << " (bound as "
                              << path.toStdString() << ").";
                break;
            }
            if (i + 1 == hops.size())
                break;
            const QMetaProperty property = meta->property(index);
            // For "Child.Name" this moves from the root class to the class Child points to, where
            // Name is looked up next.
            meta = property.metaType().metaObject();
            // A gadget held by value has a meta-object too, so the pointer flag is tested as well.
            if (!meta || !(property.metaType().flags() & QMetaType::PointerToQObject)) {
                ADD_FAILURE() << hops[i].toStdString() << " does not hold an object (bound as " << path.toStdString() << ").";
                break;
            }
        }
    }
}

} // namespace velmor::test
