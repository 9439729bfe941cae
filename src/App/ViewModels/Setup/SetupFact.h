#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace velmor {

// One numbered sentence of the wizard ("1", "Ask your agent to review a pull request.").
struct SetupFact
{
    Q_GADGET
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Value MEMBER Value)

public:
    QString Name;
    QString Value;

    bool operator==(const SetupFact&) const = default;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::SetupFact)
