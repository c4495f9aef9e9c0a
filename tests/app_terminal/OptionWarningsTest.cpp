// SPDX-License-Identifier: GPL-3.0-or-later
// Options that do not apply are named once each, as soon as it is known;
// an interrupt during a write warns first.
#include <gtest/gtest.h>

#include "Interrupts.h"
#include "OptionWarnings.h"

namespace zpx::terminal {
namespace {

// countries gets one name when asked for; both exclude flags are set or cleared together.
Options given(bool countries, bool excludes, bool checkbox) {
  Options o;
  if (countries) o.countries = std::vector<std::string>{"Россия"};
  o.excludeStrelka = o.excludeFake = excludes;
  o.checkbox = checkbox;
  return o;
}

// Each row says which options were given and what is known so far: whether a country choice is
// offered and how the box is offered. nullopt means not known yet, and then nothing is named.
// --checkbox is named under None or Fixed but not under Changeable.
TEST(OptionWarnings, Table) {
  const struct {
    Options options;
    std::optional<bool> countryChoice;
    std::optional<BoxOffer> box;
    std::vector<std::string> named;  // the options the warnings name, in order
  } cases[] = {
      {given(true, true, true), true, BoxOffer::Changeable, {}},
      {given(true, false, false), false, std::nullopt, {"--countries"}},
      {given(false, true, false), false, std::nullopt, {"--exclude-strelka", "--exclude-fake"}},
      {given(true, true, true), std::nullopt, std::nullopt, {}},  // nothing known yet
      {given(false, false, true), true, BoxOffer::None, {"--checkbox"}},
      {given(false, false, true), true, BoxOffer::Fixed, {"--checkbox"}},
      {given(false, false, false), false, BoxOffer::None, {}},
  };
  for (const auto& c : cases) {
    OptionWarnings warnings(c.options);
    const auto taken = warnings.take(c.countryChoice, c.box);
    // The size is asserted first, so the loop below never indexes past either vector.
    ASSERT_EQ(taken.size(), c.named.size());
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_NE(taken[i].find(c.named[i]), std::string::npos) << taken[i];
  }
}

TEST(OptionWarnings, EachIsGivenOnce) {
  Options o = given(true, false, true);
  o.allCountries = false;
  OptionWarnings warnings(o);
  // With the box still unknown only --countries can be judged. --checkbox waits for the box offer,
  // and the third take is empty because each warning is given once.
  EXPECT_EQ(warnings.take(false, std::nullopt).size(), 1u);  // the demo model, before anything runs
  const auto later = warnings.take(false, BoxOffer::None);    // after Connect
  ASSERT_EQ(later.size(), 1u);
  EXPECT_NE(later[0].find("--checkbox"), std::string::npos);
  EXPECT_TRUE(warnings.take(false, BoxOffer::None).empty());
}

// InterruptState holds asking, writing and warned, in that order. While asking, Ctrl-C and SIGTERM
// both exit at once. Only a Ctrl-C during a write that has not yet warned is held back with a
// warning.
TEST(Interrupts, OnlyAFirstCtrlCDuringAWriteIsHeldBack) {
  const struct {
    bool ctrlC;
    InterruptState state;
    InterruptAction action;
  } cases[] = {
      {true, {false, false, false}, InterruptAction::Stop},
      {true, {false, true, false}, InterruptAction::Warn},
      {true, {false, true, true}, InterruptAction::Stop},
      {false, {false, true, false}, InterruptAction::Stop},  // SIGTERM
      {true, {true, false, false}, InterruptAction::ExitNow},
      {false, {true, false, false}, InterruptAction::ExitNow},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(onInterrupt(c.ctrlC, c.state), c.action)
        << c.ctrlC << c.state.asking << c.state.writing << c.state.warned;
  }
}

}  // namespace
}  // namespace zpx::terminal
