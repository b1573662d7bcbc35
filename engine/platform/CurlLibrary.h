#pragma once
// libcurl, opened at the first HTTP exchange rather than linked. The library and what it pulls
// in (TLS, SSH, LDAP, Kerberos and their kin: some thirty shared objects) would otherwise be
// mapped and relocated before main at every start, whether the run goes online or not.
//
// Every libcurl function the engine calls goes through the one table below; the header's
// prototypes give the entries their types. The library is never closed (handles made by it may
// live until exit).
#include <curl/curl.h>

#include <string>

namespace nv1 {

struct CurlFunctions {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

class CurlLibrary {
 public:
  static constexpr const char* kFileName = "libcurl.so.4";

  // The table, loading the library (and running its global set-up) at the first call from any
  // thread; nullptr with the reason, naming the library, in `error` when it is missing or lacks
  // a function. The outcome is kept for the process's life.
  static const CurlFunctions* Get(std::string* error = nullptr);
  // Whether the library was asked for: a run that made no HTTP exchange never opens it.
  static bool Opened();
};

}  // namespace nv1
