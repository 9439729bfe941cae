#pragma once

#include "Foundation/VelmorException.h"

namespace velmor {

// A caller passed a value that the operation cannot accept. `ParamName` names the
// parameter, as the operation's documentation calls it.
class ArgumentException : public VelmorException
{
public:
    ArgumentException(QString message, QString paramName);

    const QString& ParamName() const noexcept { return m_paramName; }

private:
    QString m_paramName;
};

// A required value was absent.
class ArgumentNullException : public ArgumentException
{
public:
    explicit ArgumentNullException(QString paramName);
};

// A value lay outside the range that the operation accepts.
class ArgumentOutOfRangeException : public ArgumentException
{
public:
    ArgumentOutOfRangeException(QString paramName, QString message = {});
};

} // namespace velmor
