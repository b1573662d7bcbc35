#pragma once
// Opens a link in the desktop's handler for it (xdg-open: the browser, the mail composer, the
// store), without a shell: the link travels as one argument, so nothing in it is interpreted. A
// link that is empty or starts with '-' (which the handler would read as an option) is refused.
// Tests install a handler of their own that records the links instead.
#include <functional>
#include <string>
#include <string_view>

namespace nv1 {

class UrlOpener {
 public:
  using Handler = std::function<bool(const std::string& url)>;

  // Whether the link was handed to the handler.
  static bool Open(const std::string& url);
  // The link escaped as one URI component: every byte but A-Z, a-z, 0-9 and "-_.~" becomes %XX
  // (UTF-8 bytes, upper-case hex), so an address or subject cannot add parameters to a link.
  static std::string EscapeDataString(std::string_view text);

  static void SetHandlerForTests(Handler handler);
  static void ResetForTests();
};

}  // namespace nv1
