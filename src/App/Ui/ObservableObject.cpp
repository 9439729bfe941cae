/*
 * Raises PropertyChanged for members that have no field for SetField to compare, so every call
 * notifies, even when nothing differs.
 */
#include "App/Ui/ObservableObject.h"

namespace velmor {

ObservableObject::ObservableObject(QObject* parent)
    : QObject(parent)
{
}

ObservableObject::~ObservableObject() = default;

void ObservableObject::RaisePropertyChanged(const char* name)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "ObservableObject::RaisePropertyChanged", "changed off the object's thread");
    emit PropertyChanged(QString::fromLatin1(name));
}

} // namespace velmor
