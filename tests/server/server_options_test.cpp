// The server's command line and its default database path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "server/server_options.h"
#include "tests/support/scoped_env.h"

namespace scores {
namespace {

// Checks three kinds of start-up input: an address split into host and port, an argument list
// turned into ServerOptions or one exact error message, and a database path derived from the
// environment. The first two walk tables of cases and label a failure with the case's text or
// message. The third changes the process environment between checks, so its steps depend on their
// order.
TEST(ServerOptions, ListenAddresses) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", true, "127.0.0.1", 8080}, {"0.0.0.0:0", true, "0.0.0.0", 0},
      {"[::1]:9000", true, "::1", 9000},          {"localhost:80", true, "localhost", 80},
      {"::1:9000", false, "", 0},                  {"127.0.0.1", false, "", 0},
      {"127.0.0.1:", false, "", 0},                {":8080", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},           {"127.0.0.1:-1", false, "", 0},
      {"127.0.0.1:80x", false, "", 0},             {"[]:80", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host;
    int port = -1;
    EXPECT_EQ(ParseListenAddress(c.text, host, port), c.ok) << c.text;
    // For a refused address only the return value is checked; host and port may hold anything.
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

TEST(ServerOptions, CommandLine) {
  auto parse = [](std::vector<const char*> args, ServerOptions& o, std::string& error) {
    // Stands in for argv[0]. The vector is taken by value, so the const table below stays
    // unchanged.
    args.insert(args.begin(), "quillon-scores");
    bool help = false;
    const bool ok = ParseServerOptions(static_cast<int>(args.size()), args.data(), o, help, error);
    return ok && !help;
  };
  ServerOptions o;
  std::string error;
  // Mixes both spellings, "--listen value" and "--db=value". The brackets of "[::1]:0" must not
  // reach the host.
  ASSERT_TRUE(parse({"--listen", "[::1]:0", "--db=/tmp/x.db", "--rate-limit", "0", "--threads", "8",
                     "--trusted-proxy", "127.0.0.1"},
                    o, error))
      << error;
  EXPECT_EQ(o.host, "::1");
  EXPECT_EQ(o.port, 0);
  EXPECT_EQ(o.databasePath, "/tmp/x.db");
  EXPECT_EQ(o.submissionsPerMinute, 0);
  EXPECT_EQ(o.threads, 8);
  EXPECT_EQ(o.trustedProxy, "127.0.0.1");

  const std::pair<std::vector<const char*>, const char*> bad[] = {
      {{"--port", "80"}, "unknown option --port"},
      {{"--listen"}, "--listen needs a value"},
      {{"--listen", "nowhere"}, "bad value for --listen: nowhere"},
      {{"--rate-limit", "-1"}, "bad value for --rate-limit: -1"},
      {{"--threads=0"}, "bad value for --threads: 0"},
      {{"--db="}, "bad value for --db: "},
  };
  // The same error string serves every case, so each message must replace the last one, not add to
  // it.
  for (const auto& [args, message] : bad) {
    ServerOptions ignored;
    EXPECT_FALSE(parse(args, ignored, error)) << message;
    EXPECT_EQ(error, message);
  }
}

TEST(ServerOptions, DefaultDatabaseInTheDataDirectory) {
  // Guarantees that HOME is set, because building a std::string from a null getenv result is
  // undefined.
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/home/u", 1);
  const std::string home = std::getenv("HOME");
  testsupport::ScopedEnv data("XDG_DATA_HOME", "/srv/data");
  EXPECT_EQ(DefaultDatabasePath(), "/srv/data/quillon/scores.db");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(DefaultDatabasePath(), home + "/.local/share/quillon/scores.db");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultDatabasePath(), home + "/.local/share/quillon/scores.db");
}

}  // namespace
}  // namespace scores
