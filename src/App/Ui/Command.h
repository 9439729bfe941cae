#pragma once

#include <QObject>
#include <QVariant>

namespace velmor {

// An action a view binds a button or a gesture to. View models expose commands as
// CONSTANT properties of type `velmor::Command*`, made on the first read.
class Command : public QObject
{
    Q_OBJECT
    // Whether the command can run without a parameter; CanExecuteChanged tells when to
    // ask again, with or without one.
    Q_PROPERTY(bool CanExecute READ CanExecute NOTIFY CanExecuteChanged)

public:
    using QObject::QObject;

    bool CanExecute() const { return CanExecute(QVariant()); }
    virtual bool CanExecute(const QVariant& parameter) const = 0;
    virtual void Execute(const QVariant& parameter = QVariant()) = 0;

    // For the owner, when something its CanExecute reads has changed.
    void RaiseCanExecuteChanged() { emit CanExecuteChanged(); }

signals:
    void CanExecuteChanged();
};

} // namespace velmor
