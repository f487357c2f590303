/*
 * Implements the platform calls against an in-memory world: a map from names to shared File
 * objects, the standard streams as strings, and fault settings that a fuzz target sets through
 * world(). Each open appends an OpenFile to a vector, and the handle is that slot's index plus
 * kFirstFile. A close only drops the slot's file, so no handle number is given out again until
 * reset(). Reads and writes go through lookup() and advance the handle's own position. Renames and
 * removals change the map alone, so open handles keep their File. exit_process throws memory::Exit
 * so that a run can be caught instead of ending the process.
 */
#include "fuzz/platform_memory.h"

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_errno.h"
#include "encoding/utf8_text.h"

namespace sd::memory {

namespace {

// The state of one open handle: the shared file, a position of its own, and the access it was
// opened with, which every read and write checks.
struct OpenFile {
  std::shared_ptr<memory::File> file;
  std::size_t position = 0;
  sys::Access access = sys::Access::read;
};

// Handles 0, 1 and 2 are the standard streams, so file handles start after them.
constexpr sys::Handle kFirstFile = 3;

World the_world;
std::vector<OpenFile> open_files;  // handle kFirstFile + i; a closed one has no file

// Maps a handle back to its slot; for example, handle 5 is index 2. Handles below kFirstFile, past
// the vector or already closed give nullptr.
OpenFile* lookup(sys::Handle handle) {
  if (handle < kFirstFile) return nullptr;
  const auto index = static_cast<std::size_t>(handle - kFirstFile);
  if (index >= open_files.size() || !open_files[index].file) return nullptr;
  return &open_files[index];
}

// Caps one read at read_chunk bytes when it is set, to imitate short reads: with read_chunk 4, a
// request for 10 gives 4.
std::size_t chunk(std::size_t size) {
  return the_world.read_chunk == 0 ? size : std::min(size, the_world.read_chunk);
}

}  // namespace

World& world() { return the_world; }

// After this, a handle from before refers to whatever file is opened later in its slot; the first
// new open gives 3 again.
void reset() {
  the_world = World{};
  open_files.clear();
}

}  // namespace sd::memory

namespace sd::sys {

using memory::the_world;

ErrorKind kind_of(Error error) { return errno_kind(error.code); }

std::string describe(Error error) { return errno_description(error.code); }

Error name_too_long() { return Error{ENAMETOOLONG}; }

// Sets round-to-nearest; feholdexcept then clears the exception flags and sets non-stop mode, and
// the saved environment is never put back.
void prepare_process() {
  std::fesetround(FE_TONEAREST);
  std::fenv_t saved;
  std::feholdexcept(&saved);
}

Handle standard_input() { return 0; }
Handle standard_output() { return 1; }
Handle standard_error() { return 2; }

// An empty name, or one holding a NUL, is ENOENT. A missing name is created only with create,
// taking created_size_limit. The directory and permission checks then apply to new and existing
// files alike.
bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) {
  if (name.find('\0') != std::string::npos || name.empty()) {
    error.code = ENOENT;
    return false;
  }
  auto found = the_world.files.find(name);
  std::shared_ptr<memory::File> file;
  if (found == the_world.files.end()) {
    if (!create) {
      error.code = ENOENT;
      return false;
    }
    file = std::make_shared<memory::File>();
    file->size_limit = the_world.created_size_limit;
    the_world.files[name] = file;
  } else {
    file = found->second;
  }
  // Any access other than write reads and any other than read writes, so a third mode does both.
  const bool reads = access != Access::write;
  const bool writes = access != Access::read;
  if (file->directory && writes) {
    error.code = EISDIR;
    return false;
  }
  if ((reads && !file->readable) || (writes && !file->writable)) {
    error.code = EACCES;
    return false;
  }
  // Every open takes a new slot starting at position 0, even for a file that is already open.
  memory::open_files.push_back({file, 0, access});
  out = memory::kFirstFile + static_cast<Handle>(memory::open_files.size() - 1);
  return true;
}

// Names from the command line are held as they are given and shown so.
std::vector<SystemName> command_line_names(int argc, char** argv) {
  std::vector<SystemName> names;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) names.push_back({argv[i]});
  return names;
}

std::string shown_name(const SystemName& name) { return name.spelled; }

std::string unicode_name(const SystemName& name) { return valid_utf8(name.spelled); }

bool open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) {
  return open_file(name.spelled, access, create, out, error);
}

bool names_same_system_file(const SystemName& name, Handle handle) { return names_same_file(name.spelled, handle); }

// Standard input and error are never regular, because lookup rejects handles below kFirstFile.
bool is_regular_file(Handle handle) {
  if (handle == standard_output()) return the_world.output_is_regular_file;
  const memory::OpenFile* f = memory::lookup(handle);
  return f != nullptr && !f->file->directory;
}

bool is_empty_file(Handle handle) {
  const memory::OpenFile* f = memory::lookup(handle);
  return f != nullptr && !f->file->directory && f->file->bytes.empty();
}

bool names_same_file(const std::string& name, Handle handle) {
  const memory::OpenFile* f = memory::lookup(handle);
  auto found = the_world.files.find(name);
  return f != nullptr && found != the_world.files.end() && found->second == f->file;
}

// Standard input needs no open: it is read from input_taken on and gives 0 at its end. For a file
// of 20 bytes with reads_fail_after 5 and position 2, a request for 10 returns 3 bytes, and the
// next read fails with EIO.
long read_bytes(Handle handle, char* data, std::size_t size, Error& error) {
  if (handle == standard_input()) {
    const std::size_t n = memory::chunk(std::min(size, the_world.input.size() - the_world.input_taken));
    std::memcpy(data, the_world.input.data() + the_world.input_taken, n);
    the_world.input_taken += n;
    return static_cast<long>(n);
  }
  memory::OpenFile* f = memory::lookup(handle);
  if (f == nullptr || f->access == Access::write) {
    error.code = EBADF;
    return -1;
  }
  if (f->file->directory) {
    error.code = EISDIR;
    return -1;
  }
  if (f->position >= f->file->reads_fail_after) {
    error.code = EIO;
    return -1;
  }
  const std::string& bytes = f->file->bytes;
  // A position past the end, possible after cut_file shrinks the file, reads as end of file.
  std::size_t n = f->position >= bytes.size() ? 0 : memory::chunk(std::min(size, bytes.size() - f->position));
  // A refusal waits at its position: the read before it stops there.
  if (f->file->reads_fail_after > f->position) n = std::min(n, f->file->reads_fail_after - f->position);
  std::memcpy(data, bytes.data() + f->position, n);
  f->position += n;
  return static_cast<long>(n);
}

bool write_all(Handle handle, const char* data, std::size_t size, Error& error) {
  // Standard error takes everything and never refuses.
  if (handle == standard_error()) {
    the_world.error.append(data, size);
    return true;
  }
  if (handle == standard_output()) {
    // Room is 0 once output reaches output_limit; with a limit of 10 and 8 bytes held, writing 5
    // appends 2 and then fails.
    const std::size_t room = the_world.output_limit - std::min(the_world.output_limit, the_world.output.size());
    // As with a size limit on a real file: the part that fits goes, then the refusal.
    the_world.output.append(data, std::min(size, room));
    if (size > room) {
      error.code = the_world.output_refusal != 0 ? the_world.output_refusal : EFBIG;
      return false;
    }
    return true;
  }
  memory::OpenFile* f = memory::lookup(handle);
  if (f == nullptr || f->access == Access::read) {
    error.code = EBADF;
    return false;
  }
  std::string& bytes = f->file->bytes;
  const std::size_t limit = f->file->size_limit;
  // Only bytes below size_limit are written. Writing past the end grows the file, and any gap up
  // to the position is filled with NULs by resize.
  const std::size_t room = limit - std::min(limit, f->position);
  const std::size_t n = std::min(size, room);
  if (bytes.size() < f->position + n) bytes.resize(f->position + n);
  std::memcpy(bytes.data() + f->position, data, n);
  f->position += n;
  if (n < size) {
    error.code = EFBIG;
    return false;
  }
  return true;
}

// An unknown handle gives EINVAL and a read-only one gives EBADF. Resizing leaves the position of
// every handle where it was.
bool cut_file(Handle handle, std::uint64_t size, Error& error) {
  memory::OpenFile* f = memory::lookup(handle);
  if (f == nullptr || f->access == Access::read) {
    error.code = f == nullptr ? EINVAL : EBADF;
    return false;
  }
  if (size > f->file->size_limit) {
    error.code = EFBIG;
    return false;
  }
  f->file->bytes.resize(static_cast<std::size_t>(size));
  return true;
}

bool close_file(Handle handle, Error& error) {
  memory::OpenFile* f = memory::lookup(handle);
  if (f == nullptr) {
    error.code = EBADF;
    return false;
  }
  // The slot stays, so a second close of the same handle finds no file and gives EBADF.
  f->file.reset();
  return true;
}

[[noreturn]] void exit_process(int status) { throw memory::Exit{status}; }

bool create_new_file(const std::string& name, Handle& out, Error& error) {
  if (the_world.files.count(name) != 0) {
    error.code = EEXIST;
    return false;
  }
  return open_file(name, Access::write, true, out, error);
}

bool is_name_taken(Error error) { return error.code == EEXIST; }

// With rename_refusal set, every rename fails with it, even one from a missing name. A rename onto
// the same name succeeds and changes nothing. A file and a directory never replace each other;
// otherwise the target name is overwritten.
bool rename_file(const std::string& from, const std::string& to, Error& error) {
  auto source = the_world.files.find(from);
  if (the_world.rename_refusal != 0 || source == the_world.files.end()) {
    error.code = the_world.rename_refusal != 0 ? the_world.rename_refusal : ENOENT;
    return false;
  }
  if (from == to) return true;
  auto target = the_world.files.find(to);
  if (target != the_world.files.end() && target->second->directory != source->second->directory) {
    error.code = target->second->directory ? EISDIR : ENOTDIR;
    return false;
  }
  // Handles open on either file keep their file, as with a real rename.
  the_world.files[to] = source->second;
  the_world.files.erase(from);
  return true;
}

bool remove_file(const std::string& name, Error& error) {
  auto found = the_world.files.find(name);
  if (found == the_world.files.end() || found->second->directory) {
    error.code = found == the_world.files.end() ? ENOENT : EISDIR;
    return false;
  }
  the_world.files.erase(found);
  return true;
}

// Reports nothing, and a missing name is ignored.
void remove_name_now(const char* name) { the_world.files.erase(name); }

bool file_identity(const std::string& name, FileIdentity& out) {
  auto found = the_world.files.find(name);
  if (found == the_world.files.end()) return false;
  // The File's address is its identity, so two names that keep_as made for one File give the same
  // identity.
  out = FileIdentity{0, reinterpret_cast<std::uintptr_t>(found->second.get())};
  return true;
}

// A missing name leaves kind and identity as a fresh NameFacts has them.
NameFacts name_facts(const std::string& name) {
  NameFacts facts;
  facts.place = facts.target = name;
  const auto found = the_world.files.find(name);
  if (found != the_world.files.end()) {
    facts.kind = found->second->directory ? FileKind::directory : FileKind::regular;
    file_identity(name, facts.identity);
  }
  return facts;
}

// The handle is not used, and a target that does not exist passes.
bool take_over_permissions(const std::string& target, Handle, Error& error) {
  const auto found = the_world.files.find(target);
  if (found != the_world.files.end() && !found->second->writable) {
    error.code = EACCES;
    return false;
  }
  return true;
}

bool keep_as(const std::string& name, const std::string& copy, Error& error) {
  const auto found = the_world.files.find(name);
  if (found == the_world.files.end() || the_world.files.count(copy) != 0) {
    error.code = found == the_world.files.end() ? ENOENT : EEXIST;
    return false;
  }
  // The copy is a second name for the same File, not a copy of its bytes, so later writes through
  // either name show in both.
  the_world.files[copy] = found->second;
  return true;
}

unsigned long process_number() { return 1; }

bool console_wants_utf8() { return the_world.console_utf8; }

bool write_console_text(Handle handle, std::string_view cp932, Error& error) {
  // The bytes go out unconverted, through the same path as any other write.
  return write_all(handle, cp932.data(), cp932.size(), error);
}

// Where the last path part starts: "dir/a.txt" gives 4, and a name without a slash gives 0.
std::size_t own_name_start(const SystemName& name) {
  const std::size_t slash = name.spelled.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

void on_interruption(void (*)()) {}

void keep_window_open() {}

}  // namespace sd::sys
