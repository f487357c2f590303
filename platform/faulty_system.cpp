/*
 * Wraps another System, passing each call on and counting it, so a test can make one chosen call
 * fail or stop the run there. Calls that ask the system go through count_call, which at the chosen
 * overall count runs the stored cleanup and throws ProcessInterrupted. Refusable calls then go
 * through refused, which counts per kind and answers the chosen one with the chosen error before
 * the inner system is reached. Calls such as the standard handles and remove_name_now pass on
 * uncounted.
 */
#include "platform/faulty_system.h"

namespace sd::sys {

// The "?" is reached only by a value outside the enumerators, such as one cast from an integer.
std::string_view call_kind_name(CallKind kind) {
  switch (kind) {
    case CallKind::open: return "open";
    case CallKind::read: return "read";
    case CallKind::write: return "write";
    case CallKind::sync: return "sync";
    case CallKind::cut: return "cut";
    case CallKind::close: return "close";
    case CallKind::rename: return "rename";
    case CallKind::link: return "link";
    case CallKind::remove: return "remove";
    case CallKind::folder_sync: return "folder-sync";
  }
  return "?";
}

// One refusal at a time: a later call replaces it, and nth 0 (kNever) refuses nothing. Example:
// fail_call(write, 2, e) lets the first write through, refuses the second with e, and lets later
// ones through, as the count only grows.
void FaultySystem::fail_call(CallKind kind, std::size_t nth, Error error) {
  failing_kind_ = kind;
  failing_call_ = nth;
  failing_error_ = error;
}

void FaultySystem::interrupt_at(std::size_t nth) { interrupting_call_ = nth; }

// The first call counts as 1. The count is reset before the cleanup runs, since the cleanup calls
// the system through this object and must not meet the interruption again.
void FaultySystem::count_call() {
  if (++all_calls_ != interrupting_call_) return;
  met_ = true;
  interrupting_call_ = kNever;  // the cleanup's own calls go through
  if (cleanup_ != nullptr) cleanup_(*this);
  throw ProcessInterrupted{};
}

// count_call comes first, so an interruption on the same call wins. The kind's count rises on
// every call before the || decides, so calls() stays right for every kind.
bool FaultySystem::refused(CallKind kind, Error& error) {
  count_call();
  if (++counts_[static_cast<std::size_t>(kind)] != failing_call_ || kind != failing_kind_) return false;
  met_ = true;
  error = failing_error_;
  return true;
}

void FaultySystem::prepare_process() { inner_.prepare_process(); }
Handle FaultySystem::standard_input() { return inner_.standard_input(); }
Handle FaultySystem::standard_output() { return inner_.standard_output(); }
Handle FaultySystem::standard_error() { return inner_.standard_error(); }

// The && leaves the inner call unmade when refused, so a refused open creates nothing and gives no
// handle; each refusable call below has this shape.
bool FaultySystem::open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) {
  return !refused(CallKind::open, error) && inner_.open_file(name, access, create, out, error);
}

bool FaultySystem::open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) {
  return !refused(CallKind::open, error) && inner_.open_system_name(name, access, create, out, error);
}

// Counted, so it can be where an interruption lands, but never refused, having no kind.
bool FaultySystem::names_same_system_file(const SystemName& name, Handle handle) {
  count_call();
  return inner_.names_same_system_file(name, handle);
}

bool FaultySystem::is_regular_file(Handle handle) {
  count_call();
  return inner_.is_regular_file(handle);
}

bool FaultySystem::is_empty_file(Handle handle) {
  count_call();
  return inner_.is_empty_file(handle);
}

bool FaultySystem::names_same_file(const std::string& name, Handle handle) {
  count_call();
  return inner_.names_same_file(name, handle);
}

long FaultySystem::read_bytes(Handle handle, char* data, std::size_t size, Error& error) {
  return refused(CallKind::read, error) ? -1 : inner_.read_bytes(handle, data, size, error);
}

long FaultySystem::read_at(Handle handle, std::uint64_t offset, char* data, std::size_t size, Error& error) {
  return refused(CallKind::read, error) ? -1 : inner_.read_at(handle, offset, data, size, error);
}

bool FaultySystem::file_size(Handle handle, std::uint64_t& size, Error& error) {
  count_call();
  return inner_.file_size(handle, size, error);
}

bool FaultySystem::write_all(Handle handle, const char* data, std::size_t size, Error& error) {
  return !refused(CallKind::write, error) && inner_.write_all(handle, data, size, error);
}

bool FaultySystem::sync_file(Handle handle, Error& error) {
  return !refused(CallKind::sync, error) && inner_.sync_file(handle, error);
}

bool FaultySystem::cut_file(Handle handle, std::uint64_t size, Error& error) {
  return !refused(CallKind::cut, error) && inner_.cut_file(handle, size, error);
}

// A refused close still lets go of the handle, as a real one does.
bool FaultySystem::close_file(Handle handle, Error& error) {
  // The inner close's own result goes to `ignored`, so the caller sees only the chosen refusal.
  if (!refused(CallKind::close, error)) return inner_.close_file(handle, error);
  Error ignored;
  inner_.close_file(handle, ignored);
  return false;
}

// Calls the inner system's exit_process, since its end_process is protected and can't be called
// through a reference to another object.
void FaultySystem::end_process(int status) { inner_.exit_process(status); }

// Kept for count_call and also handed to the inner system, so its own interruptions run the same
// cleanup.
void FaultySystem::on_interruption(void (*cleanup)(System& system)) {
  cleanup_ = cleanup;
  inner_.on_interruption(cleanup);
}

void FaultySystem::keep_window_open() { inner_.keep_window_open(); }

bool FaultySystem::create_new_file(const std::string& name, Handle& out, Error& error) {
  return !refused(CallKind::open, error) && inner_.create_new_file(name, out, error);
}

bool FaultySystem::rename_file(const std::string& from, const std::string& to, Error& error) {
  return !refused(CallKind::rename, error) && inner_.rename_file(from, to, error);
}

bool FaultySystem::remove_file(const std::string& name, Error& error) {
  return !refused(CallKind::remove, error) && inner_.remove_file(name, error);
}

// The interruption's own removal: never refused, never counted.
void FaultySystem::remove_name_now(const char* name) { inner_.remove_name_now(name); }

bool FaultySystem::create_private_folder(const std::string& name, Error& error) {
  return !refused(CallKind::open, error) && inner_.create_private_folder(name, error);
}

bool FaultySystem::remove_folder(const std::string& name, Error& error) {
  return !refused(CallKind::remove, error) && inner_.remove_folder(name, error);
}

void FaultySystem::hold_library_messages(bool held) { inner_.hold_library_messages(held); }

bool FaultySystem::sync_folder(const std::string& name, Error& error) {
  return !refused(CallKind::folder_sync, error) && inner_.sync_folder(name, error);
}

bool FaultySystem::free_to_replace(const std::string& name, Error& error) {
  count_call();
  return inner_.free_to_replace(name, error);
}

bool FaultySystem::keep_as(const std::string& name, const std::string& copy, Error& error) {
  return !refused(CallKind::link, error) && inner_.keep_as(name, copy, error);
}

bool FaultySystem::take_over_permissions(const std::string& target, Handle replacement, Error& error) {
  count_call();
  return inner_.take_over_permissions(target, replacement, error);
}

bool FaultySystem::file_identity(const std::string& name, FileIdentity& out) {
  count_call();
  return inner_.file_identity(name, out);
}

NameFacts FaultySystem::name_facts(const std::string& name) {
  count_call();
  return inner_.name_facts(name);
}

unsigned long FaultySystem::process_number() { return inner_.process_number(); }

bool FaultySystem::console_wants_utf8() { return inner_.console_wants_utf8(); }

// Counted as a write, so fail_call(write, n) can land on console text too.
bool FaultySystem::write_console_text(Handle handle, std::string_view cp932, Error& error) {
  return !refused(CallKind::write, error) && inner_.write_console_text(handle, cp932, error);
}

}  // namespace sd::sys
