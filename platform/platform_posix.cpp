// The platform layer on POSIX systems. Names come from the program in code
// page 932; the system names files in UTF-8 today, so a name with a UTF-8
// spelling is looked up in it first and by its bytes as typed after that.
#include <cerrno>
#include <cfenv>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <strings.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "encoding/console_text.h"
#include "encoding/cp932_names.h"
#include "platform/platform.h"
#include "platform/platform_errno.h"
#include "platform/posix_system.h"
#include "encoding/utf8_text.h"

namespace sd::sys {

namespace {

int fd(Handle handle) { return static_cast<int>(handle); }

bool is_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The UTF-8 spelling of a code page 932 name; empty when the name is ASCII
// (one spelling only) or no valid code page 932 (used as typed).
std::string utf8_spelling(const std::string& name) {
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  std::string spelled;
  // The table that every build shares, so that a name means the same file everywhere.
  if (ascii || !utf8_from_cp932(name, spelled)) return {};
  return spelled;
}

// The name the system is given for a file that an open creates (or for
// comparing a name with an open file): the spelling of the last file found.
std::string spelling_for_creating(const std::string& name, bool found_as_typed) {
  if (found_as_typed) return name;
  std::string spelled = utf8_spelling(name);
  return spelled.empty() ? name : spelled;
}

bool open_spelled(const std::string& system_name, Access access, bool create, Handle& out, Error& error) {
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (access) {
    case Access::read_write: flags |= O_RDWR; break;
    case Access::read: flags |= O_RDONLY; break;
    case Access::write: flags |= O_WRONLY; break;
  }
  if (create) flags |= O_CREAT;
  int result;
  do {
    // A new file's permissions come from the user's umask, as with any other program.
    result = ::open(system_name.c_str(), flags, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    error.code = errno;
    return false;
  }
  // A named pipe held for reading and writing would count the program among
  // its writers, so its input would never end. One that is read keeps its
  // reading end alone, opened while the first handle still counts as a
  // writer: the open cannot block, and nothing written so far is lost.
  struct stat st;
  if (access == Access::read_write && !create && ::fstat(result, &st) == 0 && S_ISFIFO(st.st_mode)) {
    int reading;
    do {
      reading = ::open(system_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (reading < 0 && errno == EINTR);
    if (reading >= 0) {
      ::close(result);
      result = reading;
    }
  }
  out = result;
  return true;
}

}  // namespace

ErrorKind kind_of(Error error) { return errno_kind(error.code); }

std::string describe(Error error) { return errno_description(error.code); }

Error name_too_long() { return Error{ENAMETOOLONG}; }

void PosixSystem::prepare_process() {
  // A standard stream that is not open keeps its number: a file opened later
  // would take it, and a failure report meant for standard error would be
  // written into the data file. /dev/null holds the place, opened the wrong
  // way round, so that the stream still refuses every transfer.
  for (int stream = 0; stream <= 2; ++stream) {
    if (::fcntl(stream, F_GETFD) < 0 && errno == EBADF) ::open("/dev/null", stream == 0 ? O_WRONLY : O_RDONLY);
  }
  std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a refused write, reported by the program
  std::signal(SIGXFSZ, SIG_IGN);  // so is a write past the file size limit (EFBIG)
  std::fesetround(FE_TONEAREST);
  std::fenv_t saved;
  std::feholdexcept(&saved);  // clears the flags and masks every exception
}

Handle PosixSystem::standard_input() { return STDIN_FILENO; }
Handle PosixSystem::standard_output() { return STDOUT_FILENO; }
Handle PosixSystem::standard_error() { return STDERR_FILENO; }

bool PosixSystem::open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) {
  // No file name holds a NUL byte; the system would read the name only up to it.
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (create) return open_spelled(spelling_for_creating(name, found_as_typed_), access, create, out, error);
  std::string spelled = utf8_spelling(name);
  if (spelled.empty()) return open_spelled(name, access, create, out, error);
  // Only a name that no file of the UTF-8 spelling answers is tried as typed.
  if (open_spelled(spelled, access, create, out, error)) {
    found_as_typed_ = false;
    return true;
  }
  if (error.code != ENOENT) return false;
  if (!open_spelled(name, access, create, out, error)) return false;
  found_as_typed_ = true;
  return true;
}

std::vector<SystemName> command_line_names(int argc, char** argv) {
  std::vector<SystemName> names;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) names.push_back({argv[i]});
  return names;
}

std::string shown_name(const SystemName& name) {
  if (is_ascii(name.spelled)) return name.spelled;
  // A name that is no UTF-8 was never spelled for showing: its bytes as they are.
  if (valid_utf8(name.spelled) != name.spelled) return name.spelled;
  // The table that every build shares, so that a name shows the same everywhere.
  return cp932_from_utf8(name.spelled);
}

std::string unicode_name(const SystemName& name) { return valid_utf8(name.spelled); }

bool PosixSystem::open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) {
  if (name.spelled.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  return open_spelled(name.spelled, access, create, out, error);
}

bool PosixSystem::names_same_system_file(const SystemName& name, Handle handle) {
  struct stat by_name, by_handle;
  if (name.spelled.find('\0') != std::string::npos) return false;
  return ::stat(name.spelled.c_str(), &by_name) == 0 && ::fstat(fd(handle), &by_handle) == 0 &&
         by_name.st_dev == by_handle.st_dev && by_name.st_ino == by_handle.st_ino;
}

bool PosixSystem::is_regular_file(Handle handle) {
  struct stat st;
  return ::fstat(fd(handle), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixSystem::is_empty_file(Handle handle) {
  struct stat st;
  return ::fstat(fd(handle), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

bool PosixSystem::names_same_file(const std::string& name, Handle handle) {
  if (name.find('\0') != std::string::npos) return false;
  // The program asks before it creates a file: the name in the spelling it will create.
  std::string system_name = spelling_for_creating(name, found_as_typed_);
  struct stat by_name, by_handle;
  return ::stat(system_name.c_str(), &by_name) == 0 && ::fstat(fd(handle), &by_handle) == 0 &&
         by_name.st_dev == by_handle.st_dev && by_name.st_ino == by_handle.st_ino;
}

long PosixSystem::read_bytes(Handle handle, char* data, std::size_t size, Error& error) {
  for (;;) {
    ssize_t n = ::read(fd(handle), data, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      error.code = errno;
      return -1;
    }
  }
}

bool PosixSystem::write_all(Handle handle, const char* data, std::size_t size, Error& error) {
  while (size > 0) {
    ssize_t n = ::write(fd(handle), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error.code = errno;
      return false;
    }
    if (n == 0) {  // no progress and no error: treat as a full device
      error.code = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PosixSystem::cut_file(Handle handle, std::uint64_t size, Error& error) {
  int result;
  do {
    result = ::ftruncate(fd(handle), static_cast<off_t>(size));
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

long PosixSystem::read_at(Handle handle, std::uint64_t offset, char* data, std::size_t size, Error& error) {
  for (;;) {
    ssize_t n = ::pread(fd(handle), data, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      error.code = errno;
      return -1;
    }
  }
}

bool PosixSystem::file_size(Handle handle, std::uint64_t& size, Error& error) {
  struct stat st;
  if (::fstat(fd(handle), &st) != 0) {
    error.code = errno;
    return false;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool PosixSystem::sync_file(Handle handle, Error& error) {
  int result;
  do {
    result = ::fsync(fd(handle));
  } while (result < 0 && errno == EINTR);
  // A file system that keeps nothing to flush (some network and FUSE ones)
  // says so with EINVAL or ENOTSUP: the bytes are where its writes put them.
  if (result < 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP) {
    error.code = errno;
    return false;
  }
  return true;
}

bool PosixSystem::close_file(Handle handle, Error& error) {
  // POSIX leaves the descriptor closed even when close reports EINTR: never retry.
  if (::close(fd(handle)) < 0 && errno != EINTR) {
    error.code = errno;
    return false;
  }
  return true;
}

void PosixSystem::end_process(int status) { std::_Exit(status); }

bool PosixSystem::create_new_file(const std::string& name, Handle& out, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  int result;
  do {
    result = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                    S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    error.code = errno;
    return false;
  }
  out = result;
  return true;
}

bool is_name_taken(Error error) { return error.code == EEXIST; }

bool PosixSystem::rename_file(const std::string& from, const std::string& to, Error& error) {
  if (from.find('\0') != std::string::npos || to.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

bool PosixSystem::remove_file(const std::string& name, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (::unlink(name.c_str()) < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

void PosixSystem::remove_name_now(const char* name) {
  if (::unlink(name) != 0) ::rmdir(name);
}

bool PosixSystem::create_private_folder(const std::string& name, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (::mkdir(name.c_str(), S_IRWXU) != 0) {
    error.code = errno;
    return false;
  }
  return true;
}

bool PosixSystem::remove_folder(const std::string& name, Error& error) {
  if (name.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (::rmdir(name.c_str()) != 0) {
    error.code = errno;
    return false;
  }
  return true;
}

// The C runtime's standard error is given another stream meanwhile; the
// program itself writes to the descriptor, which stays as it was.
void PosixSystem::hold_library_messages(bool held) {
  if (held && held_messages_ == nullptr) {
    std::FILE* nowhere = std::fopen("/dev/null", "we");
    if (nowhere == nullptr) return;
    held_messages_ = stderr;
    stderr = nowhere;
  } else if (!held && held_messages_ != nullptr) {
    std::fclose(stderr);
    stderr = held_messages_;
    held_messages_ = nullptr;
  }
}

bool PosixSystem::file_identity(const std::string& name, FileIdentity& out) {
  struct stat st;
  if (name.find('\0') != std::string::npos || ::stat(name.c_str(), &st) != 0) return false;
  out = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

NameFacts PosixSystem::name_facts(const std::string& name) {
  NameFacts facts;
  facts.place = facts.target = name;
  if (name.find('\0') != std::string::npos) return facts;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    facts.identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    facts.kind = S_ISREG(st.st_mode)    ? FileKind::regular
                 : S_ISDIR(st.st_mode)  ? FileKind::directory
                 : S_ISFIFO(st.st_mode) ? FileKind::fifo
                                        : FileKind::other;
    if (char* real = ::realpath(name.c_str(), nullptr)) {
      facts.place = real;
      std::free(real);
      if (facts.kind == FileKind::regular) facts.target = facts.place;
    }
    return facts;
  }
  // Not there yet: its folder's real path and its own name.
  const std::size_t start = own_name_start(SystemName{name});
  const std::string folder = start == 0 ? std::string(".") : name.substr(0, start);
  if (char* real = ::realpath(folder.c_str(), nullptr)) {
    facts.place = std::string(real) + "/" + name.substr(start);
    std::free(real);
  }
  return facts;
}

bool PosixSystem::take_over_permissions(const std::string& target, Handle replacement, Error& error) {
  struct stat st;
  if (target.find('\0') != std::string::npos || ::stat(target.c_str(), &st) != 0) return true;
  // Opened as the dialogue opens a file it writes, without waiting and without
  // emptying it: a file that may not be written is not replaced either.
  const int existing = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (existing < 0) {
    error.code = errno;
    return false;
  }
  ::close(existing);
  if (::fchmod(fd(replacement), st.st_mode & 07777) < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

bool PosixSystem::sync_folder(const std::string& name, Error& error) {
  const std::size_t start = own_name_start(SystemName{name});
  const std::string folder = start == 0 ? std::string(".") : name.substr(0, start);
  if (folder.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  int folder_fd;
  do {
    folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (folder_fd < 0 && errno == EINTR);
  // A folder that may be written but not read cannot be opened to be synced:
  // its files are in place, and the system keeps them as it keeps any name.
  if (folder_fd < 0) {
    if (errno == EACCES) return true;
    error.code = errno;
    return false;
  }
  int result;
  do {
    result = ::fsync(folder_fd);
  } while (result < 0 && errno == EINTR);
  const int sync_errno = errno;
  ::close(folder_fd);
  // A file system that cannot sync a folder says so with one of these.
  if (result < 0 && sync_errno != EINVAL && sync_errno != EBADF && sync_errno != ENOTSUP && sync_errno != EOPNOTSUPP) {
    error.code = sync_errno;
    return false;
  }
  return true;
}

bool PosixSystem::free_to_replace(const std::string&, Error&) { return true; }

bool PosixSystem::keep_as(const std::string& name, const std::string& copy, Error& error) {
  if (name.find('\0') != std::string::npos || copy.find('\0') != std::string::npos) {
    error.code = ENOENT;
    return false;
  }
  if (::link(name.c_str(), copy.c_str()) < 0) {
    error.code = errno;
    return false;
  }
  return true;
}

unsigned long PosixSystem::process_number() { return static_cast<unsigned long>(::getpid()); }

bool PosixSystem::console_wants_utf8() {
  // The user's character set, asked for and then put back: nothing else in
  // the program depends on the locale.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = ::nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0);
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

bool PosixSystem::write_console_text(Handle handle, std::string_view cp932, Error& error) {
  // Asked once: loading the locale costs more than a line of output.
  static const bool utf8 = console_wants_utf8();
  if (!utf8 || is_ascii(cp932)) return write_all(handle, cp932.data(), cp932.size(), error);
  // The table that every output shares, so the console shows what the files hold.
  const std::string shown = unicode_from_cp932(cp932);
  return write_all(handle, shown.data(), shown.size(), error);
}

std::string name_in_folder(const std::string& folder, std::string_view own) {
  return folder + "/" + std::string(own);
}

std::size_t own_name_start(const SystemName& name) {
  const std::size_t slash = name.spelled.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

namespace {

// What a signal handler reaches: nothing else is at hand there.
void (*interruption_cleanup)(System&) = nullptr;
System* interrupted_system = nullptr;

void interrupted(int signal_number) {
  if (interruption_cleanup != nullptr) interruption_cleanup(*interrupted_system);
  // Ended by the same signal, as the shell that started the run expects.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void PosixSystem::on_interruption(void (*cleanup)(System& system)) {
  interrupted_system = this;
  interruption_cleanup = cleanup;
  struct sigaction action {};
  action.sa_handler = interrupted;
  sigfillset(&action.sa_mask);  // one cleanup at a time
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    // A signal that the starting shell told the run to ignore stays ignored
    // (a run started with nohup, or in the background of a shell without job control).
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void PosixSystem::keep_window_open() {}

}  // namespace sd::sys
