/*
 * Keeps a whole file system and the standard streams in a MemoryWorld, so that runs can be driven
 * and checked without touching the disk. Names map to shared MemoryFile objects, and an open
 * handle holds its own reference to its file. Renames, removals and second names made by keep_as
 * therefore act on names, while open handles keep their bytes. Handles 0 to 2 are the standard
 * streams, served straight from world's buffers; file handles index open_files_, whose entries are
 * never reused. Faults come from fields the test sets in world and in each MemoryFile.
 */
#include "platform/memory_system.h"

#include <algorithm>
#include <cfenv>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace sd::sys {

namespace {

// Handles below this are the standard streams; the first file opened gets 3, the next 4, and so
// on.
constexpr Handle kFirstFile = 3;

}  // namespace

std::size_t MemorySystem::open_handles() const {
  return static_cast<std::size_t>(
      std::count_if(open_files_.begin(), open_files_.end(), [](const OpenFile& f) { return f.file != nullptr; }));
}

// Standard streams, handles past the table and closed entries all give nullptr, so callers answer
// them with an error instead of touching a missing file.
MemorySystem::OpenFile* MemorySystem::lookup(Handle handle) {
  if (handle < kFirstFile) return nullptr;
  const auto index = static_cast<std::size_t>(handle - kFirstFile);
  if (index >= open_files_.size() || !open_files_[index].file) return nullptr;
  return &open_files_[index];
}

std::size_t MemorySystem::chunk(std::size_t size) const {
  return world.read_chunk == 0 ? size : std::min(size, world.read_chunk);
}

// Sets round-to-nearest, then feholdexcept stores the environment in `saved`, clears the exception
// flags and turns on non-stop mode; the stored copy is not used after.
void MemorySystem::prepare_process() {
  std::fesetround(FE_TONEAREST);
  std::fenv_t saved;
  std::feholdexcept(&saved);
}

Handle MemorySystem::standard_input() { return 0; }
Handle MemorySystem::standard_output() { return 1; }
Handle MemorySystem::standard_error() { return 2; }

// Empty names and names holding a NUL are refused as not found.
bool MemorySystem::open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) {
  if (name.find('\0') != std::string::npos || name.empty()) {
    error.code = kErrorNotFound;
    return false;
  }
  auto found = world.files.find(name);
  std::shared_ptr<MemoryFile> file;
  if (found == world.files.end()) {
    if (!create) {
      error.code = kErrorNotFound;
      return false;
    }
    // A created file takes created_size_limit, so a test can cap the files a run makes without
    // knowing their names.
    file = std::make_shared<MemoryFile>();
    file->size_limit = world.created_size_limit;
    world.files[name] = file;
  } else {
    file = found->second;
  }
  // Reading is any access but write and writing any but read, so an access other than these two
  // does both.
  const bool reads = access != Access::write;
  const bool writes = access != Access::read;
  // A directory may be opened for reading only; its reads then fail as is-directory.
  if (file->directory && writes) {
    error.code = kErrorIsDirectory;
    return false;
  }
  if ((reads && !file->readable) || (writes && !file->writable)) {
    error.code = kErrorPermission;
    return false;
  }
  if (reads) ++file->opens_for_reading;
  // Opening never truncates: the handle starts at position 0 over the existing bytes, and only
  // cut_file shortens them. Example: the first open makes the table's size 1, index 0, so handle
  // 3.
  open_files_.push_back({file, 0, access});
  out = kFirstFile + static_cast<Handle>(open_files_.size() - 1);
  return true;
}

bool MemorySystem::open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) {
  return open_file(name.spelled, access, create, out, error);
}

bool MemorySystem::names_same_system_file(const SystemName& name, Handle handle) { return names_same_file(name.spelled, handle); }

bool MemorySystem::is_regular_file(Handle handle) {
  if (handle == standard_output()) return world.output_is_regular_file;
  const OpenFile* f = lookup(handle);
  return f != nullptr && !f->file->directory;
}

bool MemorySystem::is_empty_file(Handle handle) {
  const OpenFile* f = lookup(handle);
  return f != nullptr && !f->file->directory && f->file->bytes.empty();
}

// Compares the MemoryFile itself, so a name given by keep_as or rename still names the same file
// as an older handle.
bool MemorySystem::names_same_file(const std::string& name, Handle handle) {
  const OpenFile* f = lookup(handle);
  auto found = world.files.find(name);
  return f != nullptr && found != world.files.end() && found->second == f->file;
}

long MemorySystem::read_bytes(Handle handle, char* data, std::size_t size, Error& error) {
  if (handle == standard_input()) {
    const std::size_t n = chunk(std::min(size, world.input.size() - world.input_taken));
    std::memcpy(data, world.input.data() + world.input_taken, n);
    world.input_taken += n;
    return static_cast<long>(n);
  }
  OpenFile* f = lookup(handle);
  if (f == nullptr || f->access == Access::write) {
    error.code = kErrorBadHandle;
    return -1;
  }
  if (f->file->directory) {
    error.code = kErrorIsDirectory;
    return -1;
  }
  // Example: 10 bytes with reads_fail_after 6 and a read of 16 from 0 give 6 bytes; the next read,
  // at 6, is refused as an input/output error.
  if (f->position >= f->file->reads_fail_after) {
    error.code = kErrorIo;
    return -1;
  }
  const std::string& bytes = f->file->bytes;
  std::size_t n = f->position >= bytes.size() ? 0 : chunk(std::min(size, bytes.size() - f->position));
  // A refusal waits at its position: the read before it stops there.
  if (f->file->reads_fail_after > f->position) n = std::min(n, f->file->reads_fail_after - f->position);
  std::memcpy(data, bytes.data() + f->position, n);
  f->position += n;
  f->file->bytes_read += n;
  return static_cast<long>(n);
}

bool MemorySystem::write_all(Handle handle, const char* data, std::size_t size, Error& error) {
  if (handle == standard_error()) {
    world.error.append(data, size);
    return true;
  }
  // Example: output_limit 5 with 3 bytes already out and 4 written: room is 2, so 2 are kept, then
  // the write is refused with output_refusal, or as too large when that is 0.
  if (handle == standard_output()) {
    const std::size_t room = world.output_limit - std::min(world.output_limit, world.output.size());
    // As with a size limit on a real file: the part that fits goes, then the refusal.
    world.output.append(data, std::min(size, room));
    if (size > room) {
      error.code = world.output_refusal != 0 ? world.output_refusal : kErrorTooLarge;
      return false;
    }
    return true;
  }
  OpenFile* f = lookup(handle);
  if (f == nullptr || f->access == Access::read) {
    error.code = kErrorBadHandle;
    return false;
  }
  // Writes land at the handle's position and grow the string; a position past the end (after
  // cut_file) fills the gap with NUL bytes. Example: size_limit 8, position 6, 5 bytes: 2 are
  // written, the file reaches 8 bytes, and the write is refused as too large.
  std::string& bytes = f->file->bytes;
  const std::size_t limit = f->file->size_limit;
  const std::size_t room = limit - std::min(limit, f->position);
  const std::size_t n = std::min(size, room);
  if (bytes.size() < f->position + n) bytes.resize(f->position + n);
  std::memcpy(bytes.data() + f->position, data, n);
  f->position += n;
  if (n < size) {
    error.code = kErrorTooLarge;
    return false;
  }
  return true;
}

bool MemorySystem::sync_file(Handle handle, Error& error) {
  if (lookup(handle) == nullptr) {
    error.code = kErrorBadHandle;
    return false;
  }
  return true;
}

bool MemorySystem::cut_file(Handle handle, std::uint64_t size, Error& error) {
  OpenFile* f = lookup(handle);
  if (f == nullptr || f->access == Access::read) {
    error.code = f == nullptr ? kErrorInvalid : kErrorBadHandle;
    return false;
  }
  if (size > f->file->size_limit) {
    error.code = kErrorTooLarge;
    return false;
  }
  // The handle's position is left as it was, even past the new end.
  f->file->bytes.resize(static_cast<std::size_t>(size));
  return true;
}

long MemorySystem::read_at(Handle handle, std::uint64_t offset, char* data, std::size_t size, Error& error) {
  OpenFile* f = lookup(handle);
  if (f == nullptr || f->access == Access::write || f->file->directory) {
    error.code = f == nullptr || f->access == Access::write ? kErrorBadHandle : kErrorIsDirectory;
    return -1;
  }
  // The refusal is checked before the end of the file, so an offset past the end but at or past
  // reads_fail_after is refused rather than given 0.
  if (offset >= f->file->reads_fail_after) {
    error.code = kErrorIo;
    return -1;
  }
  const std::string& bytes = f->file->bytes;
  if (offset >= bytes.size()) return 0;
  const std::size_t at = static_cast<std::size_t>(offset);
  std::size_t n = chunk(std::min(size, bytes.size() - at));
  n = std::min(n, f->file->reads_fail_after - at);
  std::memcpy(data, bytes.data() + at, n);
  f->file->bytes_read += n;
  return static_cast<long>(n);
}

bool MemorySystem::file_size(Handle handle, std::uint64_t& size, Error& error) {
  OpenFile* f = lookup(handle);
  if (f == nullptr) {
    error.code = kErrorBadHandle;
    return false;
  }
  size = f->file->bytes.size();
  return true;
}

bool MemorySystem::close_file(Handle handle, Error& error) {
  OpenFile* f = lookup(handle);
  if (f == nullptr) {
    error.code = kErrorBadHandle;
    return false;
  }
  // The entry stays in the table without a file, so its handle number is never reused and a second
  // close is refused as a bad handle.
  f->file.reset();
  return true;
}

void MemorySystem::end_process(int status) { throw ProcessExit{status}; }

bool MemorySystem::create_new_file(const std::string& name, Handle& out, Error& error) {
  // Any existing name, file or folder, is taken.
  if (world.files.count(name) != 0) {
    error.code = kErrorNameTaken;
    return false;
  }
  return open_file(name, Access::write, true, out, error);
}

bool MemorySystem::rename_file(const std::string& from, const std::string& to, Error& error) {
  auto source = world.files.find(from);
  // rename_refusal is checked first, so it refuses every rename, even of a missing file.
  if (world.rename_refusal != 0 || source == world.files.end()) {
    error.code = world.rename_refusal != 0 ? world.rename_refusal : kErrorNotFound;
    return false;
  }
  if (from == to) return true;
  auto target = world.files.find(to);
  if (source->second->held || (target != world.files.end() && target->second->held)) {
    error.code = kErrorInUse;
    return false;
  }
  if (target != world.files.end() && target->second->directory != source->second->directory) {
    error.code = target->second->directory ? kErrorIsDirectory : kErrorNotDirectory;
    return false;
  }
  // Handles open on either file keep their file, as with a real rename.
  world.files[to] = source->second;
  world.files.erase(from);
  return true;
}

bool MemorySystem::remove_file(const std::string& name, Error& error) {
  auto found = world.files.find(name);
  if (found == world.files.end() || found->second->directory) {
    error.code = found == world.files.end() ? kErrorNotFound : kErrorIsDirectory;
    return false;
  }
  if (found->second->held) {
    error.code = kErrorInUse;
    return false;
  }
  world.files.erase(found);
  return true;
}

// Unlike remove_file, it can't fail: a missing or held name is left as it is, and a folder's name
// is removed too.
void MemorySystem::remove_name_now(const char* name) {
  const auto found = world.files.find(name);
  if (found != world.files.end() && !found->second->held) world.files.erase(found);
}

bool MemorySystem::create_private_folder(const std::string& name, Error& error) {
  if (world.files.count(name) != 0) {
    error.code = kErrorNameTaken;
    return false;
  }
  auto folder = std::make_shared<MemoryFile>();
  folder->directory = true;
  world.files.emplace(name, std::move(folder));
  return true;
}

bool MemorySystem::remove_folder(const std::string& name, Error& error) {
  auto found = world.files.find(name);
  if (found == world.files.end() || !found->second->directory) {
    error.code = found == world.files.end() ? kErrorNotFound : kErrorNotDirectory;
    return false;
  }
  world.files.erase(found);
  return true;
}

void MemorySystem::hold_library_messages(bool) {}

bool MemorySystem::file_identity(const std::string& name, FileIdentity& out) {
  auto found = world.files.find(name);
  if (found == world.files.end()) return false;
  // Two names share an identity just when they hold the same MemoryFile, as names made by keep_as
  // do.
  out = FileIdentity{0, reinterpret_cast<std::uintptr_t>(found->second.get())};
  return true;
}

NameFacts MemorySystem::name_facts(const std::string& name) {
  NameFacts facts;
  // There are no links here, so place and target are both the name itself; kind and identity are
  // filled in only for a name that exists.
  facts.place = facts.target = name;
  const auto found = world.files.find(name);
  if (found != world.files.end()) {
    facts.kind = found->second->directory ? FileKind::directory : FileKind::regular;
    file_identity(name, facts.identity);
  }
  return facts;
}

// The replacement handle is not looked at; only an existing target that is not writable is
// refused.
bool MemorySystem::take_over_permissions(const std::string& target, Handle, Error& error) {
  const auto found = world.files.find(target);
  if (found != world.files.end() && !found->second->writable) {
    error.code = kErrorPermission;
    return false;
  }
  return true;
}

bool MemorySystem::sync_folder(const std::string&, Error&) {
  ++world.folder_syncs;
  return true;
}

bool MemorySystem::free_to_replace(const std::string& name, Error& error) {
  const auto found = world.files.find(name);
  if (found == world.files.end() || !found->second->held) return true;
  error.code = kErrorInUse;
  return false;
}

bool MemorySystem::keep_as(const std::string& name, const std::string& copy, Error& error) {
  const auto found = world.files.find(name);
  if (found == world.files.end() || world.files.count(copy) != 0) {
    error.code = found == world.files.end() ? kErrorNotFound : kErrorNameTaken;
    return false;
  }
  // The copy is a second name for the same MemoryFile, not a copy of its bytes: writes through
  // either name show in both.
  world.files[copy] = found->second;
  return true;
}

unsigned long MemorySystem::process_number() { return 1; }

bool MemorySystem::console_wants_utf8() { return world.console_utf8; }

bool MemorySystem::write_console_text(Handle handle, std::string_view cp932, Error& error) {
  // The text goes through write_all unchanged, into the same buffers and limits as other writes.
  return write_all(handle, cp932.data(), cp932.size(), error);
}

// Nothing interrupts a run in memory but a FaultySystem around it.
void MemorySystem::on_interruption(void (*)(System&)) {}

void MemorySystem::keep_window_open() {}

}  // namespace sd::sys
