#pragma once

#include <QByteArray>
#include <QIODevice>

namespace velmor {

// The body of a request that must reach the server at most once. The network stack sends
// a request again on its own when the connection closes before any answer, rewinding the
// body to do so; this device refuses to rewind, so such a request ends with an error
// instead of going out twice. Random access for every other purpose, so the stack streams
// it without copying it first.
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(QByteArray body, QObject* parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_body.size(); }
    // Refuses: a rewind is only ever asked for to send the body again.
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray m_body;
};

} // namespace velmor
