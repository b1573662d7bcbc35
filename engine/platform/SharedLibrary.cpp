/*
 * Opens a library and looks up its symbols, keeping the first failure in error_, which ends all
 * later lookups.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

namespace nv1 {

SharedLibrary::SharedLibrary(std::string fileName, std::string description)
    : fileName_(std::move(fileName)), description_(std::move(description)) {
  handle_ = dlopen(fileName_.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) {
    const char* reason = dlerror();
    error_ = description_ + " " + fileName_ + " does not load (" + (reason ? reason : "no reason given") + ")";
  }
}

void* SharedLibrary::Find(const char* symbol) {
  // After a failure handle_ is null, which glibc's dlsym would take as RTLD_DEFAULT and search the
  // whole process.
  if (!error_.empty()) return nullptr;
  void* address = dlsym(handle_, symbol);
  if (!address) Fail("has no " + std::string(symbol));
  return address;
}

void SharedLibrary::Fail(const std::string& reason) {
  if (error_.empty()) error_ = description_ + " " + fileName_ + " " + reason;
  // With RTLD_NODELETE this gives up the handle but leaves the code mapped.
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace nv1
