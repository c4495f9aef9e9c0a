// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionWarnings.h"

#include "Texts.h"

namespace zpx::terminal {

std::vector<std::string> OptionWarnings::take(std::optional<bool> countryChoice, std::optional<BoxOffer> box) {
  std::vector<std::string> found;
  // Only a known false warns: nullopt does not compare equal to false, so an unknown model stays
  // quiet.
  if (countryChoice == false) {
    const std::pair<bool, const char*> countryOptions[] = {
        {options_.countries.has_value(), "--countries"},
        {options_.allCountries, "--all-countries"},
        {options_.excludeStrelka, "--exclude-strelka"},
        {options_.excludeFake, "--exclude-fake"},
    };
    for (const auto& [given, name] : countryOptions)
      if (given) found.push_back(text("cli_warn_no_country_choice", {name}));
  }
  // A box warning needs both a known box offer and the --checkbox option.
  if (box && options_.checkbox) {
    if (*box == BoxOffer::None) found.push_back(text("cli_warn_no_box"));
    if (*box == BoxOffer::Fixed) found.push_back(text("cli_warn_box_fixed"));
  }

  // found is built outside the lock, since options_ is a private copy that never changes.
  std::vector<std::string> fresh;
  std::lock_guard lock(mutex_);
  for (std::string& warning : found)
    if (given_.insert(warning).second) fresh.push_back(std::move(warning));
  return fresh;
}

}  // namespace zpx::terminal
