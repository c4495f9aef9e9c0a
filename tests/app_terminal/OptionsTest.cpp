// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Options.h"

namespace zpx::terminal {
namespace {

std::optional<std::string> parse(std::vector<const char*> args, Options& options) {
  args.insert(args.begin(), "zpx-update");
  return parseOptions(static_cast<int>(args.size()), args.data(), options);
}

TEST(Options, DemoChoicesInBothSpellings) {
  Options o;
  ASSERT_EQ(parse({"--demo", "--model=NAV X1", "--pace", "0.25", "--countries", "Россия, Латвия", "--exclude-fake",
                   "--checkbox", "--server=http://127.0.0.1:9/"},
                  o),
            std::nullopt);
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.model, "NAV X1");
  EXPECT_EQ(o.pace, 0.25);
  ASSERT_TRUE(o.countries);
  EXPECT_EQ(*o.countries, (std::vector<std::string>{"Россия", "Латвия"}));
  EXPECT_TRUE(o.excludeFake);
  EXPECT_FALSE(o.excludeStrelka);
  EXPECT_TRUE(o.checkbox);
  EXPECT_EQ(o.server, "http://127.0.0.1:9/");
}

TEST(Options, ProblemsAreNamed) {
  const struct {
    std::vector<const char*> args;
    const char* problem;
  } cases[] = {
      {{"--pace", "0"}, "--pace needs --demo"},
      {{"--model", "X500"}, "--model needs --demo"},
      {{"--demo", "--pace", "-1"}, "--pace needs a number"},
      {{"--demo", "--pace", "fast"}, "--pace needs a number"},
      {{"--demo", "--pace", "nan"}, "--pace needs a number"},
      {{"--demo", "--countries"}, "--countries needs a value"},
      {{"--demo", "--countries", " , "}, "--countries needs at least one"},
      {{"--all-countries", "--countries", "A"}, "either --countries or --all-countries"},
      {{"--demo=yes"}, "--demo takes no value"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--server="}, "--server needs a value"},
      {{"--server", "ftp://update.test"}, "--server \"ftp://update.test\" cannot be used: its scheme"},
      {{"--server=http://update test"}, "--server \"http://update test\" cannot be used: it holds a blank"},
      {{"--server", "http://"}, "--server \"http://\" cannot be used: it names no host"},
      {{"--server", "127.0.0.1:8080"}, "cannot be used: it does not start with http:// or https://"},
      {{"--demo", "--probe-url", "gopher://probe.test"}, "--probe-url \"gopher://probe.test\" cannot be used"},
      {{"--count", "3"}, "--count needs --loop"},
      {{"--demo", "--loop", "--count", "0"}, "--count needs a whole number"},
      {{"--demo", "--loop", "--count", "2x"}, "--count needs a whole number"},
      {{"--demo", "--model", "4820LX,X500"}, "several models need --loop"},
      {{"--demo", "--model", " , "}, "--model needs a model name"},
      {{"--loop", "--check"}, "either --check or --loop"},
      {{"--demo", "--list-devices"}, "not with --demo"},
      {{"--demo", "--device", "1-2"}, "not with --demo"},
      {{"--device", "1"}, "--device needs a bus and port path"},
      {{"--device", "1-4."}, "--device needs a bus and port path"},
      {{"--device", "1-x"}, "--device needs a bus and port path"},
  };
  for (const auto& c : cases) {
    Options o;
    const auto problem = parse(c.args, o);
    ASSERT_TRUE(problem) << c.problem;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
}

TEST(Options, StationAndDeviceChoice) {
  Options o;
  ASSERT_EQ(parse({"--demo", "--loop", "--count=3", "--model", "4820LX, NAV X1,X500,"}, o), std::nullopt);
  EXPECT_TRUE(o.loop);
  EXPECT_EQ(o.count, 3);
  EXPECT_EQ(o.models, (std::vector<std::string>{"4820LX", "NAV X1", "X500"}));

  Options real;
  ASSERT_EQ(parse({"--device", "2-1.4.3", "--loop"}, real), std::nullopt);
  EXPECT_EQ(real.device, "2-1.4.3");
  EXPECT_FALSE(real.count);
  for (const char* path : {"1-4", "1-4.2", "12-3.10.1"}) EXPECT_TRUE(isPortPath(path)) << path;
  for (const char* path : {"", "1", "1-", "-4", "1-4.", "1.4", "a-4", "1-4-2", "1-4 "}) EXPECT_FALSE(isPortPath(path)) << path;
}

TEST(Options, HelpWinsOverEverythingElse) {
  Options o;
  EXPECT_EQ(parse({"--pace", "0", "--help"}, o), std::nullopt);
  EXPECT_TRUE(o.help);
  EXPECT_NE(usageText().find("--list-models"), std::string::npos);
}

}  // namespace
}  // namespace zpx::terminal
