#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// `schema NAME`: print the JSON Schema of one of the documents exchanged with agents.
struct SchemaRequest
{
    std::optional<QString> Output; // --output, absolute
    QString Name;

    bool operator==(const SchemaRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SchemaRequest")).Add("Output", Output).Add("Name", Name).Text();
    }
};

} // namespace velmor
