#pragma once

#include "App/Ui/LifetimeToken.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <initializer_list>
#include <utility>

namespace velmor {

// The base of every view model. Each bound member is a Q_PROPERTY whose NOTIFY signal is
// PropertyChanged, so that a binding needs one connection per object and tells members
// apart by name.
//
// Objects live on the UI thread: every change happens there (debug builds assert it);
// other threads post to an IUiContext.
class ObservableObject : public QObject
{
    Q_OBJECT

public:
    explicit ObservableObject(QObject* parent = nullptr);
    ~ObservableObject() override;

    // Alive until the object is destroyed or its lifetime is ended early.
    LifetimeToken Lifetime() const { return m_lifetime.Token(); }

signals:
    void PropertyChanging(const QString& name);
    // The NOTIFY signal of every member. An empty name means that every member may have
    // changed. (moc accepts an inherited NOTIFY signal only if it can be emitted without
    // arguments, hence the default.)
    void PropertyChanged(const QString& name = QString());

protected:
    // Stores `value` when it differs from `field` (texts ordinally, records by value):
    // raises PropertyChanging for `name`, stores, then raises PropertyChanged for `name`
    // and for each computed dependant in the given order. Returns whether it stored.
    template <typename T, typename V>
    bool SetField(T& field, V&& value, const char* name, std::initializer_list<const char*> dependants = {})
    {
        Q_ASSERT_X(QThread::currentThread() == thread(), "ObservableObject::SetField", "changed off the object's thread");
        if (field == value)
            return false;
        emit PropertyChanging(QString::fromLatin1(name));
        field = std::forward<V>(value);
        emit PropertyChanged(QString::fromLatin1(name));
        for (const char* dependant : dependants)
            emit PropertyChanged(QString::fromLatin1(dependant));
        return true;
    }

    // For members without a field of their own (computed ones, or a list changed in place).
    void RaisePropertyChanged(const char* name);

    // Ends the lifetime before destruction (a disposed view model): coroutines that check
    // their token stop touching the object.
    void EndLifetime() { m_lifetime.End(); }

    // Commands are made on the first read of their property and kept:
    //
    //     Command* SaveCommand() { return CommandOnce(m_save, [this] { return new RelayCommand(...); }); }
    template <typename TCommand, typename Make>
    TCommand* CommandOnce(TCommand*& slot, Make&& make)
    {
        if (!slot) {
            slot = std::forward<Make>(make)();
            slot->setParent(this);
        }
        return slot;
    }

private:
    LifetimeSource m_lifetime;
};

} // namespace velmor
