#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

namespace velmor {

// One choice of the inbox's automatic refresh; its text is its label.
struct RefreshOption
{
    Q_GADGET
    Q_PROPERTY(QString Label MEMBER Label)
    Q_PROPERTY(int Minutes MEMBER Minutes)

public:
    QString Label;
    int Minutes = 0; // 0: never

    bool operator==(const RefreshOption&) const = default;
    QString ToString() const { return Label; }
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::RefreshOption)
