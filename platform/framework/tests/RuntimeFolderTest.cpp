#include "platform/framework/RuntimeFolder.h"

#include "testing/TemporaryFolder.h"

#include <cstdlib>
#include <functional>
#include <optional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Keeps the test program's own XDG_RUNTIME_DIR and gives it back.
class RuntimeVariable {
public:
  RuntimeVariable() {
    if (const char* value = std::getenv(Name))
      Saved = value;
    ::unsetenv(Name);
  }
  ~RuntimeVariable() {
    if (Saved)
      ::setenv(Name, Saved->c_str(), 1);
    else
      ::unsetenv(Name);
  }
  static std::string Value() {
    const char* value = std::getenv(Name);
    return value ? value : "";
  }
  static constexpr const char* Name = "XDG_RUNTIME_DIR";

private:
  std::optional<std::string> Saved;
};

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(RuntimeFolder, UnsetVariableGetsAPrivateFolder) {
  TTemporaryFolder folder;
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> before;
    bool used;
    mode_t mode;
  } cases[] = {
      {"missing: made 0700", [](const std::filesystem::path&) {}, true, 0700},
      {"there, readable by others: closed", [](const std::filesystem::path& p) { ::mkdir(p.c_str(), 0755); }, true,
       0700},
      {"there, writable by others: refused",
       [](const std::filesystem::path& p) {
         ::mkdir(p.c_str(), 0700);
         ::chmod(p.c_str(), 0777);
       },
       false, 0777},
      {"a symbolic link: refused",
       [&folder](const std::filesystem::path& p) {
         std::filesystem::create_directory(folder / "elsewhere");
         std::filesystem::create_directory_symlink(folder / "elsewhere", p);
       },
       false, 0777},
      {"a file: refused", [&folder](const std::filesystem::path& p) { folder.Write(p.filename().string(), "x"); },
       false, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RuntimeVariable variable;
    const std::filesystem::path path = folder / ("runtime" + std::to_string(++n));
    c.before(path);
    const std::optional<std::string> problem = RuntimeFolder::Provide(path.string());
    EXPECT_EQ(!problem, c.used) << problem.value_or("");
    EXPECT_EQ(RuntimeVariable::Value(), c.used ? path.string() : "");
    if (c.mode != 0) {
      EXPECT_EQ(ModeOf(path), c.mode);
    }
  }
}

TEST(RuntimeFolder, ASetVariableIsLeftAlone) {
  TTemporaryFolder folder;
  for (const char* value : {"/run/user/1000", ""}) {
    RuntimeVariable variable;
    ::setenv(RuntimeVariable::Name, value, 1);
    const std::filesystem::path path = folder / "fallback";
    EXPECT_FALSE(RuntimeFolder::Provide(path.string()));
    EXPECT_EQ(RuntimeVariable::Value(), *value ? value : path.string()) << "an empty one counts as unset";
  }
}

}  // namespace
