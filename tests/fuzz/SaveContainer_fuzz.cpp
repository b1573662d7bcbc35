// The save decoder on arbitrary bytes. The first byte picks the mode:
//  - even: the bytes as they are (container checks before the tag, and the plain-JSON path);
//  - odd: a container around the rest (its first 16 bytes as the vector, the others cut to
//    whole blocks as the ciphertext) with a valid tag, so decryption and the text checks after
//    it are reached too.
// With the keys set nothing may escape TryDecode; a crash or a sanitizer report is a fault,
// and so is an accepted text that does not survive a new encoding.
#include <cstddef>
#include <cstdint>

#include "engine/platform/Base64.h"
#include "engine/platform/Endian.h"
#include "src/data/Nv1SaveCodec.h"

using nv1::game::Nv1SaveCodec;

namespace {

// Fuzzing keys only.
const nv1::game::Nv1SaveKeys kKeys = {"QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl8=",
                                      "YGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn8="};

nv1::ByteBuffer Seal(nv1::ByteSpan rest) {
  nv1::ByteBuffer c(Nv1SaveCodec::SaveMagic.begin(), Nv1SaveCodec::SaveMagic.end());
  c.push_back(Nv1SaveCodec::CurrentFormatVersion);
  const size_t vector = std::min<size_t>(rest.size(), 16);
  c.insert(c.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(vector));
  c.resize(Nv1SaveCodec::HeaderLength);
  const nv1::ByteSpan body = rest.subspan(vector);
  const size_t n = body.size() / 16 * 16;
  nv1::StoreInt32BigEndian(c, 24, static_cast<int32_t>(n));
  c.insert(c.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
  nv1::ByteBuffer key = nv1::Base64::DecodeStrict(kKeys.authenticationKeyBase64);
  auto tag = Nv1SaveCodec::ComputeAuthenticationTag(c, static_cast<int>(c.size()), key);
  c.insert(c.end(), tag.begin(), tag.end());
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (!Nv1SaveCodec::HasKeys()) Nv1SaveCodec::SetKeys(kKeys);
  nv1::ByteSpan rest(data + 1, size - 1);
  nv1::ByteBuffer bytes = (data[0] & 1) != 0 ? Seal(rest) : nv1::ByteBuffer(rest.begin(), rest.end());

  std::string json, error;
  bool legacy = false;
  if (!Nv1SaveCodec::TryDecode(bytes, json, legacy, error)) {
    if (error.empty() || !json.empty() || legacy) __builtin_trap();
    return 0;
  }
  if (!error.empty() || !Nv1SaveCodec::LooksLikeJsonObject(json)) __builtin_trap();
  if (legacy == Nv1SaveCodec::HasSaveMagic(bytes)) __builtin_trap();
  // What was read must come back unchanged from a container of its own.
  std::string again;
  bool againLegacy = true;
  if (!Nv1SaveCodec::TryDecode(Nv1SaveCodec::Encode(json), again, againLegacy, error) || again != json ||
      againLegacy) {
    __builtin_trap();
  }
  return 0;
}
