#pragma once
// HTTP status codes by their standard numbers, and the member names a message shows for them
// (500 is InternalServerError). A code outside the list keeps its number and shows as digits.
#include <cstdint>
#include <string>

namespace nv1 {

enum class HttpStatusCode : int32_t {
  Continue = 100,
  OK = 200,
  Created = 201,
  Accepted = 202,
  NoContent = 204,
  MovedPermanently = 301,
  Found = 302,
  NotModified = 304,
  BadRequest = 400,
  Unauthorized = 401,
  Forbidden = 403,
  NotFound = 404,
  MethodNotAllowed = 405,
  RequestTimeout = 408,
  RequestEntityTooLarge = 413,
  TooManyRequests = 429,
  InternalServerError = 500,
  NotImplemented = 501,
  BadGateway = 502,
  ServiceUnavailable = 503,
  GatewayTimeout = 504,
};

// "InternalServerError" for 500; the decimal number for a code without a member.
std::string HttpStatusCodeName(HttpStatusCode code);

}  // namespace nv1
