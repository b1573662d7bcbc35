/*
 * Describes the Linux machine from system files, uname and the locale variables. The device and
 * system names are built from whichever sources give text, with fixed wording as the last resort.
 * For the language, systemLocale picks the override or else the environment, ParseLocale splits
 * that name into language, script and region, and LanguageOf maps the result to the enum. Nothing
 * is cached, so a changed override or environment takes effect on the next call; the override is
 * the only state kept here.
 */
#include "engine/core/SystemInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace nv1 {
namespace {

// Empty means that no override is set. The string is never deleted, so it remains valid during
// static destruction.
std::string& LocaleOverride() {
  static std::string* name = new std::string;
  return *name;
}

// The lambda takes unsigned char because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
std::string Title(std::string s) {
  s = Lower(std::move(s));
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}
// The empty check matters because all_of is true for an empty range, and "en__US" splits into a
// part with no characters.
bool AllAlpha(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// A file that cannot be opened and a line of only whitespace both give "", which deviceModel
// treats as absent.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

std::string OsReleasePrettyName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=".
    std::string v = line.substr(12);
    // Drops the first and last character of a quoted value. The size check keeps size() - 2 from
    // wrapping around when the value is a lone quote.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
    return v;
  }
  return "";
}

std::string EnvironmentLocale() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    // A neutral locale passes the choice to the next variable instead of ending the search:
    // LC_ALL=C.UTF-8 with LANG=de_DE.UTF-8 gives "de_DE.UTF-8".
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
    return s;
  }
  return "";
}

}  // namespace

std::string SystemInfo::deviceModel() {
  std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
  std::string product = FirstLine("/sys/class/dmi/id/product_name");
  // Joins both names when both are present, otherwise takes the one that is not empty; with
  // neither, the machine type from uname is used below.
  std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
  if (!model.empty()) return model;
  utsname u{};
  if (::uname(&u) == 0) return std::string("Linux PC (") + u.machine + ")";
  return "Linux PC";
}

std::string SystemInfo::operatingSystem() {
  std::string os = "Linux";
  utsname u{};
  if (::uname(&u) == 0) os = std::string(u.sysname) + " " + u.release;
  std::string pretty = OsReleasePrettyName();
  return pretty.empty() ? os : os + " " + pretty;
}

// For "sr_RS.UTF-8@latin" the modifier is "latin", the rest shrinks to "sr_RS", and the result is
// language "sr", script "Latn", region "RS". A name without a usable language gives an empty
// locale.
SystemLocale SystemInfo::ParseLocale(const std::string& name) {
  SystemLocale out;
  std::string s = name;
  std::string modifier;
  // The modifier has to be taken before the codeset is cut, because cutting at the dot drops
  // everything after it, "@latin" included.
  if (size_t at = s.find('@'); at != std::string::npos) {
    modifier = Lower(s.substr(at + 1));
    s.resize(at);
  }
  if (size_t dot = s.find('.'); dot != std::string::npos) s.resize(dot);
  // Split on '_' or '-': language, then an optional four-letter script, then a region.
  std::vector<std::string> parts;
  std::string part;
  for (char c : s) {
    if (c == '_' || c == '-') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last part has no separator after it, so it is added here. An empty name thus gives one
  // empty part, which the next check rejects.
  parts.push_back(part);
  if (parts.empty() || !AllAlpha(parts[0]) || parts[0].size() < 2 || parts[0].size() > 3) return {};
  out.language = Lower(parts[0]);
  if (out.language == "in") out.language = "id";  // the old code for Indonesian
  // A script counts only before a region, as in "zh-Hant-TW". A region is two letters, or three
  // characters starting with a digit, as in "es-419". Parts of other shapes are skipped.
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].size() == 4 && AllAlpha(parts[i]) && out.script.empty() && out.region.empty())
      out.script = Title(parts[i]);
    else if ((parts[i].size() == 2 && AllAlpha(parts[i])) || (parts[i].size() == 3 && std::isdigit(static_cast<unsigned char>(parts[i][0]))))
      out.region = Upper(parts[i]);
  }
  // A script written in the name wins over the modifier; modifiers not listed, such as "@euro",
  // are ignored.
  if (out.script.empty()) {
    if (modifier == "latin") out.script = "Latn";
    else if (modifier == "cyrillic") out.script = "Cyrl";
    else if (modifier == "hans") out.script = "Hans";
    else if (modifier == "hant") out.script = "Hant";
  }
  return out;
}

// Comparisons are case-sensitive and expect the casing that ParseLocale produces: "zh", "Hant",
// "TW".
SystemLanguage SystemInfo::LanguageOf(const SystemLocale& l) {
  const std::string& c = l.language;
  if (c.empty()) return SystemLanguage::Unknown;
  if (c == "zh") {
    // The script is asked before the region because it is the more exact sign: "zh-Hans-HK" is
    // simplified although HK alone means traditional.
    if (l.script == "Hant") return SystemLanguage::ChineseTraditional;
    if (l.script == "Hans") return SystemLanguage::ChineseSimplified;
    if (l.region == "TW" || l.region == "HK" || l.region == "MO") return SystemLanguage::ChineseTraditional;
    if (l.region == "CN" || l.region == "SG") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  struct Entry {
    const char* code;
    SystemLanguage language;
  };
  static const Entry kTable[] = {
      {"ar", SystemLanguage::Arabic},     {"en", SystemLanguage::English},    {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},     {"id", SystemLanguage::Indonesian}, {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},     {"pt", SystemLanguage::Portuguese}, {"es", SystemLanguage::Spanish},
  };
  for (const Entry& e : kTable)
    if (c == e.code) return e.language;
  // A language that was recognised but is not in the table; Unknown is kept for an empty code.
  return SystemLanguage::Other;
}

SystemLocale SystemInfo::systemLocale() {
  const std::string& forced = LocaleOverride();
  // An override skips the filter in EnvironmentLocale, so forcing "C" parses to an empty locale
  // and the language becomes Unknown.
  return ParseLocale(forced.empty() ? EnvironmentLocale() : forced);
}

SystemLanguage SystemInfo::systemLanguage() { return LanguageOf(systemLocale()); }

void SystemInfo::SetLocaleOverride(const std::string& name) { LocaleOverride() = name; }
void SystemInfo::ResetForTests() { LocaleOverride().clear(); }

}  // namespace nv1
