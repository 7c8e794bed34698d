// ShellExecuteA: URLs go to the host, which starts the browser without a shell.
#include <cstring>
#include <string>

#include "platform/diagnostics.h"
#include "platform/host/host.h"
#include "platform/shell/shell.h"

namespace {

HINSTANCE Result(uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

bool IsWebUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, INT) {
  const std::string verb = operation ? operation : "open";
  const std::string url = file ? file : "";
  platform::LogCall("ShellExecuteA " + verb + " " + url);
  if (platform::ShouldFail("ShellExecuteA")) return Result(SE_ERR_ACCESSDENIED);
  // A null file has become an empty string by now, so it ends here as well.
  if (verb != "open" || !IsWebUrl(url)) return Result(SE_ERR_NOASSOC);
  if (!host::Current().OpenUrl(url)) return Result(SE_ERR_ACCESSDENIED);
  // Callers test for a value above 32.
  return Result(42);
}
