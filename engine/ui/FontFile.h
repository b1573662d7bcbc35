#pragma once
// One TrueType or OpenType font file held in memory, and the FreeType faces (engine/platform/FontFace)
// opened on it at the pixel sizes and styles that are asked for. Faces share the file's bytes;
// a few are kept open and the least recently used is closed when more are asked for, so best
// fit trying many sizes does not pile up faces of a 16 MB CJK file.
//
// A style the file has no cut for is synthesised by the face: bold widens the strokes and the
// advance, italic slants the outlines.
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FileBytes.h"
#include "engine/ui/TextMeasurer.h"

namespace nv1 {

class FontFace;

class FontFile {
 public:
  // The largest pixel size a face is opened at; asks beyond it get this size.
  static constexpr int kMaximumPixelSize = 1024;
  // Open faces kept per file.
  static constexpr size_t kOpenFaceLimit = 12;

  // Takes the bytes of a font file (read or mapped). Bytes that FreeType cannot open as a font
  // are an InvalidDataError naming `name`.
  static std::shared_ptr<FontFile> FromBytes(FileBytes bytes, std::string name);
  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // The name it was made with (the asset path or file name).
  const std::string& name() const { return name_; }
  size_t byteSize() const { return bytes_->size(); }

  // Whether the file maps the code point to a glyph of its own.
  bool HasGlyph(char32_t codePoint);
  // The face at a pixel size (clamped to 1..kMaximumPixelSize) and style. The pointer stays
  // valid until the next Face call on this file.
  FontFace& Face(int pixelSize, FontStyle style);

 private:
  FontFile(std::shared_ptr<const FileBytes> bytes, std::string name);

  struct FaceKey {
    int pixelSize;
    FontStyle style;
    bool operator==(const FaceKey&) const = default;
  };
  struct FaceKeyHash {
    size_t operator()(const FaceKey& k) const { return size_t(k.pixelSize) * 4 + size_t(k.style); }
  };
  using FaceList = std::list<std::pair<FaceKey, std::unique_ptr<FontFace>>>;

  std::shared_ptr<const FileBytes> bytes_;
  std::string name_;
  FaceList faces_;  // most recently used first
  std::unordered_map<FaceKey, FaceList::iterator, FaceKeyHash> faceIndex_;
  std::unordered_map<char32_t, bool> coverage_;
};

}  // namespace nv1
