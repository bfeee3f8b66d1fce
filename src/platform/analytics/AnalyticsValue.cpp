#include "platform/analytics/AnalyticsValue.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The double whose shortest decimal form is that of the float, so 0.1f reads 0.1
// instead of 0.10000000149011612.
double ShortestDouble(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof(text) - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

struct ToJsonValue {
  nlohmann::json operator()(const std::string& s) const { return s; }
  nlohmann::json operator()(int i) const { return i; }
  nlohmann::json operator()(float f) const { return ShortestDouble(f); }
  nlohmann::json operator()(bool b) const { return b; }
};

}  // namespace

nlohmann::json ToJson(const AnalyticsParams& params) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, value] : params) out[name] = std::visit(ToJsonValue{}, value);
  return out;
}

}  // namespace engine
