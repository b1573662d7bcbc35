/*
 * Opens FreeType faces on one shared block of font bytes and caches them by clamped size and
 * style. A list keeps the faces in order of use and a map of iterators finds them in it, so the
 * two must change together. HasGlyph borrows an open face and remembers its answer.
 */
#include "engine/ui/FontFile.h"

#include <algorithm>

#include "engine/platform/FontFace.h"

namespace nv1 {

FontFile::FontFile(std::shared_ptr<const FileBytes> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

FontFile::~FontFile() = default;

std::shared_ptr<FontFile> FontFile::FromBytes(FileBytes bytes, std::string name) {
  auto shared = std::make_shared<const FileBytes>(std::move(bytes));
  std::shared_ptr<FontFile> file(new FontFile(shared, std::move(name)));
  // Opening one face proves the bytes are a font before anyone draws with them.
  file->Face(16, FontStyle::Normal);
  return file;
}

FontFace& FontFile::Face(int pixelSize, FontStyle style) {
  const FaceKey key{std::clamp(pixelSize, 1, kMaximumPixelSize), style};
  if (auto it = faceIndex_.find(key); it != faceIndex_.end()) {
    // Splicing moves the node without invalidating the iterator stored in the index.
    faces_.splice(faces_.begin(), faces_, it->second);
    return *faces_.front().second;
  }
  // Built before anything is evicted, so a constructor that throws leaves the cache as it was.
  auto face = std::make_unique<FontFace>(bytes_, name_, key.pixelSize, key.style);
  while (faces_.size() >= kOpenFaceLimit) {
    faceIndex_.erase(faces_.back().first);
    faces_.pop_back();
  }
  faces_.emplace_front(key, std::move(face));
  faceIndex_[key] = faces_.begin();
  return *faces_.front().second;
}

bool FontFile::HasGlyph(char32_t codePoint) {
  // Negative answers are remembered too.
  if (auto it = coverage_.find(codePoint); it != coverage_.end()) return it->second;
  // Coverage is the file's character map: any face answers it.
  FontFace& face = faces_.empty() ? Face(16, FontStyle::Normal) : *faces_.front().second;
  const bool has = face.HasGlyph(codePoint);
  coverage_.emplace(codePoint, has);
  return has;
}

}  // namespace nv1
