#pragma once
// One command of the developer menu: its button's title, what it does (true when it did it) and
// the toast it shows then (none for an empty message).
#include <functional>
#include <string>

namespace nv1::game {

struct Nv1DebugMenuEntry {
  Nv1DebugMenuEntry(std::string title, std::function<bool()> tryExecute, std::function<std::string()> buildSuccessMessage)
      : Title(std::move(title)), TryExecute(std::move(tryExecute)), BuildSuccessMessage(std::move(buildSuccessMessage)) {}

  std::string Title;
  std::function<bool()> TryExecute;                  // may be empty
  std::function<std::string()> BuildSuccessMessage;  // may be empty
};

}  // namespace nv1::game
