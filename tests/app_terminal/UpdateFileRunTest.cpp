// SPDX-License-Identifier: GPL-3.0-or-later
// zpx-update as a shop runs it: update files made and used offline, a
// refused file, and an image that changed under its version.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../TempFolder.h"
#include "server/UpdateFile.h"
#include "sim/demo/DemoCatalog.h"
#include "sim/server/TestUpdateServer.h"

namespace zpx {
namespace {

namespace fs = std::filesystem;

// A private folder per test.
struct Folder : testing::TempFolder {
  Folder() : TempFolder("zpx-update-run") {}
};

// Exit status and captured output of one zpx-update run; status stays -1 unless the shell ended
// through a normal exit.
struct Result {
  int status = -1;
  std::string out, err;
};

// Reads the whole file into one string, so a test can search the captured output or the history
// file.
std::string slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs zpx-update with `args` (no blanks in them) and its state in `state`.
Result run(const Folder& folder, const std::string& args, const fs::path& state) {
  // Both capture files sit at fixed paths in the folder, so each run overwrites the previous run's
  // output.
  const fs::path out = folder.path / "out", err = folder.path / "err";
  // LC_ALL=C makes the texts English, which the expected phrases rely on. XDG_STATE_HOME points
  // the history at state/zpx-updater/history.jsonl, where the tests read it. Adjacent string
  // literals join ZPX_UPDATE into the command. stdin from /dev/null gives any prompt end of input
  // instead of a wait.
  const std::string command = "LC_ALL=C XDG_STATE_HOME=" + state.string() + " " ZPX_UPDATE " " + args + " >" +
                              out.string() + " 2>" + err.string() + " </dev/null";
  const int raw = std::system(command.c_str());
  Result r;
  // std::system returns a wait status here; a shell killed by a signal maps to -1, so no expected
  // 0 or 1 can match it.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// Substring check that prints the whole text on failure.
#define EXPECT_HOLDS(text, part) EXPECT_NE((text).find(part), std::string::npos) << (text)

TEST(UpdateFileRun, SavedFromTheDemoAndUsedWithTheNetworkUnreachable) {
  Folder folder;
  const fs::path file = folder.path / "4820LX.zpxupdate";
  const fs::path state = folder.path / "state";
  // The demo 4820LX detector carries keyword 4820LXE, which the save run prints and stores in the
  // file.
  const Result saved = run(folder, "--demo --model 4820LX --pace 0 --save-update " + file.string(), state);
  ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
  EXPECT_HOLDS(saved.out, "4820LXE");
  EXPECT_EQ(readUpdateFile(file).keyword, "4820LXE");

  // Port 1 on the loopback address refuses connections, so success proves every answer came from
  // the update file.
  const Result offline = run(folder,
                             "--demo --model 4820LX --pace 0 --from-update " + file.string() +
                                 " --server http://127.0.0.1:1 --all-countries",
                             state);
  ASSERT_EQ(offline.status, 0) << offline.out << offline.err;
  EXPECT_HOLDS(offline.out, "Update complete");
  EXPECT_HOLDS(offline.out, "From the update file " + file.string());
  // A missing report is not reported on stderr; the reason goes to the history line instead.
  EXPECT_EQ(offline.err.find("was not sent"), std::string::npos) << offline.err;
  // The history line says why no report went out.
  EXPECT_HOLDS(slurp(state / "zpx-updater" / "history.jsonl"), "\"finish_report\":\"not sent: the answers came from an update file\"");

  // Another model's detector: refused, naming both, before anything is written.
  const Result other = run(folder, "--demo --model X500 --pace 0 --from-update " + file.string() +
                                       " --server http://127.0.0.1:1", state);
  EXPECT_EQ(other.status, 1);
  EXPECT_HOLDS(other.err, "is for 4820LXE, the detector is " + sim::findDemoModel("X500")->keyword);

  // A damaged file: refused before a detector is even looked for.
  const fs::path cut = folder.path / "cut.zpxupdate";
  // The copy is cut to half the original's size, which damages it.
  fs::copy_file(file, cut);
  fs::resize_file(cut, fs::file_size(file) / 2);
  const Result refused = run(folder, "--demo --pace 0 --from-update " + cut.string(), state);
  EXPECT_EQ(refused.status, 1);
  EXPECT_HOLDS(refused.err, "The update file is refused, nothing was written");
  // No "Looking for" on stdout shows the refusal came before any detector search.
  EXPECT_EQ(refused.out.find("Looking for"), std::string::npos) << refused.out;
}

TEST(UpdateFileRun, SavedByKeywordWithoutADetector) {
  Folder folder;
  sim::TestUpdateServer server;
  server.start();
  sim::installDemoCatalog(server);
  const fs::path file = folder.path / "navx1.zpxupdate";
  const std::string keyword = sim::findDemoModel("NAV X1")->keyword;
  // No --demo here: the file is built from the test server's answers for the keyword alone.
  const Result saved = run(folder, "--save-update " + file.string() + " --model-keyword " + keyword + " --server " +
                                       server.baseUrl(), folder.path / "state");
  ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
  const UpdateFileContent content = readUpdateFile(file);
  EXPECT_EQ(content.keyword, keyword);
  EXPECT_EQ(content.server, server.baseUrl());
  EXPECT_TRUE(content.find("/zpx_products/info/" + keyword));
  EXPECT_TRUE(content.find("/zpx_database/countries"));
  // Not the probe, not a finish report.
  for (const auto& path : server.requests()) EXPECT_EQ(path.find("/zpx_database/finish/"), std::string::npos);
  EXPECT_FALSE(content.find("/"));

  // An unknown keyword fails with status 1 and leaves no file at the target path.
  const Result unknown = run(folder, "--save-update " + (folder.path / "x").string() +
                                         " --model-keyword NOSUCH --server " + server.baseUrl(), folder.path / "state");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_FALSE(fs::exists(folder.path / "x"));
}

TEST(UpdateFileRun, AnImageChangedUnderItsVersionNeedsADeliberateYes) {
  Folder folder;
  const fs::path state = folder.path / "state";
  sim::TestUpdateServer server;
  server.start();
  sim::installDemoCatalog(server);
  const std::string args = "--demo --model 4820LX --pace 0 --all-countries --server " + server.baseUrl();
  // This first run succeeds with the original catalogue and leaves its record in the shared state
  // folder, which the next runs compare against.
  ASSERT_EQ(run(folder, args, state).status, 0);

  // The same RD version, other bytes.
  for (auto& [path, body] : sim::demoCatalogRoutes(server.baseUrl())) {
    if (path.find("4820LXE_RD_") == std::string::npos) continue;
    body.back() ^= 0xFF;
    sim::Route changed;
    changed.body = body;
    server.setRoute(path, changed);
  }
  // Same state, changed bytes: exit 1, a warning on stdout, the override option named on stderr,
  // and the image hash recorded in the history.
  const Result refused = run(folder, args, state);
  EXPECT_EQ(refused.status, 1);
  EXPECT_HOLDS(refused.out, "WARNING: the radar firmware");
  EXPECT_HOLDS(refused.err, "--accept-changed-image");
  EXPECT_EQ(refused.out.find("Update complete"), std::string::npos);
  EXPECT_HOLDS(slurp(state / "zpx-updater" / "history.jsonl"), "\"sha256_before\":");

  // Passing the option accepts the changed image; the run after it needs no option.
  const Result accepted = run(folder, args + " --accept-changed-image", state);
  EXPECT_EQ(accepted.status, 0) << accepted.out << accepted.err;
  EXPECT_HOLDS(accepted.out, "Update complete");
  // Remembered now: the next run goes through.
  EXPECT_EQ(run(folder, args, state).status, 0);
}

}  // namespace
}  // namespace zpx
