// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing every country of a long list, as --all-countries and the sheet's
// "select all" do, and prints per list length
//   select_all_seconds <rows> <seconds> <outcome>
// With --serve ROWS [bare] it instead serves the demo catalog with a country
// list of that many one-camera countries (bare: empty items, the shortest
// list of that length) and prints the server's address; it stops when its
// standard input closes. Time a whole run against it with
//   zpx-update --demo --pace 0 --all-countries --server <address>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "SheetAnswer.h"
#include "database/SelectionDBViewController.h"
#include "sim/demo/Base64Encode.h"
#include "sim/demo/DemoCatalog.h"
#include "sim/server/TestUpdateServer.h"

namespace {

const char* outcomeName(zpx::terminal::SelectionOutcome::Kind kind) {
  using Kind = zpx::terminal::SelectionOutcome::Kind;
  switch (kind) {
    case Kind::Confirmed: return "confirmed";
    case Kind::UnknownCountry: return "unknown-country";
    case Kind::OverLimit: return "over-limit";
    case Kind::Empty: return "empty";
  }
  return "?";
}

struct NoDelegate : zpx::SelectDelegate {
  void slectedData(const std::vector<std::string>&, std::uint8_t, std::uint8_t) override {}
};

void selectAll(std::size_t rows) {
  std::vector<std::string> names, totals(rows, "1"), zeros(rows, "0");
  names.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) names.push_back("Country " + std::to_string(i + 1));
  zpx::SelectionDBViewController sheet;
  NoDelegate delegate;
  sheet.setDataValue(names, totals, zeros, zeros, static_cast<std::uint32_t>(rows));
  sheet.setDelegate(&delegate);
  zpx::terminal::SelectionChoice all;
  all.allCountries = true;
  const auto start = std::chrono::steady_clock::now();
  const auto outcome = zpx::terminal::answerSelectionSheet(sheet, all);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("select_all_seconds %zu %.4f %s\n", rows, took.count(), outcomeName(outcome.kind));
}

int serve(std::size_t rows, bool bare) {
  std::string list = "countries";
  for (std::size_t i = 0; i < rows; ++i) list += bare ? "$" : "$Country " + std::to_string(i + 1) + "|1|0|0";
  zpx::sim::TestUpdateServer server;
  server.start();
  zpx::sim::installDemoCatalog(server);
  server.setRoute("/zpx_database/countries", zpx::sim::base64Encode(list));
  std::printf("%s\n", server.baseUrl().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--serve") {
    return serve(std::strtoul(argv[2], nullptr, 10), argc == 4 && std::string(argv[3]) == "bare");
  }
  for (std::size_t rows : {std::size_t{4096}, std::size_t{100000}, std::size_t{786432}}) selectAll(rows);
  return 0;
}
