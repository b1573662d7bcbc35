#pragma once
// A system library opened at run time rather than linked, and its functions looked up by name
// into a table of typed slots. The library stays loaded for the process's life (what it made may
// live until exit) unless a lookup failed, when it is closed again. Errors name the library by
// what it is for and its file ("the sound library libSDL2_mixer-2.0.so.0 has no Mix_Init").
#include <string>

namespace nv1 {

class SharedLibrary {
 public:
  // Opens the file, its symbols bound at their first call as a linked library's are.
  SharedLibrary(std::string fileName, std::string description);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Fills `slot` with the function of that name; after the first failure (to open, or to find
  // a function) nothing more is looked up.
  template <class Function>
  void Bind(Function& slot, const char* symbol) {
    if (void* address = Find(symbol)) slot = reinterpret_cast<Function>(address);
  }
  // Empty while every step succeeded; otherwise the first reason, and the library is closed.
  const std::string& error() const { return error_; }
  // Sets the error (a set-up call the caller made after binding failed) and closes the library.
  void Fail(const std::string& reason);

 private:
  void* Find(const char* symbol);

  std::string fileName_;
  std::string description_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace nv1
