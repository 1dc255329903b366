#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_fixture.hpp"
#include "results/program_version.hpp"

namespace korva {
namespace {

class VersionOption : public ProgramRun {};

TEST_F(VersionOption, EveryFormPrintsTheVersionAndSucceeds) {
  EXPECT_TRUE(std::regex_match(program_version(),
                               std::regex(R"(korva90 [0-9]+\.[0-9]+\.[0-9]+( \(git [^ ()]+\))?)")))
      << program_version();
  // The peak list need not exist: asking for the version reads nothing.
  const std::vector<std::vector<std::string>> forms = {
      {"--version"}, {"index", "--version"}, {"index", file("none.csv"), "--version"}};
  for (const auto& args : forms) {
    EXPECT_EQ(run(args), 0) << args.back() << errors_.str();
    EXPECT_EQ(screen_.str(), program_version() + "\n");
    EXPECT_EQ(errors_.str(), "");
  }
  // Both helps name it.
  ASSERT_EQ(run({"--help"}), 0);
  EXPECT_NE(screen_.str().find("korva90 --version "), std::string::npos);
  ASSERT_EQ(run({"index", "--help"}), 0);
  EXPECT_NE(screen_.str().find("  --version "), std::string::npos);
  // It is an option of its own, not a prefix or a value.
  EXPECT_EQ(run({"--version", "x"}), 1);
  EXPECT_EQ(run({"--versions"}), 1);
}

}  // namespace
}  // namespace korva
