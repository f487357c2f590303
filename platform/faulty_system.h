// A system that passes every call on to another and fails one of them: the
// N-th call of a kind, refused with a chosen error, or an interruption at the
// N-th call of any kind. A run over it meets exactly the fault it was given,
// at a place chosen by a count, so every place a fault can come can be
// tried in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace sd::sys {

// The calls that can be refused. open counts open_file, open_system_name,
// create_new_file and create_private_folder; read counts read_bytes and
// read_at; write counts write_all and write_console_text; remove counts
// remove_file and remove_folder.
enum class CallKind { open, read, write, sync, cut, close, rename, link, remove, folder_sync };
inline constexpr CallKind kCallKinds[] = {CallKind::open,  CallKind::read,   CallKind::write,
                                          CallKind::sync,  CallKind::cut,    CallKind::close,
                                          CallKind::rename, CallKind::link, CallKind::remove,
                                          CallKind::folder_sync};
std::string_view call_kind_name(CallKind kind);

// Thrown where the process would end by the interruption, after the
// registered cleanup ran.
struct ProcessInterrupted {};

class FaultySystem final : public System {
 public:
  explicit FaultySystem(System& inner) : inner_(inner) {}

  // The `nth` call of `kind` (from 1) is refused with `error` and does nothing.
  void fail_call(CallKind kind, std::size_t nth, Error error);
  // The `nth` call of any kind (from 1), those above and every other that
  // asks the system, is not made: the cleanup registered with on_interruption
  // runs and ProcessInterrupted is thrown.
  void interrupt_at(std::size_t nth);

  // Whether the fault came, and the calls counted so far.
  bool fault_met() const { return met_; }
  std::size_t calls(CallKind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  std::size_t all_calls() const { return all_calls_; }

  void prepare_process() override;
  Handle standard_input() override;
  Handle standard_output() override;
  Handle standard_error() override;
  bool open_file(const std::string& name, Access access, bool create, Handle& out, Error& error) override;
  bool open_system_name(const SystemName& name, Access access, bool create, Handle& out, Error& error) override;
  bool names_same_system_file(const SystemName& name, Handle handle) override;
  bool is_regular_file(Handle handle) override;
  bool is_empty_file(Handle handle) override;
  bool names_same_file(const std::string& name, Handle handle) override;
  long read_bytes(Handle handle, char* data, std::size_t size, Error& error) override;
  bool write_all(Handle handle, const char* data, std::size_t size, Error& error) override;
  bool sync_file(Handle handle, Error& error) override;
  bool cut_file(Handle handle, std::uint64_t size, Error& error) override;
  long read_at(Handle handle, std::uint64_t offset, char* data, std::size_t size, Error& error) override;
  bool file_size(Handle handle, std::uint64_t& size, Error& error) override;
  bool close_file(Handle handle, Error& error) override;
  void on_interruption(void (*cleanup)(System& system)) override;
  void keep_window_open() override;
  bool create_new_file(const std::string& name, Handle& out, Error& error) override;
  bool rename_file(const std::string& from, const std::string& to, Error& error) override;
  bool remove_file(const std::string& name, Error& error) override;
  void remove_name_now(const char* name) override;
  bool create_private_folder(const std::string& name, Error& error) override;
  bool remove_folder(const std::string& name, Error& error) override;
  void hold_library_messages(bool held) override;
  bool keep_as(const std::string& name, const std::string& copy, Error& error) override;
  bool take_over_permissions(const std::string& target, Handle replacement, Error& error) override;
  bool sync_folder(const std::string& name, Error& error) override;
  bool free_to_replace(const std::string& name, Error& error) override;
  bool file_identity(const std::string& name, FileIdentity& out) override;
  NameFacts name_facts(const std::string& name) override;
  unsigned long process_number() override;
  bool console_wants_utf8() override;
  bool write_console_text(Handle handle, std::string_view cp932, Error& error) override;

 protected:
  void end_process(int status) override;

 private:
  static constexpr std::size_t kNever = 0;

  // Counts a call that asks the system; interrupts at the chosen one.
  void count_call();
  // Counts a call of `kind` too; true when it is the one to refuse (`error` then holds the refusal).
  bool refused(CallKind kind, Error& error);

  System& inner_;
  std::size_t counts_[std::size(kCallKinds)] = {};
  std::size_t all_calls_ = 0;
  CallKind failing_kind_ = CallKind::open;
  std::size_t failing_call_ = kNever;
  Error failing_error_;
  std::size_t interrupting_call_ = kNever;
  bool met_ = false;
  void (*cleanup_)(System&) = nullptr;
};

}  // namespace sd::sys
