#pragma once

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

namespace engine {

// One parameter value of an analytics event.
using AnalyticsValue = std::variant<std::string, int, float, bool>;
// The parameters of an analytics event by name (written in name order).
using AnalyticsParams = std::map<std::string, AnalyticsValue, std::less<>>;

// The parameters as a JSON object; floats keep their shortest decimal form (0.1f
// is written 0.1).
nlohmann::json ToJson(const AnalyticsParams& params);

}  // namespace engine
