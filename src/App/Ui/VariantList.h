#pragma once

#include <QVariant>
#include <QVariantList>

namespace velmor {

// A list of records as the views read it: one QVariant per item, in order. The item type
// needs a declared meta type.
template <typename List>
QVariantList ToVariantList(const List& items)
{
    QVariantList values;
    values.reserve(static_cast<qsizetype>(std::size(items)));
    for (const auto& item : items)
        values.append(QVariant::fromValue(item));
    return values;
}

} // namespace velmor
