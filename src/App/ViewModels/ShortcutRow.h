#pragma once

#include "Foundation/RecordText.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace velmor {

// One line of the keyboard page: a command's label and its key gestures as shown.
struct ShortcutRow
{
    Q_GADGET
    Q_PROPERTY(QString Command MEMBER Command)
    Q_PROPERTY(QString Keys MEMBER Keys)

public:
    QString Command;
    QString Keys;

    bool operator==(const ShortcutRow&) const = default;
    QString ToString() const { return RecordText(QStringLiteral("ShortcutRow")).Add("Command", Command).Add("Keys", Keys).Text(); }
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::ShortcutRow)
