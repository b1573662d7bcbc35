/*
 * Runs Xvfb as a child process, learns its display number through a pipe and opens an X connection
 * for sending fake mouse input. The constructor fills pid_, name_ and connection_ in that order
 * and returns early on failure, so the fields record how far it got. The destructor and the mouse
 * methods act on what those fields hold.
 */
#include "support/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;

namespace nv1::testing {

VirtualDisplay::VirtualDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // The server writes its display number to the pipe once it accepts clients.
  std::vector<std::string> args = {"Xvfb",   "-displayfd", std::to_string(fds[1]),
                                   "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
                                   "-nolisten", "tcp"};
  // These pointers refer into the strings of args, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, read returns 0 if the server exits early, ending the wait
  // before the deadline.
  close(fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The number may arrive in pieces, "9" then "9\n", so only the newline marks it complete; ":99"
  // results.
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 200) <= 0) continue;
    char buffer[16];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return;
  name_ = ":" + number.substr(0, number.find('\n'));
  Display* display = XOpenDisplay(name_.c_str());
  int event = 0, error = 0, major = 0, minor = 0;
  if (display && XTestQueryExtension(display, &event, &error, &major, &minor)) {
    connection_ = display;
  } else if (display) {
    XCloseDisplay(display);
  }
}

VirtualDisplay::~VirtualDisplay() {
  // Closed while the server still runs, because Xlib ends the process on a broken connection.
  if (connection_) XCloseDisplay(static_cast<Display*>(connection_));
  // kill with 0 or -1 would signal a whole group of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

void VirtualDisplay::MoveMouse(int x, int y) {
  if (!connection_) return;
  XTestFakeMotionEvent(static_cast<Display*>(connection_), -1, x, y, CurrentTime);
  // Xlib buffers requests; flushing sends the event now.
  XFlush(static_cast<Display*>(connection_));
}

void VirtualDisplay::PressLeftButton(bool down) {
  if (!connection_) return;
  XTestFakeButtonEvent(static_cast<Display*>(connection_), 1, down ? True : False, CurrentTime);
  XFlush(static_cast<Display*>(connection_));
}

}  // namespace nv1::testing
