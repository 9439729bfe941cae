#pragma once

#include "Foundation/RecordText.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace velmor {

// One line of the About window's component list: what runs and which version of it.
struct ComponentRow
{
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Version MEMBER Version)

public:
    QString Name;
    QString Version;

    bool operator==(const ComponentRow&) const = default;
    QString ToString() const { return RecordText(QStringLiteral("ComponentRow")).Add("Name", Name).Add("Version", Version).Text(); }
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::ComponentRow)
