// SPDX-License-Identifier: GPL-3.0-or-later
// Update files: written and read back, and every damaged or hostile file
// refused whole, read in memory only (nothing is ever extracted).
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../TempFolder.h"
#include "server/UpdateFile.h"

namespace zpx {
namespace {

namespace fs = std::filesystem;

// Copies text into Bytes for answer bodies and hashes.
Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A private folder per test; its listing shows that nothing was extracted.
struct Folder : testing::TempFolder {
  Folder() : TempFolder("zpx-update-file") {}
  // Lists every name at any depth, sorted. Equal listings mean no file was added or removed,
  // compared by file name only.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The three answers cover a relative device-info route, the country list and an absolute firmware
// URL. The firmware body is 5000 bytes of 0xA5, spanning several 512-byte tar blocks.
UpdateFileContent sample() {
  UpdateFileContent c;
  c.keyword = "4820LXE";
  c.server = "http://127.0.0.1:8080";
  c.fetched = "2026-12-13T10:00:00Z";
  c.answers = {{"/zpx_products/info/4820LXE", "device information", bytes("QUJD")},
               {"/zpx_database/countries", "country list", bytes("JA==")},
               {"http://cdn.test/fw/4820.bin", "RD firmware", Bytes(5000, 0xA5)}};
  return c;
}

// Builds a manifest by hand from each answer's member name, route, kind, byte size and SHA-256, so
// tests can pair it with members that disagree with it. Nothing is escaped, so the inputs must
// contain no quotes or backslashes.
std::string manifestFor(const std::vector<std::tuple<std::string, std::string, std::string, Bytes>>& answers,
                        const std::string& keyword = "4820LXE") {
  std::string list;
  for (const auto& [member, route, what, body] : answers) {
    list += std::string(list.empty() ? "" : ",") + "{\"member\":\"" + member + "\",\"route\":\"" + route +
            "\",\"what\":\"" + what + "\",\"size\":" + std::to_string(body.size()) + ",\"sha256\":\"" + sha256Hex(body) +
            "\"}";
  }
  // Format 1 is the version the reader accepts; the format-version case replaces it with 9.
  return "{\"format\":1,\"keyword\":\"" + keyword + "\",\"server\":\"http://s\",\"fetched\":\"2026-12-13T10:00:00Z\","
         "\"answers\":[" + list + "]}";
}

// A tar written member by member: a name, the bytes, a type and a link target.
struct Member {
  std::string name;
  std::string data;
  unsigned type = AE_IFREG;
  std::string linkTarget = {};
};

// Writes a pax-restricted tar through libarchive, one header per member in the given order, so
// tests control order, names and entry types freely. Data is written only when it is non-empty; a
// link member gets size 0 from its empty data.
void writeTar(const fs::path& path, const std::vector<Member>& members) {
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    archive_entry_set_filetype(e, m.type);
    archive_entry_set_perm(e, 0644);
    if (!m.linkTarget.empty()) archive_entry_set_symlink(e, m.linkTarget.c_str());
    archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
    archive_write_header(a, e);
    if (!m.data.empty()) archive_write_data(a, m.data.data(), m.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// A lone ustar header declaring `size` bytes that never follow: what a file
// claiming a huge member looks like (a writer would pad it out to that size).
void writeHugeHeader(const fs::path& path, const std::string& name, std::uint64_t size) {
  // Fills a 512-byte ustar header at its fixed offsets: name at 0, mode at 100, uid and gid at 108
  // and 116, size as 11 octal digits at 124, mtime at 136, checksum at 148, type '0' for a regular
  // file at 156, and the "ustar" magic with version "00" at 257.
  std::string header(512, '\0');
  const auto put = [&](std::size_t at, const std::string& text) { header.replace(at, text.size(), text); };
  // Writes the value in octal, right-aligned and zero-padded to digits; higher digits that do not
  // fit are dropped. For example, octal(8, 3) sets '0' and then '1' from the right, giving "010".
  const auto octal = [](std::uint64_t value, int digits) {
    std::string out(digits, '0');
    for (int i = digits - 1; i >= 0 && value; --i, value >>= 3) out[i] = static_cast<char>('0' + (value & 7));
    return out;
  };
  put(0, name);
  put(100, "0000644");
  put(108, "0000000");
  put(116, "0000000");
  put(124, octal(size, 11));
  put(136, octal(0, 11));
  // The checksum is the byte sum of the header with its own eight bytes counted as spaces. The
  // field is blanked, the header summed, and the field then replaced by six octal digits, a zero
  // byte at 154 and the blank still at 155.
  put(148, "        ");
  header[156] = '0';
  put(257, std::string("ustar\0" "00", 8));
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  put(148, octal(sum, 6));
  header[154] = '\0';
  std::ofstream(path, std::ios::binary) << header;
}

// The file is written with owner read and write only, every field and answer comes back, and
// answers are found by route. Afterwards the folder holds only the final file. The last check pins
// sha256Hex to lowercase hex.
TEST(UpdateFile, WrittenAndReadBackWhole) {
  Folder folder;
  const fs::path file = folder.path / "4820.zpxupdate";
  writeUpdateFile(file, sample());
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const UpdateFileContent back = readUpdateFile(file);
  EXPECT_EQ(back.keyword, "4820LXE");
  EXPECT_EQ(back.server, "http://127.0.0.1:8080");
  EXPECT_EQ(back.fetched, "2026-12-13T10:00:00Z");
  ASSERT_EQ(back.answers.size(), 3u);
  ASSERT_TRUE(back.find("http://cdn.test/fw/4820.bin"));
  EXPECT_EQ(back.find("http://cdn.test/fw/4820.bin")->body, Bytes(5000, 0xA5));
  EXPECT_EQ(back.find("/zpx_database/countries")->what, "country list");
  EXPECT_EQ(folder.listing(), std::vector<std::string>{"4820.zpxupdate"});  // the temporary file is gone
  EXPECT_EQ(sha256Hex(bytes("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Each case makes one damaged file in a fresh folder. readUpdateFile must throw UpdateFileError
// with the given reason in its message, and the folder listing must stay unchanged, showing that
// reading writes nothing out.
TEST(UpdateFile, DamagedOrHostileFilesAreRefusedWhole) {
  const Bytes info = bytes("QUJD");
  // This manifest announces one answer; the cases pair it with members that differ in content,
  // order, name or type.
  const std::string good = manifestFor({{"answers/0", "/zpx_products/info/4820LXE", "device information", info}});
  const std::string infoText(info.begin(), info.end());
  // 17 << 20 bytes is 17 MiB, one MiB over the cap.
  const Bytes bigImage(17 << 20, 0);  // over the firmware image cap of 16 MiB
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  } cases[] = {
      {"not a tar", [](const fs::path& p) { std::ofstream(p) << "plain text, no archive"; }, "no tar archive"},
      {"answer changed after the manifest",
       [&](const fs::path& p) { writeTar(p, {{"manifest.json", good}, {"answers/0", "QUJE"}}); },
       "device information (/zpx_products/info/4820LXE) does not match its SHA-256"},
      {"answer missing", [&](const fs::path& p) { writeTar(p, {{"manifest.json", good}}); }, "is missing"},
      {"manifest not first", [&](const fs::path& p) { writeTar(p, {{"answers/0", infoText}, {"manifest.json", good}}); },
       "does not begin with its manifest"},
      {"path traversal",
       [&](const fs::path& p) { writeTar(p, {{"manifest.json", good}, {"../../etc/evil", infoText}}); },
       "\"../../etc/evil\" is not allowed"},
      {"absolute name", [&](const fs::path& p) { writeTar(p, {{"/etc/passwd", "x"}}); }, "\"/etc/passwd\" is not allowed"},
      {"symbolic link",
       [&](const fs::path& p) {
         // A symbolic link under an announced member name is refused for its type.
         writeTar(p, {{"manifest.json", good}, {"answers/0", "", AE_IFLNK, "/etc/shadow"}});
       },
       "\"answers/0\" is not a plain file"},
      {"member not announced", [&](const fs::path& p) { writeTar(p, {{"manifest.json", good}, {"answers/7", "x"}}); },
       "\"answers/7\" is not in its manifest"},
      {"huge manifest declared", [](const fs::path& p) { writeHugeHeader(p, "manifest.json", 077777777777); },
       "\"manifest.json\" is larger than"},
      {"member over its answer cap",
       [&](const fs::path& p) {
         // The manifest's size and hash match the member, so only the size cap can refuse it.
         writeTar(p, {{"manifest.json", manifestFor({{"answers/0", "/fw/x.bin", "RD firmware", bigImage}})},
                      {"answers/0", std::string(bigImage.begin(), bigImage.end())}});
       },
       "RD firmware (/fw/x.bin) is larger than its cap"},
      {"unknown kind of answer",
       [&](const fs::path& p) {
         // Everything else is valid; only the kind in "what" is unknown.
         writeTar(p, {{"manifest.json", manifestFor({{"answers/0", "/x", "shell script", info}})}, {"answers/0", infoText}});
       },
       "unknown kind \"shell script\""},
      {"manifest not JSON", [&](const fs::path& p) { writeTar(p, {{"manifest.json", "{\"format\":1,"}}); },
       "not valid JSON"},
      {"other format version",
       [&](const fs::path& p) {
         std::string m = good;
         // "\"format\":1" is exactly 10 characters, so the replace changes only the version digit.
         m.replace(m.find("\"format\":1"), 10, "\"format\":9");
         writeTar(p, {{"manifest.json", m}, {"answers/0", infoText}});
       },
       "format version"},
  };
  for (const auto& c : cases) {
    Folder folder;
    const fs::path file = folder.path / "f.tar";
    c.make(file);
    // The listing is taken after the file is made, so any change comes from reading alone.
    const auto before = folder.listing();
    try {
      readUpdateFile(file);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const UpdateFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(folder.listing(), before) << c.name;
  }
}

// Copies a valid file and cuts it at three points: 100 bytes in, inside the first 512-byte header;
// ten bytes past the "answers" key in the manifest; and halfway into the 5000-byte image. Each cut
// must throw.
TEST(UpdateFile, TruncatedAnywhereIsRefused) {
  Folder folder;
  const fs::path whole = folder.path / "whole";
  writeUpdateFile(whole, sample());
  std::ifstream in(whole, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Finds the firmware body by its run of 5000 0xA5 bytes.
  const std::uintmax_t image = data.find(std::string(5000, '\xA5'));
  ASSERT_NE(image, std::string::npos);
  // Cut inside the first header, inside the manifest, and inside the image.
  for (const std::uintmax_t keep : {std::uintmax_t{100}, data.find("\"answers\"") + 10, image + 2500}) {
    const fs::path cut = folder.path / "cut";
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, keep);
    EXPECT_THROW(readUpdateFile(cut), UpdateFileError) << keep;
  }
}

}  // namespace
}  // namespace zpx
