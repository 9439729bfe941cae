#pragma once

#include <QString>
#include <QStringView>

namespace velmor::MarkdownEntities {

// The text of an entity as Markdown writes it ("&amp;", "&#35;", "&#x1F600;"). A numeric
// reference to 0, a surrogate or a point past U+10FFFF gives U+FFFD; an unknown name
// gives the entity unchanged.
QString Decode(QStringView entity);

} // namespace velmor::MarkdownEntities
