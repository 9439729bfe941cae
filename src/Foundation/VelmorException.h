#pragma once

#include <QString>

#include <exception>

namespace velmor {

// Base of every failure that Velmor reports to a user: the message is one complete
// sentence, ready to be shown as it is.
class VelmorException : public std::exception
{
public:
    explicit VelmorException(QString message);

    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace velmor
