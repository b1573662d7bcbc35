#pragma once
// The transport of a pay-server request: the engine's web request, or the system HTTP client
// (the one in use; QxDefine::GetHttpType chooses).
#include <cstdint>

namespace nv1::game {

enum class QX_HTTP_TYPE : int32_t { VIREO_WEB_REQUEST = 0, HTTP_WEB_REQUEST = 1 };

}  // namespace nv1::game
