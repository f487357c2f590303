// The system on POSIX systems (platform_posix.cpp): names typed in code page
// 932 are looked up in UTF-8 first and by their bytes as typed after that.
#pragma once

#include <cstdio>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace sd::sys {

class PosixSystem final : public System {
 public:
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
  // How a name that has two spellings is given to the system: decided by the
  // lookup of an existing file and followed by the files created after it,
  // so the report lies beside its data file in the same spelling.
  bool found_as_typed_ = false;
  // The C runtime's standard error while library messages are held.
  std::FILE* held_messages_ = nullptr;
};

}  // namespace sd::sys
