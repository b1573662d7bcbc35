/*
 * Hands a link to xdg-open as a child process, or to the test handler when one is installed. Open
 * refuses unsuitable links before either is tried. EscapeDataString stands apart from this and
 * prepares text for use inside a link.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace nv1 {

namespace {

UrlOpener::Handler& TestHandler() {
  static UrlOpener::Handler handler;
  return handler;
}

bool SpawnDesktopHandler(const std::string& url) {
  pid_t pid = 0;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  // posix_spawnp returns an error number rather than -1; success means the program was started,
  // not that the link opened.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // The handler usually hands over to another program and ends; reap it off the main thread.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool UrlOpener::Open(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  if (TestHandler()) return TestHandler()(url);
  return SpawnDesktopHandler(url);
}

std::string UrlOpener::EscapeDataString(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up index kHex at 8 to 15 below: é, stored as C3 A9, becomes
  // %C3%A9.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void UrlOpener::SetHandlerForTests(Handler handler) { TestHandler() = std::move(handler); }
void UrlOpener::ResetForTests() { TestHandler() = nullptr; }

}  // namespace nv1
