/*
 * Finds display texts by key in the current language's table and puts numbers into texts that have
 * a placeholder. Lookups first pass through EnsureLoaded, which keeps one language's table and the
 * "EN" table in a static cache and reloads them when the language code changes. On a miss, a
 * language that requires exact resources logs an error and shows the key, while others try "EN"
 * before the key. CheckStringTables works apart from the cache and throws for a table that is
 * listed but cannot be read, which a lookup would treat as empty.
 */
#include "src/app/QxGameLocaleString.h"

#include "engine/assets/TextAsset.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/Utf8.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game {
namespace {

struct Cache {
  // While this is false the table pointers may be null, so readers fall back to EmptyTable.
  bool loaded = false;
  std::string cachedLanguage;
  std::shared_ptr<const QxGameLocaleString::StringTable> cachedStrings;
  // The very table of cachedStrings when the cached language is "EN".
  std::shared_ptr<const QxGameLocaleString::StringTable> cachedFallbackStrings;
};

Cache& GetCache() {
  static Cache cache;
  return cache;
}

const QxGameLocaleString::StringTable& EmptyTable() {
  // A lasting object lets GetLocaleString bind a reference to it or to a cached table without
  // copying either.
  static const QxGameLocaleString::StringTable empty;
  return empty;
}

// "{0}" is the value, "{{" and "}}" single braces. A text whose braces form nothing else is
// formatted that way; any other brace (a lone one, another index, a format or alignment) leaves
// the text as it is apart from its "{0}" items, so a damaged table text still shows its number.
std::string FillSingleArgument(std::string_view text, const std::string& value) {
  std::string out;
  out.reserve(text.size() + value.size());
  for (size_t i = 0; i < text.size();) {
    // Pairs are consumed from the left, so with 7 the text "{{0}} {0}" becomes "{0} 7" and
    // "{{{0}}}" becomes "{7}".
    if (text.substr(i, 3) == "{0}") {
      out += value;
      i += 3;
    } else if (text.substr(i, 2) == "{{" || text.substr(i, 2) == "}}") {
      out += text[i];
      i += 2;
    } else if (text[i] == '{' || text[i] == '}') {
      // Starts again from the original text and discards the output so far, so double braces stay
      // double: "{{x}} {0} {1}" with 7 gives "{{x}} 7 {1}".
      return QxGameLocaleString::ReplaceAll(text, "{0}", value);
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<const QxGameLocaleString::StringTable> QxGameLocaleString::LoadStringsForLanguage(std::string_view code) {
  const std::string path = std::string(TableAssetDirectory) + "/" + std::string(code) + "/" + std::string(TableAssetName);
  const bool exact = Nv1LanguageSettings::RequiresExactLocalizationResources(code);
  std::shared_ptr<TextAsset> asset;
  if (!QxUtility::QxTryLoadRes<TextAsset>(path, asset) || !asset) {
    if (exact) {
      Log::Error("[Nv1LocalizedText] 正式新增语言 Localizable.strings 缺失：language=" + std::string(code) + "，path=" + path);
    }
    // An empty table, not null, so the result can be dereferenced and lookups simply miss.
    return std::make_shared<const StringTable>();
  }
  auto table = std::make_shared<const StringTable>(ParseStrings(Utf8::DecodeLenient(asset->bytes())));
  // A wrong count is only logged; the table is still returned and used.
  if (exact && table->size() != static_cast<size_t>(ExpectedExactLanguageKeyCount)) {
    Log::Error("[Nv1LocalizedText] 正式新增语言 Localizable.strings key 数量异常：language=" + std::string(code) +
               "，expected=" + std::to_string(ExpectedExactLanguageKeyCount) + "，actual=" + std::to_string(table->size()) +
               "，path=" + path);
  }
  return table;
}

void QxGameLocaleString::CheckStringTables() {
  for (Qx_Language_Type language : Nv1LanguageSettings::LocalizationResourceLanguages()) {
    const std::string path = std::string(TableAssetDirectory) + "/" + Nv1LanguageSettings::GetLanguageDirectory(language) +
                             "/" + std::string(TableAssetName);
    std::shared_ptr<TextAsset> asset;
    // A table that is not listed is accepted as absent. The first listed one that fails to load
    // ends the check, so later languages are not looked at.
    if (QxUtility::QxTryLoadRes<TextAsset>(path, asset) || !QxUtility::QxIsListedRes(path)) continue;
    throw InvalidDataError("[Nv1LocalizedText] 文本表已损坏，无法读取，path=" + path + "：" + QxUtility::QxLastLoadError());
  }
}

void QxGameLocaleString::EnsureLoaded() {
  Cache& cache = GetCache();
  const std::string& code = Nv1DataFile::CurrentLanguage();
  if (cache.loaded && cache.cachedLanguage == code) return;
  // Before the asset service is ready every table would read as missing, and an empty table would
  // then be kept for the run.
  if (!QxUtility::IsReady()) return;
  cache.cachedLanguage = code;
  cache.cachedStrings = LoadStringsForLanguage(code);
  // For "EN" both pointers share one table, which avoids parsing it twice.
  cache.cachedFallbackStrings = code == "EN" ? cache.cachedStrings : LoadStringsForLanguage("EN");
  cache.loaded = true;
}

std::string QxGameLocaleString::GetLocaleString(std::string_view key) {
  EnsureLoaded();
  const Cache& cache = GetCache();
  const StringTable& strings = cache.cachedStrings ? *cache.cachedStrings : EmptyTable();
  // An entry with an empty text counts as found and is returned as it is, without trying "EN".
  if (auto it = strings.find(key); it != strings.end()) return it->second;
  // Until tables are loaded every key misses, so the error is held back and the key is returned
  // further down.
  if (cache.loaded && Nv1LanguageSettings::RequiresExactLocalizationResources(cache.cachedLanguage)) {
    Log::Error("[Nv1LocalizedText] 正式新增语言 Localizable.strings 缺少 key：language=" + cache.cachedLanguage +
               "，key=" + std::string(key));
    return std::string(key);
  }
  const StringTable& fallback = cache.cachedFallbackStrings ? *cache.cachedFallbackStrings : EmptyTable();
  if (auto it = fallback.find(key); it != fallback.end()) return it->second;
  return std::string(key);
}

std::string QxGameLocaleString::FormatLocaleInteger(std::string_view key, int value) {
  const std::string number = std::to_string(value);
  const std::string text = GetLocaleString(key);
  if (text.empty()) return number;
  // Brings both placeholder styles to one form: "Wave %d: 50%%" with 3 becomes "Wave {0}: 50%%",
  // then "Wave 3: 50%".
  const std::string placeholders = ReplaceAll(ReplaceAll(text, "%d", "{0}"), "%i", "{0}");
  // A text without a placeholder is not treated as a format, so its "%%" and double braces stay as
  // written.
  if (placeholders.find("{0}") == std::string::npos) return placeholders;
  return ReplaceAll(FillSingleArgument(placeholders, number), "%%", "%");
}

std::string QxGameLocaleString::GetStreetName(int streetId) {
  // A street without an entry shows its key, the prefix followed by the number.
  return GetLocaleString(std::string(STREET_NAME_KEY_PREFIX) + std::to_string(streetId));
}

// Names the language of the cached tables: empty before the first load, and after a language
// change still the old code until the next lookup.
const std::string& QxGameLocaleString::CachedLanguage() { return GetCache().cachedLanguage; }

void QxGameLocaleString::ResetForTests() { GetCache() = Cache{}; }

}  // namespace nv1::game
