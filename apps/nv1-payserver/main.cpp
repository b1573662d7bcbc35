// nv1-payserver: the local pay server on the loopback address. It serves the main and the
// fallback address the game's settings name, and a control listener, until it is interrupted.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "apps/nv1-payserver/PayServer.h"
#include "apps/nv1-payserver/PayServerConfig.h"

namespace {

constexpr const char* kUsage =
    "usage: nv1-payserver [options]\n"
    "  --settings FILE       the game's settings file (default: the demo's content/settings/Nv1Settings.json)\n"
    "  --products FILE       the store-product table (default: the demo's content/tables/Common/iap.json)\n"
    "  --port N              main listener (default: the port of NV1_PAY_SERVER_URL)\n"
    "  --fallback-port N     fallback listener (default: the port of NV1_PAY_SERVER_FALLBACK_URL)\n"
    "  --control-port N      control listener (default: 18463)\n"
    "  --state FILE          keep the server's state in FILE (default: in memory)\n"
    "  --help                this text\n"
    "Every listener binds 127.0.0.1 only. Settings can be overridden by environment variables of the same name.\n";

// Takes plain decimal digits only, so a sign or a space is refused. The five-character cap keeps
// the sum at 99999 or less, so `value` can't overflow before the range check: "70000" is refused
// there, "00080" gives 80. `port` is written only on success.
bool ParsePort(std::string_view text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return false;
  port = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nv1::payserver;
  std::string settings = NV1_DEFAULT_SETTINGS_FILE;
  std::string products = NV1_DEFAULT_PRODUCTS_FILE;
  // Indexed by `slot`: 0 main, 1 fallback, 2 control. An empty entry leaves the configured port
  // alone, which a plain 0 couldn't express because 0 is an accepted port.
  std::optional<int> ports[3];
  std::optional<std::string> state;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Moves the loop's `i` on to the value, so the loop doesn't read it as an option next. An
    // option at the end of the line has no value and ends the program with code 2.
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        std::cerr << "nv1-payserver: " << name << " needs a value\n" << kUsage;
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    // Answered as soon as it is met: options after it are not looked at, but a mistake before it
    // has already returned 2.
    if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    }
    std::optional<std::string> v;
    int slot = arg == "--port" ? 0 : arg == "--fallback-port" ? 1 : arg == "--control-port" ? 2 : -1;
    if (slot >= 0 || arg == "--settings" || arg == "--products" || arg == "--state") {
      v = value(arg);
      if (!v) return 2;
    } else {
      std::cerr << "nv1-payserver: unknown option " << arg << "\n" << kUsage;
      return 2;
    }
    if (slot >= 0) {
      int p = 0;
      if (!ParsePort(*v, p)) {
        std::cerr << "nv1-payserver: " << arg << " takes a port number from 0 to 65535\n";
        return 2;
      }
      ports[slot] = p;
    } else if (arg == "--settings") {
      settings = *v;
    } else if (arg == "--products") {
      products = *v;
    } else {
      state = *v;
    }
  }

  // Interrupts are taken by sigwait below, on this thread, once the listeners run.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before Start(): threads inherit the mask of the thread that creates them, and an
  // unblocked one could take the signal's default action and end the process without Stop(). A
  // signal that arrives during start-up stays pending, and sigwait then returns at once.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    PayServerOptions options = PayServerConfig::FromFiles(settings, products);
    // Command-line ports and the state file go over the configured values, so they win whatever
    // the files say.
    if (ports[0]) options.mainPort = *ports[0];
    if (ports[1]) options.fallbackPort = *ports[1];
    if (ports[2]) options.controlPort = *ports[2];
    if (state) options.stateFile = *state;
    PayServer server(std::move(options));
    server.Start();
    std::cout << "nv1-payserver: main " << server.mainUrl() << ", fallback " << server.fallbackUrl()
              << ", control http://127.0.0.1:" << server.controlPort() << "/ (Ctrl-C stops it)" << std::endl;
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    std::cout << "nv1-payserver: stopped" << std::endl;
    return 0;
  } catch (const std::exception& e) {
    // Failures of configuration or start-up give code 1; a bad command line gave 2 above.
    std::cerr << "nv1-payserver: " << e.what() << std::endl;
    return 1;
  }
}
