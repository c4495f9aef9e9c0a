// SPDX-License-Identifier: GPL-3.0-or-later
// A private folder under /tmp for one test, removed with all it holds.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace zpx::testing {

struct TempFolder {
  std::filesystem::path path;
  // `prefix` names the folder, so a leftover tells which test made it.
  explicit TempFolder(const std::string& prefix) {
    std::string name = "/tmp/" + prefix + "-XXXXXX";
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot make a folder " + name);
    path = name;
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace zpx::testing
