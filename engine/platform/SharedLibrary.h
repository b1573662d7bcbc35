#pragma once
// A system library opened at run time rather than linked, and its functions looked up by name
// into a table of typed slots. The library stays loaded for the process's life (what it made may
// live until exit) unless a lookup failed, when it is closed again. Errors name the library by
// what it is for and its file ("the sound library libSDL2_mixer-2.0.so.0 has no Mix_Init").
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/Errors.h"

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

// A library's table of functions, opened at its first use on whichever thread asks first (the
// others wait for it) and kept for the process's life. `Bind` fills a table from the library.
template <class Functions>
class OnDemandLibrary {
 public:
  using Binder = void (*)(SharedLibrary& library, Functions& functions);
  OnDemandLibrary(std::string fileName, std::string description, Binder bind)
      : fileName_(std::move(fileName)), defaultFileName_(fileName_), description_(std::move(description)), bind_(bind) {}

  // The table, loading the library at the first call; nullptr with the reason, naming the
  // library, in `error` when it is missing or lacks a function (asked again, the same answer).
  const Functions* Load(std::string* error = nullptr) {
    if (const Functions* ready = ready_.load(std::memory_order_acquire)) return ready;
    std::lock_guard lock(mutex_);
    if (!error_) {
      SharedLibrary library(fileName_, description_);
      Functions functions{};
      bind_(library, functions);
      error_ = library.error();
      if (error_->empty()) {
        loaded_ = functions;
        ready_.store(&loaded_, std::memory_order_release);
        return &loaded_;
      }
    }
    if (!error_->empty()) {
      if (error) *error = *error_;
      return nullptr;
    }
    return &loaded_;
  }
  // The table, or InvalidOperationError naming the library when it cannot be had.
  const Functions& Require() {
    if (const Functions* ready = ready_.load(std::memory_order_acquire)) return *ready;
    std::string error;
    if (const Functions* functions = Load(&error)) return *functions;
    throw InvalidOperationError(error);
  }
  // The table of the last load that succeeded. For code holding something the library made,
  // which proves such a load.
  const Functions& Loaded() const { return loaded_; }
  // Whether a load was tried since the last reset.
  bool LoadStarted() {
    std::lock_guard lock(mutex_);
    return error_.has_value();
  }

  // Tests: forgets the outcome of the load and loads `fileName` (the library's own when empty)
  // at the next use. A table loaded before stays valid, as libraries once opened stay loaded.
  void ResetForTests(std::string fileName = {}) {
    std::lock_guard lock(mutex_);
    error_.reset();
    ready_.store(nullptr, std::memory_order_release);
    fileName_ = fileName.empty() ? defaultFileName_ : std::move(fileName);
  }

 private:
  std::mutex mutex_;
  std::string fileName_;
  const std::string defaultFileName_;
  const std::string description_;
  const Binder bind_;
  std::optional<std::string> error_;  // set once a load was tried: empty when it succeeded
  Functions loaded_{};
  std::atomic<const Functions*> ready_{nullptr};
};

}  // namespace nv1
