// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/UpdateFile.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <variant>

#include "server/AnswerLimits.h"

namespace zpx {
namespace {

// The manifest must be the first member: readUpdateFile refuses an archive whose first member has
// any other name, so writeUpdateFile adds it before every answer.
constexpr const char* kManifestName = "manifest.json";
// Caps the manifest body at 1 MiB (1 << 20 = 1048576 bytes); answers get their caps by kind
// instead.
constexpr std::size_t kManifestCap = 1 << 20;
// Bounds every JSON array the reader parses, and the member count, which is this plus one for the
// manifest.
constexpr std::size_t kMaxAnswers = 64;
// Every answer a Connect asks for at its cap, with room to spare.
constexpr std::uint64_t kFileCap = std::uint64_t{640} << 20;

// A uint64_t has at most 20 decimal digits, so 24 chars always hold it; the string runs from
// digits to the end pointer to_chars returns, e.g. 4820 gives "4820".
std::string decimal(std::uint64_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// --- The manifest's JSON: written by us, read strictly. ---------------------

std::string quoted(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Forward-declared so JsonObject and JsonArray can hold Json values recursively.
struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;
// Numbers are only unsigned 64-bit integers: no negatives, fractions or exponents.
struct Json {
  std::variant<std::nullptr_t, bool, std::uint64_t, std::string, JsonArray, JsonObject> value;
};

// Only what a manifest holds: objects, arrays, strings, whole numbers, true,
// false, null; nesting at most a few levels deep.
class JsonReader {
 public:
  // Keeps a view, so the text must outlive the reader.
  explicit JsonReader(std::string_view text) : text_(text) {}
  // One value and then only blanks up to the end; any trailing text fails.
  Json document() {
    Json value = parse(0);
    skipBlanks();
    if (pos_ != text_.size()) fail();
    return value;
  }

 private:
  // Reports the offset reached so far, so the message points at where parsing stopped.
  [[noreturn]] void fail() const {
    throw UpdateFileError("its manifest is not valid JSON (at byte " + decimal(pos_) + ")");
  }
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) ++pos_;
  }
  // Skips blanks first and consumes nothing on a mismatch, so callers can try several characters
  // in turn.
  bool take(char c) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Does not skip blanks; parse has already skipped them before calling it.
  bool word(std::string_view w) {
    if (text_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }
  std::string string() {
    if (!take('"')) fail();
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (static_cast<unsigned char>(c) < 0x20) fail();
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) fail();
      c = text_[pos_++];
      switch (c) {
        case '"': case '\\': case '/': out += c; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          unsigned code = 0;
          if (pos_ + 4 > text_.size()) fail();
          auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16);
          if (ec != std::errc() || end != text_.data() + pos_ + 4 || code >= 0x80) fail();  // we write ASCII escapes only
          out += static_cast<char>(code);
          pos_ += 4;
          break;
        }
        default: fail();
      }
    }
    // Text that ends before the closing quote fails; otherwise the quote is consumed here.
    if (pos_ >= text_.size()) fail();
    ++pos_;
    return out;
  }
  // Depth 0 is the top object, so the manifest object, its answers array, each answer object and
  // their values use depths 0 to 3; anything past depth 4 fails.
  Json parse(int depth) {
    if (depth > 4) fail();
    skipBlanks();
    if (pos_ >= text_.size()) fail();
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      JsonObject object;
      // An empty object "{}" returns at once without reading a key.
      if (take('}')) return {std::move(object)};
      do {
        skipBlanks();
        std::string key = string();
        if (!take(':')) fail();
        // emplace reports false for a name already present, and a repeated name is refused instead
        // of overwriting the first.
        if (!object.emplace(std::move(key), parse(depth + 1)).second) fail();  // a name twice
      } while (take(','));
      if (!take('}')) fail();
      return {std::move(object)};
    }
    if (c == '[') {
      ++pos_;
      JsonArray array;
      if (take(']')) return {std::move(array)};
      do {
        // Checked before the push: 64 elements pass and the 65th throws. The limit applies to any
        // array, not just "answers".
        if (array.size() >= kMaxAnswers) throw UpdateFileError("its manifest lists more than " + decimal(kMaxAnswers) + " answers");
        array.push_back(parse(depth + 1));
      } while (take(','));
      if (!take(']')) fail();
      return {std::move(array)};
    }
    if (c == '"') return {string()};
    if (word("true")) return {true};
    if (word("false")) return {false};
    if (word("null")) return {nullptr};
    // Anything else must be an unsigned integer: a leading '-' or a value above 2^64-1 makes
    // from_chars fail; "1.5" parses 1 and leaves ".5" for the caller to reject.
    std::uint64_t number = 0;
    auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + text_.size(), number);
    if (ec != std::errc()) fail();
    pos_ = static_cast<std::size_t>(end - text_.data());
    return {number};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Returns a reference into `object` and throws when the name is missing or holds another type,
// e.g. "format":"1" for field<std::uint64_t>.
template <class T>
const T& field(const JsonObject& object, const std::string& name) {
  const auto found = object.find(name);
  if (found == object.end() || !std::holds_alternative<T>(found->second.value)) {
    throw UpdateFileError("its manifest lacks a valid \"" + name + "\"");
  }
  return std::get<T>(found->second.value);
}

// Member names "answers/<i>" follow the same index order writeUpdateFile uses for the members, and
// size and sha256 come from each body so the reader can check them; the first entry is preceded by
// "\n  ", later ones by ",\n  ".
std::string manifestText(const UpdateFileContent& content) {
  std::string answers;
  for (std::size_t i = 0; i < content.answers.size(); ++i) {
    const UpdateFileAnswer& a = content.answers[i];
    answers += std::string(i ? ",\n  " : "\n  ") + "{\"member\":" + quoted("answers/" + decimal(i)) +
               ",\"route\":" + quoted(a.route) + ",\"what\":" + quoted(a.what) + ",\"size\":" + decimal(a.body.size()) +
               ",\"sha256\":" + quoted(sha256Hex(a.body)) + "}";
  }
  return "{\"format\":" + decimal(UpdateFileContent::kFormatVersion) + ",\"keyword\":" + quoted(content.keyword) +
         ",\"server\":" + quoted(content.server) + ",\"fetched\":" + quoted(content.fetched) + ",\"answers\":[" +
         answers + "\n]}\n";
}

// --- The archive. -----------------------------------------------------------

struct ArchiveCloser {
  // Chooses archive_read_free or archive_write_free, so each ArchivePtr must be built with the
  // flag matching how its archive was created.
  bool reading;
  void operator()(archive* a) const {
    if (reading) {
      archive_read_free(a);
    } else {
      archive_write_free(a);
    }
  }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

// What the manifest announces for one member, plus the cap for its kind; body stays empty until
// the member is read, which reveals repeated and missing members.
struct Announced {
  std::string route, what, sha256;
  std::uint64_t size = 0;
  std::size_t cap = 0;
  std::optional<Bytes> body;
};

}  // namespace

// Linear search returning the first answer with an equal route.
const UpdateFileAnswer* UpdateFileContent::find(const std::string& route) const {
  for (const UpdateFileAnswer& answer : answers)
    if (answer.route == route) return &answer;
  return nullptr;
}

// SHA-256 yields 32 bytes, so the result is 64 lower-case hex characters.
std::string sha256Hex(const Bytes& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw UpdateFileError("SHA-256 is not available");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

// The four image kinds share the firmware image cap; the name must match exactly, case included,
// and any other kind gets 0, which readUpdateFile refuses.
std::size_t updateFileAnswerCap(const std::string& what) {
  using namespace answer_limit;
  static const std::pair<std::string_view, std::size_t> kCaps[] = {
      {kDeviceInformation.what, kDeviceInformation.maxBytes},
      {kFirmwareIndex.what, kFirmwareIndex.maxBytes},
      {kDatabaseIdentifier.what, kDatabaseIdentifier.maxBytes},
      {kCountryList.what, kCountryList.maxBytes},
      {kCameraDatabase.what, kCameraDatabase.maxBytes},
      {"RD firmware", kFirmwareImage.maxBytes},
      {"GPS firmware", kFirmwareImage.maxBytes},
      {"voice audio image", kFirmwareImage.maxBytes},
      {"display image", kFirmwareImage.maxBytes},
  };
  for (const auto& [name, cap] : kCaps)
    if (name == what) return cap;
  return 0;
}

void writeUpdateFile(const std::filesystem::path& path, const UpdateFileContent& content) {
  // The temporary sits beside `path`, on the same filesystem, so the final rename can replace
  // `path` in one step.
  std::filesystem::path temporary = path;
  temporary += ".part-" + decimal(std::random_device{}());
  // Removes the temporary file, then builds the error naming `path`; callers throw what it
  // returns.
  const auto problem = [&](const std::string& what) {
    ::unlink(temporary.c_str());
    return UpdateFileError("cannot write " + path.string() + ": " + what);
  };
  // O_EXCL makes open fail if the temporary name already exists, and mode 0600 keeps the file
  // private to its owner.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw problem(std::strerror(errno));
  {
    // Scoped in its own block so the archive is freed before the descriptor is synced and closed.
    ArchivePtr out(archive_write_new(), ArchiveCloser{false});
    if (!out || archive_write_set_format_pax_restricted(out.get()) != ARCHIVE_OK ||
        archive_write_open_fd(out.get(), fd) != ARCHIVE_OK) {
      ::close(fd);
      throw problem("the archive could not be started");
    }
    // Writes one regular-file entry with mode 0600 and the exact size; an empty body writes the
    // header only.
    const auto add = [&](const std::string& name, const std::string_view data) {
      std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
      archive_entry_set_pathname(entry.get(), name.c_str());
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      archive_entry_set_perm(entry.get(), 0600);
      archive_entry_set_size(entry.get(), static_cast<la_int64_t>(data.size()));
      if (archive_write_header(out.get(), entry.get()) != ARCHIVE_OK ||
          (!data.empty() && archive_write_data(out.get(), data.data(), data.size()) != static_cast<la_ssize_t>(data.size()))) {
        throw problem(archive_error_string(out.get()) ? archive_error_string(out.get()) : "write failed");
      }
    };
    // The manifest goes first and the answers follow in index order, the order the reader
    // requires.
    try {
      add(kManifestName, manifestText(content));
      for (std::size_t i = 0; i < content.answers.size(); ++i) {
        const Bytes& body = content.answers[i].body;
        add("answers/" + decimal(i), std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
      }
      // On any exception the descriptor is closed before rethrowing.
      if (archive_write_close(out.get()) != ARCHIVE_OK) throw problem("the archive could not be finished");
    } catch (...) {
      ::close(fd);
      throw;
    }
  }
  // fsync before the rename, so the name never points at a file whose data has not reached the
  // disk.
  if (::fsync(fd) != 0 || ::close(fd) != 0) throw problem(std::strerror(errno));
  if (::rename(temporary.c_str(), path.c_str()) != 0) throw problem(std::strerror(errno));
}

UpdateFileContent readUpdateFile(const std::filesystem::path& path) {
  const auto refused = [&](const std::string& why) { return UpdateFileError(path.string() + ": " + why); };
  struct stat status {};
  // stat follows symlinks; the target must be a regular file of at most kFileCap (640 MiB =
  // 671088640 bytes) before the archive is opened.
  if (::stat(path.c_str(), &status) != 0) throw refused(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw refused("not a regular file");
  if (static_cast<std::uint64_t>(status.st_size) > kFileCap) throw refused("larger than any update file");

  ArchivePtr in(archive_read_new(), ArchiveCloser{true});
  // Only tar formats are enabled, read in 64 KiB blocks.
  if (!in || archive_read_support_format_tar(in.get()) != ARCHIVE_OK ||
      archive_read_open_filename(in.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    throw refused("not an update file (no tar archive)");
  }
  UpdateFileContent content;
  // Filled from the manifest, then each later member is looked up here by its name.
  std::map<std::string, Announced> members;  // by member name, from the manifest
  bool haveManifest = false;
  std::size_t count = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(in.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) {
      throw refused("the archive is damaged or truncated" +
                    std::string(archive_error_string(in.get()) ? std::string(": ") + archive_error_string(in.get()) : ""));
    }
    // Counted per header, so the 66th member (64 answers plus the manifest) is refused.
    if (++count > kMaxAnswers + 1) throw refused("too many members");
    const char* rawName = archive_entry_pathname(entry);
    const std::string name = rawName ? rawName : "";
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) || archive_entry_symlink(entry)) {
      throw refused("member \"" + name + "\" is not a plain file");
    }
    // Refuses empty and absolute names and any containing "..", even inside a name such as "a..b".
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
      throw refused("member name \"" + name + "\" is not allowed");
    }
    // Each member needs a known, non-negative size before any buffer is allocated.
    if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0) throw refused("member \"" + name + "\" has no size");
    const auto size = static_cast<std::uint64_t>(archive_entry_size(entry));
    std::size_t cap = 0;
    Announced* announced = nullptr;
    // Until the manifest has been read, the only member accepted is the manifest itself.
    if (!haveManifest) {
      if (name != kManifestName) throw refused("it does not begin with its manifest");
      cap = kManifestCap;
    } else {
      const auto found = members.find(name);
      if (found == members.end()) throw refused("member \"" + name + "\" is not in its manifest");
      announced = &found->second;
      // A body already present means this name occurred earlier in the archive.
      if (announced->body) throw refused("member \"" + name + "\" comes twice");
      cap = announced->cap;
      // The manifest's size was already checked against the cap, so for answers this equality
      // keeps size within the cap; the check below matters for the manifest.
      if (size != announced->size) {
        throw refused("the " + announced->what + " (" + announced->route + ") does not have the size its manifest gives");
      }
    }
    if (size > cap) throw refused("member \"" + name + "\" is larger than " + decimal(cap) + " bytes");
    // The buffer is sized only after the cap check, then filled until full or until
    // archive_read_data returns 0.
    Bytes data(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < data.size()) {
      const la_ssize_t n = archive_read_data(in.get(), data.data() + got, data.size() - got);
      if (n < 0) throw refused("the archive is damaged or truncated");
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    // A member shorter than its header's size is refused.
    if (got != data.size()) throw refused("the archive is truncated");
    if (!haveManifest) {
      haveManifest = true;
      const Json document = JsonReader(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())).document();
      if (!std::holds_alternative<JsonObject>(document.value)) throw refused("its manifest is no JSON object");
      const JsonObject& manifest = std::get<JsonObject>(document.value);
      // Errors in the fields are rethrown through refused so their message names the file.
      try {
        if (field<std::uint64_t>(manifest, "format") != UpdateFileContent::kFormatVersion) {
          throw UpdateFileError("its format version is not one this updater reads");
        }
        content.keyword = field<std::string>(manifest, "keyword");
        content.server = field<std::string>(manifest, "server");
        content.fetched = field<std::string>(manifest, "fetched");
        // An empty keyword is refused.
        if (content.keyword.empty()) throw UpdateFileError("its manifest names no model");
        for (const Json& item : field<JsonArray>(manifest, "answers")) {
          if (!std::holds_alternative<JsonObject>(item.value)) throw UpdateFileError("its manifest lists an answer badly");
          const JsonObject& answer = std::get<JsonObject>(item.value);
          Announced a;
          a.route = field<std::string>(answer, "route");
          a.what = field<std::string>(answer, "what");
          a.size = field<std::uint64_t>(answer, "size");
          a.sha256 = field<std::string>(answer, "sha256");
          // Unknown kinds get cap 0 and are refused.
          a.cap = updateFileAnswerCap(a.what);
          if (a.cap == 0) throw UpdateFileError("its manifest lists an answer of unknown kind \"" + a.what + "\"");
          if (a.size > a.cap) {
            throw UpdateFileError("the " + a.what + " (" + a.route + ") is larger than its cap of " + decimal(a.cap) + " bytes");
          }
          const std::string member = field<std::string>(answer, "member");
          // Each member name may be announced once; a repeated one is refused.
          if (!members.emplace(member, std::move(a)).second) throw UpdateFileError("its manifest lists \"" + member + "\" twice");
        }
      } catch (const UpdateFileError& e) {
        throw refused(e.what());
      }
    } else {
      // Compared as text, so a manifest giving the hash in upper-case hex never matches.
      if (sha256Hex(data) != announced->sha256) {
        throw refused("the " + announced->what + " (" + announced->route + ") does not match its SHA-256");
      }
      // Storing the body marks the member as read.
      announced->body = std::move(data);
    }
  }
  // An archive with no members at all is refused here.
  if (!haveManifest) throw refused("it holds no manifest");
  // The map iterates in member-name order, so answers come back sorted by name, e.g. "answers/10"
  // before "answers/2", not in manifest order.
  for (auto& [member, announced] : members) {
    if (!announced.body) throw refused("the " + announced.what + " (" + announced.route + ") is missing");
    content.answers.push_back({announced.route, announced.what, std::move(*announced.body)});
  }
  return content;
}

}  // namespace zpx
