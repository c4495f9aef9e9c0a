// SPDX-License-Identifier: GPL-3.0-or-later
// UpdateFile: the server's answers for one model, kept in a file for a shop
// without internet.
//
// The file is a tar archive: "manifest.json" (format version, the model's
// server keyword, the server, when the answers were fetched, and per answer
// its route, kind, size and SHA-256) followed by one member per answer,
// "answers/<n>", holding the body as the server sent it. A route is the path
// after the server's base address, or the whole address where an answer
// (an image) lives elsewhere.
//
// Reading trusts nothing: the whole file is read into memory, member by
// member, under caps (the manifest's size, each answer's cap by its kind
// from AnswerLimits.h, the number of members) and nothing is ever extracted
// to disk; a link, a folder, a name that is absolute, holds "..", or is not
// one the manifest announces, a size or SHA-256 other than the manifest's,
// a truncated or corrupted archive: each refuses the whole file with an
// UpdateFileError that names the problem.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Values.h"

namespace zpx {

struct UpdateFileAnswer {
  std::string route;  // "/zpx_products/info/4820LXE", or "http://host/fw/x.bin"
  std::string what;   // the answer's kind, as its limit names it ("device information", ...)
  Bytes body;
};

struct UpdateFileContent {
  static constexpr int kFormatVersion = 1;
  std::string keyword;  // the model as the server knows it
  std::string server;   // base address the answers came from
  std::string fetched;  // UTC, ISO 8601
  std::vector<UpdateFileAnswer> answers;

  // The answer for `route`, or null.
  const UpdateFileAnswer* find(const std::string& route) const;
};

class UpdateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Lower-case hexadecimal SHA-256 of `bytes`.
std::string sha256Hex(const Bytes& bytes);

// Writes `content` to `path`: a private temporary file beside it, renamed
// over it once whole (an existing file is replaced only by a complete one).
// Throws UpdateFileError.
void writeUpdateFile(const std::filesystem::path& path, const UpdateFileContent& content);

// Reads and checks the whole file. Throws UpdateFileError.
UpdateFileContent readUpdateFile(const std::filesystem::path& path);

// The largest body an answer of kind `what` may have; 0 for a kind this
// updater never asks for.
std::size_t updateFileAnswerCap(const std::string& what);

}  // namespace zpx
