// hold-file SHARING FILE: holds FILE open for reading and writing, as a
// spreadsheet holds the file it shows, until its standard input ends.
// SHARING is what others may do meanwhile: "none" or "read" (as Excel).
// Says "holding" on standard output once the file is held; status 1 when
// it could not be opened.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

int main() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr || count != 3) return 2;
  const DWORD sharing = std::wcscmp(words[1], L"read") == 0 ? FILE_SHARE_READ : 0;
  HANDLE file = CreateFileW(words[2], GENERIC_READ | GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD done = 0;
  if (file == INVALID_HANDLE_VALUE) {
    WriteFile(out, "refused\n", 8, &done, nullptr);
    return 1;
  }
  WriteFile(out, "holding\n", 8, &done, nullptr);
  char buffer[64];
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &done, nullptr) && done > 0) {
  }
  CloseHandle(file);
  return 0;
}
