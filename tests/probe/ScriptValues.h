#pragma once

#include "Foundation/Json.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace velmor::probe {

// Where a dotted script path ("Child.Name", "Items[0].Name") leads: the value there, and
// for a path that ends at a member (no index), the object and the member.
struct ScriptTarget
{
    QVariant Value;
    QObject* Owner = nullptr;
    std::optional<QMetaProperty> Property;
};

// Follows a path from the root; fails with a sentence for an unknown member, a null hop or
// a bad index.
ScriptTarget ResolvePath(QObject* root, const QString& path);

// The object at a path; fails when the path leads elsewhere or to null.
QObject* ResolveObject(QObject* root, const QString& path);

// The script's text of a value: a JSON string, number, true/false or null; "[count]" for
// a list; "{TypeName}" (no namespace) for an object; an enumeration's member name.
QString FormatValue(const QVariant& value, const std::optional<QMetaProperty>& property = std::nullopt);

// Formats values of one type that FormatValue cannot read by itself (shared records a
// root binds); roots register theirs when they are made.
using ValueFormatter = std::function<QString(const QVariant& value)>;
void RegisterValueFormatter(QMetaType type, ValueFormatter format);

// Parses a JSON text of a script line; fails with a sentence when it is not JSON.
Json ParseScriptJson(const QString& text);

// Converts JSON to a value of `type` (what a member or parameter takes); `what` names
// it in the sentence of a mistyped value. `enumeration` reads member names.
QVariant ConvertJson(const Json& json, QMetaType type, const QString& what, const std::optional<QMetaEnum>& enumeration = std::nullopt);

// Splits the JSON values of a line at top-level white space ("1 \"a b\" [2, 3]").
QStringList SplitJsonValues(const QString& text);

// A class name without its namespace.
QString ShortClassName(const QMetaObject* meta);

} // namespace velmor::probe
