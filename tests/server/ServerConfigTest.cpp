#include <gtest/gtest.h>

#include <cstdlib>

#include "server/ServerAccess.h"

namespace zpx {
namespace {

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

}  // namespace
}  // namespace zpx
