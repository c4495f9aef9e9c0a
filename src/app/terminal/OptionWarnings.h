// SPDX-License-Identifier: GPL-3.0-or-later
// OptionWarnings: options that do not apply to the detector at hand.
//
// Country options for a model without a country choice, --checkbox where the
// update offers no changeable box: each is named once, as soon as what makes
// it moot is known (the demo model before anything runs, a real detector
// after Connect); the run goes on without it. Thread-safe.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Options.h"
#include "TerminalSurface.h"

namespace zpx::terminal {

class OptionWarnings {
 public:
  explicit OptionWarnings(const Options& options) : options_(options) {}

  // The warnings (texts, without a prefix) not given before, for what is
  // known: whether the model has a country choice, how the box is offered.
  std::vector<std::string> take(std::optional<bool> countryChoice, std::optional<BoxOffer> box);

 private:
  const Options options_;
  std::mutex mutex_;
  std::set<std::string> given_;
};

}  // namespace zpx::terminal
