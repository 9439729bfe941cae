#pragma once

#include "App/Controls/Binding/PathBinding.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace velmor {

// The bindings a view declared and the data context they read: a child object of the
// view, so they go with it. Changing the data context points every binding at the new
// source; a null context leaves them holding nothing (each shows its fallback).
class ViewBindings final : public QObject
{
    Q_OBJECT

public:
    // The view's bindings, made on first use.
    static ViewBindings* Of(QObject* view);
    // Null when the view has none.
    static ViewBindings* Find(const QObject* view);

    QObject* Source() const { return m_source; }
    void SetSource(QObject* source);

    PathBinding* Add(const QString& path, PathBinding::Setter setter, QVariant fallback);

signals:
    // The bindings now read `source` (null: nothing).
    void SourceChanged(QObject* source);

private:
    explicit ViewBindings(QObject* view);

    QPointer<QObject> m_source;
    std::vector<QPointer<PathBinding>> m_bindings;
};

} // namespace velmor
