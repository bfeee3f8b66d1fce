#pragma once

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TempDirectory.h"

namespace analytics_testing {

// The analytics file's records, one per line.
inline std::vector<nlohmann::json> ReadRecords(const std::filesystem::path& file) {
  std::vector<nlohmann::json> records;
  std::istringstream lines(engine::ReadFileBytes(file));
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  return records;
}

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : m_Name(std::move(name)) {
    if (const char* old = std::getenv(m_Name.c_str())) m_Old = old;
    if (value) {
      setenv(m_Name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(m_Name.c_str());
    }
  }
  ~ScopedEnvironmentVariable() {
    if (m_Old) {
      setenv(m_Name.c_str(), m_Old->c_str(), 1);
    } else {
      unsetenv(m_Name.c_str());
    }
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::string m_Name;
  std::optional<std::string> m_Old;
};

}  // namespace analytics_testing
