// launch HOW SECONDS PROGRAM [ARGUMENT...]: starts PROGRAM as automation
// does, waits for it at most SECONDS and ends with its status.
//   null-handles  the program gets no standard handles at all (NULL)
//   no-window     CREATE_NO_WINDOW: a console of its own without a window
// A program still running after SECONDS is ended; the launcher then says
// "still running" on its standard error and ends with status 99.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <cwctype>
#include <string>

namespace {

// One word of a command line, quoted so that the C runtime reads it back as it is.
std::wstring quoted(const std::wstring& word) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr || count < 4) return 2;
  const bool null_handles = std::wcscmp(words[1], L"null-handles") == 0;
  const DWORD seconds = static_cast<DWORD>(std::wcstoul(words[2], nullptr, 10));
  std::wstring line;
  for (int i = 3; i < count; ++i) line += (i > 3 ? L" " : L"") + quoted(words[i]);

  STARTUPINFOW start{};
  start.cb = sizeof start;
  DWORD flags = 0;
  if (null_handles) {
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = start.hStdOutput = start.hStdError = nullptr;
  } else {
    flags = CREATE_NO_WINDOW;
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(words[3], line.data(), nullptr, nullptr, null_handles ? TRUE : FALSE, flags, nullptr, nullptr,
                      &start, &process))
    return 3;
  DWORD status = 0;
  if (WaitForSingleObject(process.hProcess, seconds * 1000) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 98);
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), "still running\n", 14, &done, nullptr);
    return 99;
  }
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
