/*
 * Turns the text of package.json into a PackRules value and supplies the name matching and path
 * expansion that go with its collection rules. Parse reads the sections through small helpers that
 * check types as they go and throw a PackError carrying the section and index, such as
 * "package.json assets[2]". Absent optional sections keep their defaults. Checks that span
 * sections, such as font fallbacks and subset texts, wait until the lists they depend on have been
 * read. Matches and Expand are pure functions of their arguments.
 */
#include "apps/nv1-pack/PackRules.h"

#include <tuple>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

// Reads one string value. The fallback applies when the key is absent; an optional key that is
// present with an empty string returns that empty string. A value of another type throws even when
// the key is optional.
std::string Text(const Json& object, const char* key, const std::string& where, bool required,
                 std::string fallback = {}) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) throw PackError(where + ": \"" + key + "\" is missing");
    return fallback;
  }
  if (!it->is_string() || (required && it->get<std::string>().empty()))
    throw PackError(where + ": \"" + key + "\" must be a non-empty string");
  return it->get<std::string>();
}

// Reads a list of collection rules, keeping the file's order. A missing list gives no rules. With
// needsTo false, an absent "to" becomes "{name}", so "ui/Main.json" would be named "Main".
std::vector<CollectRule> Rules(const Json& doc, const char* key, const std::string& sourceName, bool needsTo) {
  std::vector<CollectRule> rules;
  auto it = doc.find(key);
  if (it == doc.end()) return rules;
  if (!it->is_array()) throw PackError(sourceName + ": \"" + key + "\" must be a list");
  size_t index = 0;
  for (const Json& item : *it) {
    const std::string where = sourceName + " " + key + "[" + std::to_string(index++) + "]";
    if (!item.is_object()) throw PackError(where + ": not an object");
    CollectRule rule;
    rule.from = Text(item, "from", where, true);
    rule.match = Text(item, "match", where, true);
    rule.kind = Text(item, "kind", where, true);
    rule.to = Text(item, "to", where, needsTo, "{name}");
    rules.push_back(std::move(rule));
  }
  return rules;
}

// The values are compared after conversion to float, so a number too small for a float, such as
// 1e-60, becomes 0 and is refused.
std::pair<float, float> Size(const Json& value, const std::string& where) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number() ||
      !(value[0].get<float>() > 0) || !(value[1].get<float>() > 0))
    throw PackError(where + ": must be [width, height] above 0");
  return {value[0].get<float>(), value[1].get<float>()};
}

// Without a "screen" section the width and height stay 0, which stands for no screen named. Once
// the section exists, "largest" is required and "layers" stays optional.
ScreenRule Screen(const Json& doc, const std::string& sourceName) {
  ScreenRule screen;
  auto it = doc.find("screen");
  if (it == doc.end()) return screen;
  const std::string where = sourceName + " screen";
  if (!it->is_object() || !it->contains("largest")) throw PackError(where + ": needs \"largest\": [width, height]");
  std::tie(screen.width, screen.height) = Size((*it)["largest"], where + " largest");
  if (auto layers = it->find("layers"); layers != it->end()) {
    if (!layers->is_array()) throw PackError(where + ": \"layers\" must be a list of [width, height]");
    for (size_t i = 0; i < layers->size(); ++i)
      screen.layers.push_back(Size((*layers)[i], where + " layers[" + std::to_string(i) + "]"));
  }
  return screen;
}

}  // namespace

PackRules PackRules::Parse(const std::string& text, const std::string& sourceName) {
  // The last argument turns parser exceptions off, so bad JSON comes back as a discarded value and
  // is reported with the source name below.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw PackError(sourceName + ": not a JSON object");
  PackRules rules;
  rules.packageName = Text(doc, "package", sourceName, false, "DefaultPackage");
  rules.assets = Rules(doc, "assets", sourceName, true);
  rules.builtin = Rules(doc, "builtin", sourceName, false);
  rules.generate = Text(doc, "generate", sourceName, false);
  rules.ui = Text(doc, "ui", sourceName, false);
  rules.screen = Screen(doc, sourceName);
  if (auto it = doc.find("fonts"); it != doc.end()) {
    if (!it->is_array()) throw PackError(sourceName + ": \"fonts\" must be a list");
    size_t index = 0;
    for (const Json& item : *it) {
      const std::string where = sourceName + " fonts[" + std::to_string(index++) + "]";
      if (!item.is_object()) throw PackError(where + ": not an object");
      FontRule font;
      font.to = Text(item, "to", where, true);
      font.system = Text(item, "system", where, true);
      // Without "face" the value stays -1, meaning a single font file; an explicit face must be 0
      // or more, so -1 cannot be written in the rules.
      if (auto face = item.find("face"); face != item.end()) {
        if (!face->is_number_integer() || face->get<int>() < 0)
          throw PackError(where + ": \"face\" must be a face number from 0");
        font.face = face->get<int>();
      }
      if (auto fallbacks = item.find("fallbacks"); fallbacks != item.end()) {
        if (!fallbacks->is_array()) throw PackError(where + ": \"fallbacks\" must be a list of font paths");
        for (const Json& path : *fallbacks) {
          if (!path.is_string() || path.get<std::string>().empty())
            throw PackError(where + ": \"fallbacks\" must be a list of font paths");
          font.fallbacks.push_back(path.get<std::string>());
        }
      }
      if (auto subset = item.find("subset"); subset != item.end()) {
        if (!subset->is_boolean()) throw PackError(where + ": \"subset\" must be true or false");
        font.subset = subset->get<bool>();
      }
      rules.fonts.push_back(std::move(font));
    }
    // This runs after the whole list is read, so a font may fall back to one listed later. Entries
    // are compared by address as well as by path: a font naming its own path finds no other entry
    // and is refused, unless a second entry has the same path.
    for (size_t i = 0; i < rules.fonts.size(); ++i) {
      for (const std::string& fallback : rules.fonts[i].fallbacks) {
        bool known = false;
        for (const FontRule& other : rules.fonts) known = known || (other.to == fallback && &other != &rules.fonts[i]);
        if (!known)
          throw PackError(sourceName + " fonts[" + std::to_string(i) + "]: fallback " + fallback +
                          " is not another font of the list");
      }
    }
  }
  if (auto it = doc.find("fontTexts"); it != doc.end()) {
    if (!it->is_array()) throw PackError(sourceName + ": \"fontTexts\" must be a list of folders");
    for (const Json& folder : *it) {
      if (!folder.is_string() || folder.get<std::string>().empty())
        throw PackError(sourceName + ": \"fontTexts\" must be a list of folders");
      rules.fontTexts.push_back(folder.get<std::string>());
    }
  }
  // Subset fonts are checked here because "fontTexts" is read after "fonts". A font to be cut down
  // needs at least one folder to take its characters from.
  for (const FontRule& font : rules.fonts)
    if (font.subset && rules.fontTexts.empty())
      throw PackError(sourceName + ": " + font.to + " is cut down (\"subset\") but \"fontTexts\" names no folder");
  return rules;
}

// The pattern must cover the whole name, and letters compare case-sensitively. "*.png" against
// "a.b.png" first takes ".": the "b" then fails to match "p", so the star swallows more until the
// last ".png" fits.
bool PackRules::Matches(const std::string& pattern, const std::string& name) {
  // Iterative glob with backtracking on the last '*'.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star is first tried as matching nothing; mark remembers where in the name its match
      // currently ends.
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the latest star takes one more character and matching resumes just after it.
      // Earlier stars need no retry, since the latest one can absorb whatever they would have.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// For "icons/hp.bar.png", the target "Assets/{dir}/{name}.png" becomes "Assets/icons/hp.bar.png",
// as just the last extension is dropped. Inserted text is not scanned again, so braces in a file
// name stay as they are, and unknown placeholders are copied literally.
std::string PackRules::Expand(const std::string& to, const std::filesystem::path& relative) {
  const std::string file = relative.filename().string();
  const std::string name = relative.filename().replace_extension().string();
  std::string dir = relative.parent_path().generic_string();
  std::string out;
  for (size_t i = 0; i < to.size();) {
    if (to.compare(i, 6, "{name}") == 0) { out += name; i += 6; }
    else if (to.compare(i, 6, "{file}") == 0) { out += file; i += 6; }
    else if (to.compare(i, 5, "{dir}") == 0) { out += dir; i += 5; }
    else out += to[i++];
  }
  // An empty {dir} must not leave "//" or a leading '/'.
  std::string cleaned;
  // A file at the top of "from" turns "Assets/{dir}/{name}" into "Assets//hp", which comes out as
  // "Assets/hp". Doubled slashes written in the rule itself collapse too.
  for (char c : out) {
    if (c == '/' && (cleaned.empty() || cleaned.back() == '/')) continue;
    cleaned += c;
  }
  return cleaned;
}

}  // namespace nv1::pack
