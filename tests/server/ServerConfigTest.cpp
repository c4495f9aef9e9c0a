// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>

#include "server/ServerAccess.h"

namespace zpx {
namespace {

// The first call has neither variable in effect, so the defaults are checked only by shape and by
// the fixed timeouts of 30 and 5 seconds. The second call shows both variables copied verbatim.
// Both variables are unset at the end so that later tests see the defaults.
TEST(ServerConfig, EnvironmentOverridesTheDefaults) {
  ::unsetenv("ZPX_SERVER_URL");
  ::setenv("ZPX_PROBE_URL", "", 1);  // empty counts as unset
  const ServerConfig defaults = ServerConfig::fromEnvironment();
  EXPECT_EQ(defaults.baseAddress.rfind("http://", 0), 0u);
  EXPECT_NE(defaults.baseAddress.back(), '/');  // paths are appended as they stand
  EXPECT_EQ(defaults.probeAddress.rfind("http", 0), 0u);
  EXPECT_EQ(defaults.serverTimeoutSeconds, 30.0);
  EXPECT_EQ(defaults.probeTimeoutSeconds, 5.0);

  ::setenv("ZPX_SERVER_URL", "http://127.0.0.1:8080", 1);
  ::setenv("ZPX_PROBE_URL", "http://127.0.0.1:8080/probe", 1);
  const ServerConfig local = ServerConfig::fromEnvironment();
  EXPECT_EQ(local.baseAddress, "http://127.0.0.1:8080");
  EXPECT_EQ(local.probeAddress, "http://127.0.0.1:8080/probe");
  ::unsetenv("ZPX_SERVER_URL");
  ::unsetenv("ZPX_PROBE_URL");
}

// pathPiece percent-encodes, one byte at a time with uppercase hex, every byte other than letters,
// digits and "-._~". A slash, '?', '#' or '%' therefore cannot change the URL's structure, and
// each byte of a multi-byte UTF-8 letter gets its own escape: "/" becomes %2F and "%" becomes %25.
TEST(ServerConfig, PathPiecesKeepUnreservedCharactersAndEscapeTheRest) {
  const struct {
    std::string text, piece;
  } cases[] = {
      {"4820LXE", "4820LXE"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"", ""},
      {"../../x?y=#@ z", "..%2F..%2Fx%3Fy%3D%23%40%20z"},
      {"a%2Fb", "a%252Fb"},  // an escape in the text is text, not an escape
      {"a/b\r\n", "a%2Fb%0D%0A"},
      {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
      {"Россия", "%D0%A0%D0%BE%D1%81%D1%81%D0%B8%D1%8F"},
  };
  for (const auto& c : cases) EXPECT_EQ(pathPiece(c.text), c.piece) << c.text;
}

// Each address is checked by both serverAddressProblem, which gives a message, and
// serverAddressFault, which gives a structured fault; a usable address must give nullopt from
// both. "HTTP" is accepted in any case, user info and bracketed IPv6 hosts are allowed, and other
// schemes are reported with their spelling kept, such as "Gopher".
TEST(ServerConfig, UnusableAddressesAreNamed) {
  using Kind = AddressFault::Kind;
  const struct {
    const char* address;
    const char* problem;  // nullptr: usable
    // These defaults fit the "no host" rows, which give only an address and a problem. An empty
    // host before a path, a port or after user info, or inside empty brackets, is NoHost.
    Kind kind = Kind::NoHost;
    const char* scheme = "";
  } cases[] = {
      {"http://127.0.0.1:8080", nullptr},
      {"https://update.zpx-detector.ru", nullptr},
      {"HTTP://update.test/base", nullptr},
      {"http://user@update.test", nullptr},
      {"http://[::1]:8080", nullptr},
      {"ftp://update.test", "neither http nor https", Kind::OtherScheme, "ftp"},
      {"file:///etc/passwd", "neither http nor https", Kind::OtherScheme, "file"},
      {"Gopher://probe.test", "scheme \"Gopher\"", Kind::OtherScheme, "Gopher"},
      {"update.test:8080", "does not start with http", Kind::NoScheme},
      {"http://", "no host"},
      {"http:///path", "no host"},
      {"http://:8080", "no host"},
      {"http://user@", "no host"},
      {"http://[]:80", "no host"},
      {"http://update test", "blank", Kind::Blank},
      {" http://update.test", "blank", Kind::Blank},
      {"http://update.test\t", "control character", Kind::Blank},
  };
  for (const auto& c : cases) {
    const auto problem = serverAddressProblem(c.address);
    const auto fault = serverAddressFault(c.address);
    if (!c.problem) {
      EXPECT_EQ(problem, std::nullopt) << c.address;
      EXPECT_EQ(fault, std::nullopt) << c.address;
    } else {
      ASSERT_TRUE(problem) << c.address;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << c.address << ": " << *problem;
      EXPECT_EQ(fault, (AddressFault{c.kind, c.scheme})) << c.address;
    }
  }
}

}  // namespace
}  // namespace zpx
