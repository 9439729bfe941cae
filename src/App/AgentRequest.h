#pragma once

#include "App/ReviewContextRequest.h"
#include "App/SchemaRequest.h"
#include "App/SkillRequest.h"
#include "App/SuggestRequest.h"

#include <variant>

namespace velmor {

// One parsed command of the headless agent role. Every kind carries `Output`, the file
// that receives what the command writes to its output (absent: standard output).
class AgentRequest
{
public:
    using Kind = std::variant<ReviewContextRequest, SchemaRequest, SkillRequest, SuggestRequest>;

    AgentRequest(ReviewContextRequest request) : m_kind(std::move(request)) {}
    AgentRequest(SchemaRequest request) : m_kind(std::move(request)) {}
    AgentRequest(SkillRequest request) : m_kind(std::move(request)) {}
    AgentRequest(SuggestRequest request) : m_kind(std::move(request)) {}

    // The request as its kind, or null when it is another kind.
    template <typename T>
    const T* As() const
    {
        return std::get_if<T>(&m_kind);
    }

    const std::optional<QString>& Output() const
    {
        return std::visit([](const auto& request) -> const std::optional<QString>& { return request.Output; }, m_kind);
    }

    bool operator==(const AgentRequest&) const = default;

    QString ToString() const
    {
        return std::visit([](const auto& request) { return request.ToString(); }, m_kind);
    }

private:
    Kind m_kind;
};

} // namespace velmor
