#pragma once
// Small helpers many parts of the game share. This header declares the families; each family
// lives in its own source file (QxUtility_<Family>.cpp). The asset loaders are the one family
// with state: the asset service that start-up publishes.
//
// Nullable values of the original API are modelled as: pointers (null = missing) for engine
// objects, JSON nodes, collections and texts that may be absent; empty vectors for "no list".
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/Bytes.h"
#include "engine/render/Sprite.h"
#include "src/app/Nv1QuillboxService.h"
#include "src/app/QxUtility_Login.h"

namespace nv1 {
class AudioClip;
}

namespace nv1::game {

// An enumeration readable by the getters and readers that check for defined members declares,
// next to it, `constexpr bool QxEnumIsDefined(E, int value)`; it is found by argument lookup.
template <class E>
concept QxCheckedEnum = std::is_enum_v<E> && requires(E e, int v) {
  { QxEnumIsDefined(e, v) } -> std::convertible_to<bool>;
};

// The two JSON node types the game parses into.
template <class Json>
concept QxJsonNode = std::same_as<Json, nlohmann::json> || std::same_as<Json, nlohmann::ordered_json>;

class QxUtility {
 public:
  // ---- Null and empty tests (QxUtility_Text.cpp) -------------------------------------------
  static bool IsNull(const void* object) { return object == nullptr; }
  static bool IsNotNull(const void* object) { return object != nullptr; }
  // Engine objects: missing or destroyed (the engine's liveness test).
  static bool IsNull(const Object* object) { return object == nullptr || !object->IsAlive(); }
  static bool IsNotNull(const Object* object) { return !IsNull(object); }
  template <class T>
  static bool IsNull(const Ref<T>& object) { return !object; }
  template <class T>
  static bool IsNotNull(const Ref<T>& object) { return static_cast<bool>(object); }

  static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
  static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
  static bool IsNotNullAndEmpty(const char* text) { return !IsNullOrEmpty(text); }
  static bool IsNotNullAndEmpty(std::string_view text) { return !text.empty(); }
  // Something other than white space is left after trimming.
  static bool IsTrimNotNullAndEmpty(std::string_view text);
  // Any collection with empty(); a null pointer counts as empty.
  template <class C>
    requires requires(const C& c) { c.empty(); }
  static bool IsNullOrEmpty(const C* collection) { return collection == nullptr || collection->empty(); }
  template <class C>
    requires requires(const C& c) { c.empty(); }
  static bool IsNotNullAndEmpty(const C* collection) { return !IsNullOrEmpty(collection); }

  // ---- Text and bytes (QxUtility_Text.cpp) --------------------------------------------------
  // UTF-8 bytes of the text; ill-formed parts are encoded as U+FFFD.
  static ByteBuffer ToUtf8(std::string_view text);
  static ByteBuffer ToByteArray(std::string_view text) { return ToUtf8(text); }
  // None for a missing text.
  static std::optional<ByteBuffer> StringToByte(const std::string* text);
  // UTF-8 decoding with U+FFFD for ill-formed bytes; the empty text for none.
  static std::string ByteToString(ByteSpan bytes);
  // The platform's default text encoding, which is UTF-8.
  static ByteBuffer ToBytes(std::string_view text) { return ToUtf8(text); }
  static std::string Base64encode(ByteSpan bytes);
  // White space is skipped; text that is not Base64 raises FormatError.
  static ByteBuffer Base64decode(std::string_view text);

  // The value of the first header whose name equals headerName ignoring ASCII case, in the
  // order the response lists them; the empty text when none matches.
  static std::string GetResponseHeaderIgnoreCase(std::span<const std::pair<std::string, std::string>> responseHeaders,
                                                 std::string_view headerName);
  // The device's local time of a Unix time in seconds, formatted with a date pattern such as
  // "yyyy-MM-dd HH:mm:ss". The zone's offset at that very moment is used (summer time included).
  static std::string TimeStampToStrDateTime(int64_t timeStamp, std::string_view formatter);

  // Appends list2 to list1 when both exist.
  template <class T>
  static void Extend(std::vector<T>* list1, const std::vector<T>* list2) {
    if (list1 && list2) list1->insert(list1->end(), list2->begin(), list2->end());
  }

  // ---- Numbers (QxUtility_Number.cpp) -------------------------------------------------------
  enum class NumberStyle {
    // Culture-independent and forgiving: surrounding white space, a leading or trailing sign,
    // parentheses for a negative value, thousands separators, a decimal point (for integers
    // only when the fraction is zero), an exponent and the currency sign "¤".
    Lenient,
    // Surrounding white space, a leading sign and digits.
    Integer,
    // As Integer plus thousands separators, a decimal point and an exponent.
    Float,
  };
  // The number, or none when the text does not parse or leaves the type's range (a float
  // that would be infinite counts as out of range). For int32_t, int64_t, uint32_t, float, double.
  template <class T>
  static std::optional<T> ParseNumber(std::string_view text, NumberStyle style = NumberStyle::Lenient);

  // ---- Text list parsers (QxUtility_List.cpp) -----------------------------------------------
  // Full-width "，" and "；" become "," and ";".
  static std::string ReplaceChineseSymbol(std::string_view text);
  // Blank text gives no pieces. Otherwise trimmed, full-width signs replaced, one trailing
  // separator dropped, then split keeping empty pieces.
  static std::vector<std::string> SplitTextBySingleSep(std::string_view text, char sep = ',');
  // The same, read leniently; pieces that do not parse are skipped.
  static std::vector<int32_t> SplitIntBySingleSep(std::string_view text, char sep = ',');
  static std::vector<int64_t> SplitLongBySingleSep(std::string_view text, char sep = ',');
  static std::vector<float> SplitFloatBySingleSep(std::string_view text, char sep = ',');
  static std::vector<double> SplitDoubleBySingleSep(std::string_view text, char sep = ',');
  // The first two (three) numbers; missing ones are 0.
  static Vector2 SplitVector2BySingleSep(std::string_view text, char sep = ',');
  static Vector3 SplitVector3BySingleSep(std::string_view text, char sep = ',');

  // Groups at firstSep, elements at secondSep. With matchingNum > 0 only groups of exactly
  // that many elements are kept.
  static std::vector<std::vector<std::string>> SplitTextByTwoSep(std::string_view text, int matchingNum = 0,
                                                                 char firstSep = ';', char secondSep = ',');
  // Number forms: elements read leniently (unparsable ones skipped), empty groups dropped.
  static std::vector<std::vector<int32_t>> SplitTextAndTranslateToInt32ByTwoSep(std::string_view text,
                                                                                char firstSep = ';',
                                                                                char secondSep = ',');
  static std::vector<std::vector<int32_t>> SplitTextAndTranslateToIntArrayByTwoSep(std::string_view text,
                                                                                   char firstSep = ';',
                                                                                   char secondSep = ',');
  static std::vector<std::vector<int64_t>> SplitTextAndTranslateToInt64ByTwoSep(std::string_view text,
                                                                                char firstSep = ';',
                                                                                char secondSep = ',');
  // Only groups with exactly matchingNum numbers (when matchingNum > 0).
  static std::vector<std::vector<int64_t>> SplitTextAndTranslateToInt64ByTwoSep_WithMatchNum(
      std::string_view text, int matchingNum, char firstSep = ';', char secondSep = ',');
  static std::vector<std::vector<float>> SplitTextAndTranslateToFloatByTwoSep(std::string_view text,
                                                                              char firstSep = ';',
                                                                              char secondSep = ',');
  // The first two elements of every group, strictly, as a pair; FormatError otherwise.
  static std::vector<std::vector<int64_t>> SplitTextAndTranslateToLongArrayArrayByTwoSep(std::string_view text,
                                                                                        char firstSep = ';',
                                                                                        char secondSep = ',');

  // Parsers of list texts: flat lists at ",", nested ones as groups at ";" of elements at ",".
  // Flat number lists skip what does not parse; nested number lists and enum lists read every
  // element strictly and raise FormatError on a bad one. Empty text or no result: the default.
  static std::vector<int32_t> GetIntArrayByString(std::string_view text, const std::vector<int32_t>& defaultValue = {});
  static std::vector<int64_t> GetLongArrayByString(std::string_view text, const std::vector<int64_t>& defaultValue = {});
  static std::vector<int32_t> GetIntListByString(std::string_view text, const std::vector<int32_t>& defaultValue = {});
  static std::vector<float> GetFloatArrayByString(std::string_view text, const std::vector<float>& defaultValue = {});
  static std::vector<double> GetDoubleArrayByString(std::string_view text, const std::vector<double>& defaultValue = {});
  static std::vector<std::string> GetStringArrayByString(std::string_view text, char sep = ',',
                                                         const std::vector<std::string>& defaultValue = {});
  static std::vector<std::vector<std::string>> GetStringArrayArrayByString(
      std::string_view text, const std::vector<std::vector<std::string>>& defaultValue = {});
  static std::vector<std::vector<int32_t>> GetIntArrayArrayByString(
      std::string_view text, const std::vector<std::vector<int32_t>>& defaultValue = {});
  static std::vector<std::vector<int32_t>> GetIntArrayArrayFromString(
      std::string_view text, const std::vector<std::vector<int32_t>>& defaultValue = {}) {
    return GetIntArrayArrayByString(text, defaultValue);
  }
  static std::vector<std::vector<int64_t>> GetLongArrayArrayByString(
      std::string_view text, const std::vector<std::vector<int64_t>>& defaultValue = {});
  static std::vector<std::vector<float>> GetFloatArrayArrayByString(
      std::string_view text, const std::vector<std::vector<float>>& defaultValue = {});
  static std::vector<std::vector<double>> GetDoubleArrayArrayByString(
      std::string_view text, const std::vector<std::vector<double>>& defaultValue = {});
  // Each group of at least two numbers (read leniently) maps its first to its second; later
  // groups replace earlier ones. Blank text gives the default.
  static std::map<int64_t, int32_t> GetLongDicFromString_long_int(std::string_view text,
                                                                  const std::map<int64_t, int32_t>& defaultValue = {});
  // The first two numbers, else the default.
  static Vector2 GetVector2ByString(std::string_view text, Vector2 defaultValue = {});
  template <class E>
    requires std::is_enum_v<E>
  static std::vector<E> GetEnumListFromString(std::string_view text, const std::vector<E>& defaultValue = {}) {
    const std::vector<int32_t> values = StrictIntList(text);
    if (values.empty()) return defaultValue;
    std::vector<E> out;
    for (int32_t v : values) out.push_back(static_cast<E>(v));
    return out;
  }
  template <class E>
    requires std::is_enum_v<E>
  static std::vector<E> GetEnumArrayFromString(std::string_view text, const std::vector<E>& defaultValue = {}) {
    return GetEnumListFromString<E>(text, defaultValue);
  }

  // ---- Bit masks (QxUtility_List.cpp, QxUtility_Json.cpp, QxUtility_Stream.cpp) --------------
  // ORs 1 << (value & 31) over the values, skipping zeros when asked.
  static int32_t IntArrayToBitMask(const std::vector<int32_t>& values, bool isIgnoreZero);

  // ---- JSON getters (QxUtility_Json.cpp) ----------------------------------------------------
  // Every getter takes the node by pointer (null = missing) and never raises: a missing node,
  // member, null member, empty text or unparsable value gives the default. A member's text is
  // a string's characters, a number's digits, True or False, or the JSON of an array/object.
  template <QxJsonNode Json>
  static const Json* GetJsonDataWithKeys(const Json* node, const std::vector<std::string>& keys);
  template <QxJsonNode Json>
  static int32_t GetIntWithKey(const Json* node, std::string_view key, int32_t defaultValue);
  template <QxJsonNode Json>
  static int32_t GetIntWithKeys(const Json* node, int32_t defaultValue, const std::vector<std::string>& keys);
  template <QxJsonNode Json>
  static int64_t GetLongWithKey(const Json* node, std::string_view key, int64_t defaultValue);
  template <QxJsonNode Json>
  static int64_t GetLongWithKeys(const Json* node, int64_t defaultValue, const std::vector<std::string>& keys);
  template <QxJsonNode Json>
  static uint32_t GetUIntWithKey(const Json* node, std::string_view key, uint32_t defaultValue);
  // isShowInfo has no effect.
  template <QxJsonNode Json>
  static float GetFloatWithKey(const Json* node, std::string_view key, float defaultValue, bool isShowInfo = false);
  template <QxJsonNode Json>
  static float GetFloatWithKeys(const Json* node, float defaultValue, bool isShowInfo,
                                const std::vector<std::string>& keys);
  template <QxJsonNode Json>
  static double GetDoubleWithKey(const Json* node, std::string_view key, double defaultValue);
  template <QxJsonNode Json>
  static std::string GetStringWithKey(const Json* node, std::string_view key, std::string_view defaultValue);
  template <QxJsonNode Json>
  static std::string GetStringWithKeys(const Json* node, std::string_view defaultValue,
                                       const std::vector<std::string>& keys);
  // False for "0" and any casing of "false", true for other text.
  template <QxJsonNode Json>
  static bool GetBoolWithKey(const Json* node, std::string_view key, bool defaultValue);
  template <QxJsonNode Json>
  static bool GetBoolWithKeys(const Json* node, bool defaultValue, const std::vector<std::string>& keys);
  // An integer (read leniently) that is a defined member of E, else the default.
  template <QxCheckedEnum E, QxJsonNode Json>
  static E GetEnumWithKeys(const Json* node, E defaultValue, const std::vector<std::string>& keys) {
    const std::optional<int32_t> v = ReadIntMember(node, keys);
    return v && QxEnumIsDefined(defaultValue, *v) ? static_cast<E>(*v) : defaultValue;
  }
  template <QxCheckedEnum E, QxJsonNode Json>
  static E GetEnumWithKey(const Json* node, std::string_view key, E defaultValue) {
    return GetEnumWithKeys(node, defaultValue, {std::string(key)});
  }
  // The node exists and has the (non-empty) key; any of the keys.
  template <QxJsonNode Json>
  static bool IsContainKey(const Json* node, std::string_view key);
  template <QxJsonNode Json>
  static bool ContainsKeys(const Json* node, const std::vector<std::string>& keys);
  template <QxJsonNode Json>
  static const Json* GetValue(const Json* node, std::string_view key);
  // ", name:text" for every member of an object node.
  template <QxJsonNode Json>
  static std::string ToSourceString(const Json* node);

  // ---- JSON list getters (QxUtility_Json.cpp): the member's text through the parsers above --
  template <QxJsonNode Json>
  static std::vector<std::string> GetStringArrayWithKey(const Json* node, std::string_view key, char sep = ',',
                                                        const std::vector<std::string>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<int32_t> GetIntArrayWithKey(const Json* node, std::string_view key,
                                                 const std::vector<int32_t>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<int64_t> GetLongArrayWithKey(const Json* node, std::string_view key,
                                                  const std::vector<int64_t>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<int64_t> GetLongListWithKey(const Json* node, std::string_view key,
                                                 const std::vector<int64_t>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<float> GetFloatArrayWithKey(const Json* node, std::string_view key,
                                                 const std::vector<float>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<double> GetDoubleArrayWithKey(const Json* node, std::string_view key,
                                                   const std::vector<double>& defaultValue = {});
  template <QxJsonNode Json>
  static std::set<int32_t> GetIntSetWithKey(const Json* node, std::string_view key,
                                            const std::set<int32_t>& defaultValue = {});
  // The first two numbers, else the default.
  template <QxJsonNode Json>
  static Vector2Int GetVector2IntWithKey(const Json* node, std::string_view key, Vector2Int defaultValue = {});
  template <QxJsonNode Json>
  static Vector2 GetVector2WithKey(const Json* node, std::string_view key, Vector2 defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<std::vector<std::string>> GetStringStringArrayWithKey(
      const Json* node, std::string_view key, const std::vector<std::vector<std::string>>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<std::vector<std::string>> GetStringArrayArrayWithKey(
      const Json* node, std::string_view key, const std::vector<std::vector<std::string>>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<std::vector<int64_t>> GetLongArrayArrayWithKey(
      const Json* node, std::string_view key, const std::vector<std::vector<int64_t>>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<std::vector<int64_t>> GetLongArrayListWithKey(
      const Json* node, std::string_view key, const std::vector<std::vector<int64_t>>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<std::vector<float>> GetFloatArrayArrayWithKey(
      const Json* node, std::string_view key, const std::vector<std::vector<float>>& defaultValue = {});
  template <QxJsonNode Json>
  static std::vector<std::vector<int32_t>> GetIntArrayArrayWithKey(
      const Json* node, std::string_view key, const std::vector<std::vector<int32_t>>& defaultValue = {});
  // A missing member gives the default; a present one a new map (see GetLongDicFromString_long_int).
  template <QxJsonNode Json>
  static std::map<int32_t, int32_t> GetIntDicWithKey(const Json* node, std::string_view key,
                                                     const std::map<int32_t, int32_t>& defaultValue = {});
  template <QxJsonNode Json>
  static std::map<int64_t, int32_t> GetLongDicWithKey_long_int(const Json* node, std::string_view key,
                                                               const std::map<int64_t, int32_t>& defaultValue = {});
  template <class E, QxJsonNode Json>
    requires std::is_enum_v<E>
  static std::vector<E> GetEnumListWithKey(const Json* node, std::string_view key,
                                           const std::vector<E>& defaultValue = {}) {
    return GetEnumListFromString<E>(GetStringWithKey(node, key, ""), defaultValue);
  }
  template <class E, QxJsonNode Json>
    requires std::is_enum_v<E>
  static std::vector<E> GetEnumArrayWithKey(const Json* node, std::string_view key,
                                            const std::vector<E>& defaultValue = {}) {
    return GetEnumListWithKey<E>(node, key, defaultValue);
  }
  // An array of arrays as integer lists (inner items that are not arrays are skipped, inner
  // numbers that do not read are skipped); a node that is not an array gives the default.
  template <QxJsonNode Json>
  static std::vector<std::vector<int32_t>> GetIntListListByJsonData(
      const Json* node, const std::vector<std::vector<int32_t>>& defaultValue = {});
  // The members "x" and "y" (0 when missing), z = 0.
  template <QxJsonNode Json>
  static Vector3Int GetVector3IntByJsonData(const Json* node);
  // IntArrayToBitMask of the member's numbers, zeros skipped; 0 when missing. The default
  // argument has no effect.
  template <QxJsonNode Json>
  static int32_t GetBitFromIntArrayWithKey(const Json* node, std::string_view key, int32_t defaultValue = 0);

  // ---- Byte-stream readers (QxUtility_Stream.cpp) -------------------------------------------
  // Little-endian: a 32-bit count, then that many elements; strings carry a 7-bit length.
  // A count of 0 gives nothing (or the default where one is taken). A negative count raises
  // InvalidDataError for the array forms and gives an empty list for the list forms. A count
  // that needs more bytes than are left raises EndOfStreamError before anything is allocated.
  static std::vector<int32_t> ReadIntArray(ByteReader& reader, const std::vector<int32_t>& defaultValue = {});
  static std::vector<int32_t> ReadIntList(ByteReader& reader);
  static std::vector<int64_t> ReadLongArray(ByteReader& reader);
  static std::vector<int64_t> ReadLongList(ByteReader& reader, const std::vector<int64_t>& defaultValue = {});
  static std::vector<float> ReadFloatArray(ByteReader& reader, const std::vector<float>& defaultValue = {});
  static std::vector<double> ReadDoubleArray(ByteReader& reader);
  static std::vector<std::string> ReadStringArray(ByteReader& reader);
  template <class E>
    requires std::is_enum_v<E>
  static std::vector<E> ReadEnumArray(ByteReader& reader) {
    std::vector<E> out;
    for (int32_t v : ReadIntArray(reader)) out.push_back(static_cast<E>(v));
    return out;
  }
  static std::vector<std::vector<int32_t>> ReadIntArrayArray(ByteReader& reader);
  static std::vector<std::vector<int32_t>> ReadIntArrayList(ByteReader& reader);
  static std::vector<std::vector<int64_t>> ReadLongArrayArray(ByteReader& reader);
  static std::vector<std::vector<int64_t>> ReadLongArrayList(ByteReader& reader);
  static std::vector<std::vector<float>> ReadFloatArrayArray(ByteReader& reader);
  static std::vector<std::vector<std::vector<float>>> ReadFloatArrayArrayArray(ByteReader& reader);
  static std::vector<std::vector<std::string>> ReadStringArrayArray(ByteReader& reader);
  static std::vector<std::vector<std::string>> ReadStringArrayList(ByteReader& reader);
  static std::string ReadStringWithDefault(ByteReader& reader, std::string_view defaultValue);
  // One string read strictly as an integer; FormatError otherwise.
  static int32_t ReadIntFromString(ByteReader& reader);
  // A 32-bit integer; true exactly when it is 1.
  static bool ReadBoolFromInt(ByteReader& reader);
  // A float array; the default when it holds fewer than two.
  static Vector2 ReadVector2(ByteReader& reader, Vector2 defaultValue = {});
  static int32_t ReadBitFromIntArray(ByteReader& reader);

  // ---- Local sign-in record (QxUtility_Login.cpp) -------------------------------------------
  // Non-empty and not the invalid user id.
  static bool IsPlatformUserIdValid(std::string_view uid);
  // Only the local sign-in (type 999) does anything: it signs in as "qx_uid_1".
  static void PlayerLogin(int32_t loginType);
  // Ignores a missing result or an invalid uid; otherwise stores the login type and uid in the
  // stored settings ("LAST_LOGIN_TYPE_KEY", "LOGIN_UID_KEY") and sets the login values. The
  // result's success is not looked at.
  static void LoginCallback_Login(const QxLoginCallbackResult* result);


  // ---- Asset loaders (QxUtility_Assets.cpp) -------------------------------------------------
  // Asset names become package paths under "Assets/QxRes/" and reach the asset service once it
  // is ready; before that every loader gives nothing (only QxLoadRes says so, as an error).
  // Names from data end up in paths: they only ever resolve by exact manifest lookup.
  static constexpr std::string_view FlashGoAssetDirectory = "Assets/QxRes/FlashGO_nv1";
  static constexpr std::string_view AudioAssetDirectory = "Assets/QxRes/Audio";
  static constexpr std::string_view UiPrefabAssetDirectory = "Assets/QxRes/Prefabs/Nv1";
  static constexpr std::string_view FlashSpriteAssetDirectory = "Assets/QxRes/FlashRuntime_nv1/sprite";
  static constexpr std::string_view UiImageAssetDirectory = "Assets/QxRes/UIImage";

  // The asset service; start-up assigns it once the service has initialised.
  static inline std::shared_ptr<Nv1QuillboxService> quillboxService;
  static void Configure(std::shared_ptr<Nv1QuillboxService> service) { quillboxService = std::move(service); }
  // The service is set and initialised.
  static bool IsReady() { return quillboxService && quillboxService->IsInitialized(); }

  // The asset, or null: silently for an empty path, with an error before the service is ready,
  // with the service's warning when the load fails.
  template <LoadableAsset T>
  static std::shared_ptr<T> QxLoadRes(std::string_view resourcePath) {
    if (resourcePath.empty()) return nullptr;
    if (!IsReady()) {
      Log::Error("QxUtility 资源系统尚未初始化: " + std::string(resourcePath));
      return nullptr;
    }
    return quillboxService->LoadAssetSync<T>(resourcePath);
  }
  // For assets that may miss: false, silently, for an empty path, before the service is ready
  // or for a path the package does not list.
  template <LoadableAsset T>
  static bool QxTryLoadRes(std::string_view resourcePath, std::shared_ptr<T>& asset) {
    asset.reset();
    if (resourcePath.empty() || !IsReady()) return false;
    return quillboxService->TryLoadAssetSync<T>(resourcePath, asset);
  }

  // Whether the package lists the path (so a failed load is damage, not absence), and why the
  // last load of a listed path failed.
  static bool QxIsListedRes(std::string_view resourcePath) {
    return IsReady() && quillboxService->IsAssetPathAvailable(resourcePath);
  }
  static std::string QxLastLoadError() { return IsReady() ? quillboxService->LastLoadError() : std::string(); }

  // "Assets/QxRes/Prefabs/Nv1/" + name + ".prefab".
  static std::string QxBuildUiPrefabPath(std::string_view prefabName);
  static std::shared_ptr<Template> QxLoadUiPrefab(std::string_view prefabName);
  // A copy of the interface template under the parent (keeping the template's placement as
  // world placement when worldPositionStays, else as local placement), with the language's
  // main font on its texts. Null, with an error, for a missing template.
  static SceneObject* QxInstantiateUiPrefab(const Template* prefab, SceneObject* parent,
                                            bool worldPositionStays = false);
  // The same for the scene object of a component of a template; returns the copy's component.
  template <class T>
    requires std::is_base_of_v<Component, T>
  static T* QxInstantiateUiPrefab(const T* prefabComponent, SceneObject* parent, bool worldPositionStays = false) {
    if (!prefabComponent) {
      Log::Error("[QxUtility] 无法实例化 uGUI 组件模板：prefabComponent 为空。");
      return nullptr;
    }
    T* copy = Instantiate(*prefabComponent, parent, worldPositionStays);
    ApplyCurrentFontToHierarchy(copy->sceneObject());
    return copy;
  }

  // "Assets/QxRes/Audio/" + name; the caller adds the extension.
  static std::string QxBuildMusicPath(std::string_view audioName);
  // name + ".mp3", else name + ".wav", else a warning and null.
  static std::shared_ptr<AudioClip> QxLoadAudioClip(std::string_view audioName);
  // The interface image in the language's folder ("TC" for both Chinese languages), else the
  // English one, except for the images a language must have itself (then an error, false).
  static bool QxTryLoadUiSprite(std::string_view spriteName, std::shared_ptr<Sprite>& sprite);

  // Scope wrappers: nothing happens before the service is ready. Begin returns whether the
  // service was ready; close the scope only when it returned true. The service's errors pass.
  static bool QxBeginAssetLoadScope(std::string_view scopeName);
  static void QxEndAssetLoadScope(std::string_view scopeName);
  static Task<> QxReleaseAssetLoadScopeAsync(std::string scopeName);

  // ---- Animation asset paths (QxUtility_FlashAssets.cpp) ------------------------------------
  // Templates: "Assets/QxRes/FlashGO_nv1/" + name + ".prefab". Sprites:
  // "Assets/QxRes/FlashRuntime_nv1/sprite/" + group + "/" + name + ".png", the group derived
  // from the name: char<N>, foe<N>, eff, mov_common, ui or misc.
  static std::string QxBuildFlashGoPrefabPath(std::string_view flashName);
  static std::shared_ptr<Template> QxLoadFlashGoPrefab(std::string_view flashName);
  static std::string QxBuildFlashSpritePath(std::string_view spriteName);
  static std::string ResolveFlashSpriteGroup(std::string_view spriteName);
  // The first occurrence of prefix (exact case, anywhere in the name) followed by decimal
  // digits gives prefix + those digits.
  static bool TryExtractIdGroup(std::string_view spriteName, std::string_view prefix, std::string& groupName);
  static bool QxTryLoadFlashSprite(std::string_view spriteName, std::shared_ptr<Sprite>& sprite);

 private:
  template <QxJsonNode Json>
  static std::optional<int32_t> ReadIntMember(const Json* node, const std::vector<std::string>& keys);
  // Every element strictly as an integer (FormatError on a bad one); empty for blank text.
  static std::vector<int32_t> StrictIntList(std::string_view text);
  static void ApplyCurrentFontToHierarchy(SceneObject* root);
};

}  // namespace nv1::game
