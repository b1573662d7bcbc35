// The table container's decoder on arbitrary bytes. The first byte picks the mode:
//  - even: the bytes as they are, which exercises every check before authentication;
//  - odd: the rest with its last 32 bytes replaced by a valid tag for its path, so that
//    decryption and the length checks after it are reached too.
// Anything but an nv1::Error escaping, a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>

#include "engine/core/Errors.h"
#include "src/data/Nv1DataCodec.h"

using nv1::game::Nv1DataCodec;

namespace {

constexpr const char* kPath = "EN/i.dat.bytes";

void InstallKeys() {
  static bool done = false;
  if (done) return;
  // Fuzzing keys only.
  Nv1DataCodec::SetKeys({"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8=",
                         "nv1-test-enc", "nv1-test-auth"});
  done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  InstallKeys();
  nv1::ByteBuffer bytes(data + 1, data + size);
  if ((data[0] & 1) != 0 && bytes.size() >= 32) {
    auto key = Nv1DataCodec::DeriveFileKey("ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8=", "nv1-test-auth", kPath);
    int tagOffset = static_cast<int>(bytes.size() - 32);
    auto tag = Nv1DataCodec::ComputeAuthenticationTag(bytes, tagOffset, kPath, key);
    std::copy(tag.begin(), tag.end(), bytes.begin() + tagOffset);
  }
  try {
    nv1::ByteBuffer plain = Nv1DataCodec::Decode(bytes, kPath);
    // What decodes must be exactly what its header declared.
    if (plain.size() != static_cast<size_t>(Nv1DataCodec::ReadInt32BigEndian(bytes, 23))) __builtin_trap();
  } catch (const nv1::Error&) {
  }
  return 0;
}
