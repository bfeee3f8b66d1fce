/*
 * Checks how the game picks its data directory: command line, ZURLINGS_DATA_DIR, XDG_DATA_HOME,
 * then HOME. Each test sets the environment it needs, calls ResolveDataDirectory and compares the
 * path and the directory created there. The expected paths lie under a temporary directory, and
 * the old environment is put back when the fixture is destroyed.
 */
#include "platform/DataDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/TempDirectory.h"
#include "platform/store/StoreError.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Sets or unsets one environment variable for a test and puts back what was
// there before, so no test sees another's environment.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(const char* name) : m_Name(name) {
    // Copied into a string at once, since the pointer from getenv may stop being valid when the
    // variable is changed. A variable that was not set leaves m_Saved without a value, which is
    // different from one set to an empty string.
    if (const char* value = std::getenv(name)) m_Saved = value;
  }
  ~EnvironmentVariable() { Set(m_Saved); }
  // A copy would restore the variable a second time, at a moment nobody chose.
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  // No value removes the variable, while an empty string sets it to empty; the cases below need
  // both. The method is const because it changes the process's environment and not this object.
  void Set(const std::optional<std::string>& value) const {
    if (value) {
      setenv(m_Name, value->c_str(), 1);
    } else {
      unsetenv(m_Name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* m_Name;
  std::optional<std::string> m_Saved;
};

class DataDirectoryTest : public ::testing::Test {
 protected:
  // Replaces a leading "{root}" with the test's own directory.
  std::optional<std::string> UnderRoot(const std::optional<std::string>& value) const {
    // The marker counts only at the very start: "{root}/cli" becomes the temporary path plus
    // "/cli", while "relative/xdg", an empty string and no value come back unchanged.
    const std::string marker = "{root}";
    if (!value || value->rfind(marker, 0) != 0) return value;
    return m_Root.Path().string() + value->substr(marker.size());
  }

  // All three variables are set on every call, so nothing from the machine running the tests can
  // leak into the result.
  void SetEnvironment(const std::optional<std::string>& dataDir,
                      const std::optional<std::string>& xdgDataHome,
                      const std::optional<std::string>& home) const {
    m_DataDir.Set(UnderRoot(dataDir));
    m_XdgDataHome.Set(UnderRoot(xdgDataHome));
    m_Home.Set(UnderRoot(home));
  }

  TempDirectory m_Root;
  EnvironmentVariable m_DataDir{"ZURLINGS_DATA_DIR"};
  EnvironmentVariable m_XdgDataHome{"XDG_DATA_HOME"};
  EnvironmentVariable m_Home{"HOME"};
};

// One row of the table. Paths are written with "{root}" because the rows are built before any test
// has its temporary directory; an absent value means the source is not set.
struct ResolutionCase {
  const char* name;
  std::optional<std::string> commandLine;
  std::optional<std::string> dataDir;
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::string expected;
};

class DataDirectoryOrderTest : public DataDirectoryTest,
                               public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(DataDirectoryOrderTest, PicksTheFirstUsableSourceAndCreatesIt) {
  const ResolutionCase& c = GetParam();
  SetEnvironment(c.dataDir, c.xdgDataHome, c.home);
  std::optional<fs::path> commandLine;
  // An empty command line still arrives as a path, though an empty one, so the case tests that the
  // resolver itself treats it as unset.
  if (auto value = UnderRoot(c.commandLine)) commandLine = fs::path(*value);

  const fs::path expected = *UnderRoot(c.expected);
  EXPECT_EQ(ResolveDataDirectory(commandLine), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(ResolveDataDirectory(commandLine), expected) << "an existing directory is reused";
}

// Most rows leave the lower-ranked sources set as well, so a wrong order would give another path.
// The command line and the game's variable are used as they are, XDG_DATA_HOME gets "/zurlings"
// added, and HOME gets "/.local/share/zurlings". Each row's name becomes part of the test's name,
// so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Sources, DataDirectoryOrderTest,
    ::testing::Values(
        ResolutionCase{"CommandLineFirst", "{root}/cli", "{root}/env", "{root}/xdg", "{root}/home",
                       "{root}/cli"},
        ResolutionCase{"EmptyCommandLineIsUnset", "", "{root}/env", "{root}/xdg", "{root}/home",
                       "{root}/env"},
        ResolutionCase{"GameVariableBeforeXdg", std::nullopt, "{root}/env", "{root}/xdg",
                       "{root}/home", "{root}/env"},
        ResolutionCase{"EmptyGameVariableIsUnset", std::nullopt, "", "{root}/xdg", "{root}/home",
                       "{root}/xdg/zurlings"},
        ResolutionCase{"XdgBeforeHome", std::nullopt, std::nullopt, "{root}/xdg", "{root}/home",
                       "{root}/xdg/zurlings"},
        ResolutionCase{"RelativeXdgIsIgnored", std::nullopt, std::nullopt, "relative/xdg",
                       "{root}/home", "{root}/home/.local/share/zurlings"},
        ResolutionCase{"EmptyXdgIsUnset", std::nullopt, std::nullopt, "", "{root}/home",
                       "{root}/home/.local/share/zurlings"},
        ResolutionCase{"HomeLast", std::nullopt, std::nullopt, std::nullopt, "{root}/home",
                       "{root}/home/.local/share/zurlings"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DataDirectoryTest, DirectoryThatCannotBeCreatedThrowsNamingIt) {
  WriteFileBytes(m_Root.Path() / "blocker", "a file, not a directory");
  // Two ways to fail: a directory wanted below a plain file, and one wanted where the file itself
  // stands. Both must name the path asked for.
  for (const fs::path& wanted : {m_Root.Path() / "blocker" / "zurlings", m_Root.Path() / "blocker"}) {
    try {
      ResolveDataDirectory(wanted);
      ADD_FAILURE() << "no error for " << wanted;
    } catch (const StoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr(wanted.string()));
      EXPECT_EQ(error.File(), wanted);
    }
  }
}

TEST_F(DataDirectoryTest, NoSourceAtAllThrows) {
  SetEnvironment(std::nullopt, std::nullopt, std::nullopt);
  EXPECT_THROW(ResolveDataDirectory(std::nullopt), StoreError);
}

}  // namespace
}  // namespace engine
