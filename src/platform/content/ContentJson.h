#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Parses the text of a content file. Any fault (bad syntax, a number too large for a
// double such as 1e999 or a 400-digit whole number) throws ContentError naming file
// and, where the fault lies inside one, the object (by its "name"s) and field.
nlohmann::json ParseContentJson(std::string_view text, const std::string& file);

}  // namespace engine
