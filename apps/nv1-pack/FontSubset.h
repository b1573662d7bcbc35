#pragma once
// Cuts a font down to the characters the game can draw. The CJK faces hold some 65,000 glyphs
// (16 MB each); the game's texts use a few thousand of them. The characters come from the text
// files of the folders the package rules name, plus the ranges any drawn text may take at run
// time (digits, Latin letters, punctuation, full-width forms).
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nv1::pack {

// Every character of the text files (.json, .strings, .txt, .csv) under `folders`,
// with the run-time ranges. A folder that does not exist is an error naming it; bytes that are
// not UTF-8 are skipped.
std::set<char32_t> CollectTextCharacters(const std::vector<std::filesystem::path>& folders);

// `font` with only the glyphs of `characters` that it maps (and what they need: their layout
// rules, accents, the glyphs ligatures make). Throws PackError naming `sourceName` when the font
// cannot be read or cut, or when a character the font maps would be lost.
std::string SubsetFont(std::string_view font, const std::set<char32_t>& characters, const std::string& sourceName);

}  // namespace nv1::pack
