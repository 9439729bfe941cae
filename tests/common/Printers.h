#pragma once

// Readable values in GoogleTest failure messages: QString and QByteArray as text, and
// every Velmor record through its ToString().

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << "bytes(" << bytes.toHex(' ').toStdString() << ')';
}

namespace velmor {

template <typename T>
    requires requires(const T& value) { value.ToString(); }
void PrintTo(const T& value, std::ostream* os)
{
    *os << value.ToString().toStdString();
}

} // namespace velmor
