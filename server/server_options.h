// The command line of quillon-scores.
#pragma once

#include <string>
#include <string_view>

namespace scores {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;             // 0: any free port
  std::string databasePath;    // empty: DefaultDatabasePath()
  int submissionsPerMinute = 6;  // per address; 0: no limit
  int threads = 64;            // requests answered at once
  std::string trustedProxy;    // peer whose X-Forwarded-For names the client (normal form)
  int maxConnections = 16000;  // open at once, in all
  int maxConnectionsPerAddress = 64;  // open at once from one address (IPv6: one /64)
  std::string backupPath;      // --backup: copy the database there and exit
};

constexpr std::string_view kUsage =
    "usage: quillon-scores [--listen ADDRESS:PORT] [--db FILE] [--rate-limit N]\n"
    "                      [--threads N] [--trusted-proxy ADDRESS]\n"
    "                      [--max-connections N] [--max-connections-per-address N]\n"
    "       quillon-scores [--db FILE] --backup COPY\n"
    "  --listen ADDRESS:PORT  where to listen (default 127.0.0.1:8080; [::]:8080 for IPv6;\n"
    "                         port 0 takes any free port)\n"
    "  --db FILE              the SQLite database (default $XDG_DATA_HOME/quillon/scores.db,\n"
    "                         that is ~/.local/share/quillon/scores.db), or a PostgreSQL\n"
    "                         database that several servers share: --db postgresql://...\n"
    "  --rate-limit N         submissions per minute from one address (default 6; 0: no limit)\n"
    "  --threads N            requests answered at once (default 64)\n"
    "  --trusted-proxy ADDR   a reverse proxy in front: for requests from ADDR the client is\n"
    "                         the last address of X-Forwarded-For\n"
    "  --max-connections N    connections open at once (default 16000; at most what the\n"
    "                         descriptor limit allows)\n"
    "  --max-connections-per-address N\n"
    "                         connections open at once from one address, an IPv6 one by its\n"
    "                         /64 (default 64; the trusted proxy has no such limit)\n"
    "  --backup COPY          write a consistent copy of the SQLite database to COPY and exit;\n"
    "                         safe while servers run on it\n";

// "ADDRESS:PORT", with IPv6 addresses in brackets.
bool ParseListenAddress(std::string_view text, std::string& host, int& port);

// Fills `options` from the arguments; false with a message in `error`.
// `help` is set for --help.
bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& options, bool& help, std::string& error);

// $XDG_DATA_HOME/quillon/scores.db, or ~/.local/share/quillon/scores.db.
std::string DefaultDatabasePath();

}  // namespace scores
