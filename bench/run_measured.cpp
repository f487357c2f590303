// Runs one command and reports what it cost: wall time, processor time and
// peak resident memory, from the kernel's own accounting of the child.
//
//   run-measured DIR STDIN STDOUT -- PROGRAM [ARGUMENTS...]
//
// The command runs in DIR with standard input from the file STDIN and
// standard output to STDOUT (created or emptied). On standard output it then
// prints one line: "wall_ns user_us system_us maxrss_kb exit_status".
//
// The kernel counts the memory of the process before it started PROGRAM too,
// so this launcher stays small: C library calls only.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long microseconds(const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    std::fputs("usage: run-measured DIR STDIN STDOUT -- PROGRAM [ARGUMENTS...]\n", stderr);
    return 125;
  }
  int in = open(argv[2], O_RDONLY | O_CLOEXEC);
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    std::perror("run-measured: redirection");
    return 125;
  }
  long long start = now_ns();
  pid_t child = fork();
  if (child < 0) {
    std::perror("run-measured: fork");
    return 125;
  }
  if (child == 0) {
    if (chdir(argv[1]) != 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(126);
    execv(argv[5], argv + 5);
    _exit(127);
  }
  int status = 0;
  rusage usage;
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("run-measured: wait4");
      return 125;
    }
  }
  long long wall = now_ns() - start;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%lld %lld %lld %ld %d\n", wall, microseconds(usage.ru_utime), microseconds(usage.ru_stime),
              usage.ru_maxrss, code);
  return 0;
}
