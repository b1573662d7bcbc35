#pragma once
// The package's fonts as the art generator draws with them: the font files package.json lists
// (read from the system once, a collection's face taken out), each with its fallback chain, so
// a text image is drawn by exactly the files the game's texts would use.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/nv1-pack/PackRules.h"
#include "engine/ui/FontFile.h"

namespace nv1::pack {

class PackFonts {
 public:
  explicit PackFonts(const PackRules& rules) : rules_(rules) {}

  // The font at that package path first, then its fallbacks in order. Throws PackError naming
  // `where` when package.json lists no such font or its system file is missing.
  const std::vector<std::shared_ptr<FontFile>>& Chain(const std::string& packagePath, const std::string& where);

 private:
  std::shared_ptr<FontFile> File(const std::string& packagePath, const std::string& where);

  const PackRules& rules_;
  std::map<std::string, std::string> systemFiles_;  // system path -> bytes (the CJK collection once)
  std::map<std::string, std::shared_ptr<FontFile>> files_;
  std::map<std::string, std::vector<std::shared_ptr<FontFile>>> chains_;
};

}  // namespace nv1::pack
