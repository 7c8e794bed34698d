// quillon-scores as a child process on a free loopback port, for the tests
// and the load benchmark that talk to the real program.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace scores::test {

class ServerProcess {
 public:
  enum class RequestLog { kShown, kDropped };

  // Starts `binary` with --listen 127.0.0.1:0, --db `database` and `extra`
  // arguments, and reads the port from the line it prints once listening.
  // Its request log (stderr) is ours, or dropped where it would bury a
  // benchmark's figures.
  ServerProcess(const std::string& binary, const std::string& database, std::vector<std::string> extra = {},
                RequestLog log = RequestLog::kShown) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--db", database};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (log == RequestLog::kDropped)
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = fdopen(out[0], "r");
    char line[512];
    if (pid_ > 0 && output_ && std::fgets(line, sizeof line, output_))
      std::sscanf(line, "quillon-scores: listening on http://127.0.0.1:%d/", &port_);
  }
  ~ServerProcess() {
    if (pid_ > 0) Stop(SIGKILL);
    if (output_) std::fclose(output_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // 0 until the server is listening.
  int port() const { return port_; }

  // Sends the signal and waits; the exit status as waitpid gives it.
  int Stop(int signal = SIGTERM) {
    int status = -1;
    if (pid_ <= 0) return status;
    kill(pid_, signal);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  int port_ = 0;
};

}  // namespace scores::test
