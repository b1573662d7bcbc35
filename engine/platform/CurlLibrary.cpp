/*
 * Fills the table of libcurl entry points by name at run time and starts the library once they are
 * bound. Get and Opened share one process-wide holder, which is given BindCurl as the function
 * that fills the table; Get passes on what its Load returns.
 */
#include "engine/platform/CurlLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace nv1 {
namespace {

void BindCurl(SharedLibrary& library, CurlFunctions& f) {
  auto bind = [&](auto& slot, const char* symbol) { library.Bind(slot, symbol); };
  bind(f.global_init, "curl_global_init");
  bind(f.easy_init, "curl_easy_init");
  bind(f.easy_setopt, "curl_easy_setopt");
  bind(f.easy_getinfo, "curl_easy_getinfo");
  bind(f.easy_perform, "curl_easy_perform");
  bind(f.easy_cleanup, "curl_easy_cleanup");
  bind(f.easy_strerror, "curl_easy_strerror");
  bind(f.slist_append, "curl_slist_append");
  bind(f.slist_free_all, "curl_slist_free_all");
  bind(f.multi_init, "curl_multi_init");
  bind(f.multi_add_handle, "curl_multi_add_handle");
  bind(f.multi_remove_handle, "curl_multi_remove_handle");
  bind(f.multi_perform, "curl_multi_perform");
  bind(f.multi_info_read, "curl_multi_info_read");
  bind(f.multi_poll, "curl_multi_poll");
  bind(f.multi_wakeup, "curl_multi_wakeup");
  bind(f.multi_cleanup, "curl_multi_cleanup");
  // Global set-up goes through a slot bound above, so it runs only if no error was recorded; a
  // failed start is reported through Fail.
  if (library.error().empty() && f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) library.Fail("does not start");
}

// Never destroyed: worker threads may still use the table while the process exits.
OnDemandLibrary<CurlFunctions>& Library() {
  // A function-local static is initialised once even when several threads come here first.
  static auto* library = new OnDemandLibrary<CurlFunctions>(CurlLibrary::kFileName, "the HTTP library", &BindCurl);
  return *library;
}

}  // namespace

const CurlFunctions* CurlLibrary::Get(std::string* error) { return Library().Load(error); }

bool CurlLibrary::Opened() { return Library().LoadStarted(); }

}  // namespace nv1
