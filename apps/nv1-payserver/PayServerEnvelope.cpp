/*
 * Turns request bodies into JSON and replies into bodies by running Base64, AES and gzip in
 * opposite orders, with two variants that HandlePay uses for damaged replies.
 */
#include "apps/nv1-payserver/PayServerEnvelope.h"

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Deflate.h"
#include "engine/platform/Inflate.h"

namespace nv1::payserver {

PayServerEnvelope::PayServerEnvelope(std::string messageKey) : key_(std::move(messageKey)) {
  if (!Aes::IsValidKeyLength(key_.size()))
    throw ArgumentError("the message key must be 16, 24 or 32 bytes of UTF-8");
}

PayServerEnvelope::Json PayServerEnvelope::Decode(std::string_view body) const {
  ByteBuffer cipher = Base64::DecodeStrict(body);
  ByteBuffer gz = Aes::DecryptEcb(AsBytes(key_), cipher);
  std::string text = ToByteString(Inflate::Gzip(gz, kMaxJsonLength));
  Json json = Json::parse(text);
  // HandlePay indexes the result by member name outside its try block, which needs an object.
  if (!json.is_object()) throw InvalidDataError("the message is not a JSON object");
  return json;
}

std::string PayServerEnvelope::EncodeText(std::string_view text) const {
  return Base64::Encode(Aes::EncryptEcb(AsBytes(key_), Deflate::CompressGzip(AsBytes(text))));
}

std::string PayServerEnvelope::Encode(const Json& json) const {
  // Invalid UTF-8 in a string is replaced rather than raised, so such text does not stop the
  // reply.
  return EncodeText(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string PayServerEnvelope::EncodeWithoutGzip(std::string_view text) const {
  return Base64::Encode(Aes::EncryptEcb(AsBytes(key_), AsBytes(text)));
}

}  // namespace nv1::payserver
