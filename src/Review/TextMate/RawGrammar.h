#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace velmor::textmate {

// A grammar file as parsed JSON, shared by every grammar that includes it.
using RawGrammar = nlohmann::ordered_json;
using RawGrammarPtr = std::shared_ptr<const RawGrammar>;

// Finds the raw grammar of a scope name ("source.js"), or null when there is none.
using RawGrammarLookup = std::function<RawGrammarPtr(const std::string& scopeName)>;

} // namespace velmor::textmate
