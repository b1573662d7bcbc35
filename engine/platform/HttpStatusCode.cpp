/*
 * Turns a status code into the text shown in messages, using the enum member's name where there is
 * one and the plain number otherwise.
 */
#include "engine/platform/HttpStatusCode.h"

namespace nv1 {

std::string HttpStatusCodeName(HttpStatusCode code) {
  // Has no default case, so a compiler that checks enum switches can point out a member added to
  // the header but not here.
  switch (code) {
    case HttpStatusCode::Continue: return "Continue";
    case HttpStatusCode::OK: return "OK";
    case HttpStatusCode::Created: return "Created";
    case HttpStatusCode::Accepted: return "Accepted";
    case HttpStatusCode::NoContent: return "NoContent";
    case HttpStatusCode::MovedPermanently: return "MovedPermanently";
    case HttpStatusCode::Found: return "Found";
    case HttpStatusCode::NotModified: return "NotModified";
    case HttpStatusCode::BadRequest: return "BadRequest";
    case HttpStatusCode::Unauthorized: return "Unauthorized";
    case HttpStatusCode::Forbidden: return "Forbidden";
    case HttpStatusCode::NotFound: return "NotFound";
    case HttpStatusCode::MethodNotAllowed: return "MethodNotAllowed";
    case HttpStatusCode::RequestTimeout: return "RequestTimeout";
    case HttpStatusCode::RequestEntityTooLarge: return "RequestEntityTooLarge";
    case HttpStatusCode::TooManyRequests: return "TooManyRequests";
    case HttpStatusCode::InternalServerError: return "InternalServerError";
    case HttpStatusCode::NotImplemented: return "NotImplemented";
    case HttpStatusCode::BadGateway: return "BadGateway";
    case HttpStatusCode::ServiceUnavailable: return "ServiceUnavailable";
    case HttpStatusCode::GatewayTimeout: return "GatewayTimeout";
  }
  // Reached for values without a member, which the enum can hold because its underlying type is
  // fixed: a code of 418 becomes "418". The cast is needed because an enum class does not convert
  // to a number by itself.
  return std::to_string(static_cast<int32_t>(code));
}

}  // namespace nv1
