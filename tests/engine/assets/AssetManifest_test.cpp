/*
 * Checks how AssetManifest turns JSON text into asset entries, how it refuses damaged text, and
 * how it checks recorded hashes. Most tests build a document with Manifest(), parse it, and then
 * look at entries() and Find(); the refusals go through ErrorOf(), which turns the exception into
 * text that can be compared. Two kinds of trouble are kept apart: a broken rule of the document
 * throws InvalidDataError, while a malformed path, a malformed file name or an empty kind leaves
 * the entry in the list with an invalidReason, hidden from Find(). The last test feeds HashCheck
 * in pieces and needs no manifest.
 */
#include "engine/assets/AssetManifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// The text is handed to Parse directly, so this name needs no file behind it; it returns in the
// error messages, which the tests compare in full.
constexpr const char* kSource = "pkg/DefaultPackage.manifest.json";

// A manifest with the given asset list and extra top-level members (after the standard ones).
std::string Manifest(const std::string& assets, const std::string& extra = "") {
  // The extra text is spliced in just before "assets", so it must end with a comma or the document
  // is no longer JSON. Because a repeated key counts with its last value, an extra
  // "build":"online", overrides the standard "offline" written before it.
  return R"({"format":"nv1-package-manifest","formatVersion":1,"package":"DefaultPackage","version":"v1",)"
         R"("build":"offline",)" +
         extra + R"("assets":)" + assets + "}";
}

// Returns the message of the InvalidDataError, or an empty string when the text parses. Another
// exception type is not caught here and fails the calling test.
std::string ErrorOf(const std::string& text, std::string_view format = AssetManifest::kManifestFormat) {
  try {
    AssetManifest::Parse(text, kSource, format);
  } catch (const InvalidDataError& e) {
    return e.what();
  }
  return "";
}

// One entry with each field the reader knows. The two-digit hash is accepted because parsing keeps
// it as text and compares it with no file.
const std::string kGood = R"([{"path":"Assets/a.png","kind":"texture","root":"package","file":"files/a.png",)"
                          R"("size":5,"hash":"nv1w64:00","import":{"pivot":[0.5,0.5],"pixelsPerUnit":100}}])";

TEST(AssetManifestTest, ReadsEveryFieldOfAnEntry) {
  const AssetManifest manifest = AssetManifest::Parse(Manifest(kGood, R"("contentRoot":"/c",)"), kSource);
  EXPECT_EQ(manifest.packageName(), "DefaultPackage");
  EXPECT_EQ(manifest.version(), "v1");
  EXPECT_EQ(manifest.build(), "offline");
  EXPECT_EQ(manifest.contentRoot(), "/c");
  ASSERT_EQ(manifest.entries().size(), 1u);
  const AssetEntry& e = manifest.entries()[0];
  EXPECT_EQ(e.path, "Assets/a.png");
  EXPECT_EQ(e.kind, "texture");
  EXPECT_EQ(e.root, AssetRoot::Package);
  EXPECT_EQ(e.file, "files/a.png");
  EXPECT_EQ(e.size, 5u);
  EXPECT_EQ(e.hash, "nv1w64:00");
  EXPECT_EQ(e.import.dump(), R"({"pivot":[0.5,0.5],"pixelsPerUnit":100})");
  // The number must stay an integer through parsing; read as a float, it would be written back
  // differently.
  EXPECT_TRUE(e.import["pixelsPerUnit"].is_number_unsigned());
  EXPECT_TRUE(e.valid);
  // Find() returns the address of the element inside entries(), not of a copy, so the pointers can
  // be compared.
  EXPECT_EQ(manifest.Find("Assets/a.png"), &e);
  // What nv1-pack writes reads back the same.
  EXPECT_EQ(AssetManifest::Parse(manifest.ToJson(), kSource).ToJson(), manifest.ToJson());
}

TEST(AssetManifestTest, EscapedPathsReadAsTheirCharactersAndControlCharactersMakeThemInvalid) {
  const AssetManifest manifest = AssetManifest::Parse(
      Manifest(R"([{"path":"\u0041ssets\/\u4e2d\ud83d\ude00.txt","kind":"text","file":"files/a.txt"},)"
               R"({"path":"Assets/nul\u0000.txt","kind":"text","file":"files/b.txt"},)"
               R"({"path":"Assets/back\\slash.txt","kind":"text","file":"files/c.txt"},)"
               R"({"path":"Assets/tab.txt","kind":"text","file":"files/\t.txt"}])"),
      kSource);
  // Three of the four entries are malformed, yet they stay in the list and the manifest still
  // parses.
  ASSERT_EQ(manifest.entries().size(), 4u);
  EXPECT_EQ(manifest.entries()[0].path, "Assets/\xE4\xB8\xAD\xF0\x9F\x98\x80.txt");
  EXPECT_TRUE(manifest.Find("Assets/\xE4\xB8\xAD\xF0\x9F\x98\x80.txt"));
  // The length is given because a C string would end at the zero byte: 7 for "Assets/", 3 for
  // "nul", 1 for the zero and 4 for ".txt" make 15.
  EXPECT_EQ(manifest.entries()[1].path, std::string("Assets/nul\0.txt", 15));
  EXPECT_EQ(manifest.entries()[1].invalidReason, "malformed path");
  EXPECT_EQ(manifest.entries()[2].path, "Assets/back\\slash.txt");
  EXPECT_EQ(manifest.entries()[2].invalidReason, "malformed path");
  EXPECT_EQ(manifest.entries()[3].invalidReason, "malformed file name");
  // This entry's path is well formed and only its file name holds a tab, but Find() hides an entry
  // that is invalid for either reason.
  EXPECT_FALSE(manifest.Find(manifest.entries()[3].path));
}

TEST(AssetManifestTest, UnknownMembersAreSkippedWhateverTheyHold) {
  // The unknown members hold names the reader knows, such as "path", "size", "kind" and "assets",
  // with values that would be refused in their proper place. They must not be taken for the
  // entry's own. The string under "x" holds a quote and closing brackets, which would end the
  // entry early if brackets were counted inside strings.
  const AssetManifest manifest = AssetManifest::Parse(
      Manifest(R"([{"note":{"path":5,"size":[-1,{"kind":null}]},"path":"Assets/a.txt","tags":[[],{}],"kind":"text",)"
               R"("file":"files/a.txt","hash":7,"x":"\"}]"}])",
               R"("notes":[{"assets":1},"x"],"more":{"format":2},)"),
      kSource);
  ASSERT_EQ(manifest.entries().size(), 1u);
  EXPECT_EQ(manifest.entries()[0].path, "Assets/a.txt");
  // The entry has no size of its own, so it stays 0; the list called "size" inside "note" does not
  // count.
  EXPECT_EQ(manifest.entries()[0].size, 0u);
  EXPECT_EQ(manifest.entries()[0].hash, "") << "a hash that is not a string is left out";
}

// A repeated key counts with its last value, as it did when the manifest was a parsed document.
TEST(AssetManifestTest, ARepeatedKeyCountsWithItsLastValue) {
  // Several of the earlier values would be refused on their own: the format "x", the version "1"
  // as text, the path 1, the size "9" and the import list. The text parses only if a value is
  // checked after the last one for its key is known. The rule also holds inside "import", where
  // "a" ends as {"b":2}.
  const AssetManifest manifest = AssetManifest::Parse(
      R"({"format":"x","format":"nv1-package-manifest","formatVersion":"1","formatVersion":1,"package":"P",)"
      R"("version":"v1","build":"simulated","build":"offline","assets":[{"path":1}],)"
      R"("assets":[{"path":"Assets/a","path":"Assets/b","kind":"text","file":"f/b","size":"9","size":9,)"
      R"("import":[],"import":{"a":1,"a":{"b":2}}}]})",
      kSource);
  EXPECT_EQ(manifest.build(), "offline");
  ASSERT_EQ(manifest.entries().size(), 1u);
  EXPECT_EQ(manifest.entries()[0].path, "Assets/b");
  EXPECT_EQ(manifest.entries()[0].size, 9u);
  EXPECT_EQ(manifest.entries()[0].import.dump(), R"({"a":{"b":2}})");
}

TEST(AssetManifestTest, TheBuiltInIndexListsResourcesAndNeedsNoPackageFields) {
  // With this format the entries come from "resources". The numbers under "package" and "assets"
  // would be refused in a package manifest, but here they are skipped like unknown members, and
  // version and build may be absent.
  const AssetManifest index = AssetManifest::Parse(
      R"({"format":"nv1-builtin-index","formatVersion":1,"package":5,"assets":7,)"
      R"("resources":[{"path":"InitScene","kind":"template","file":"res/InitScene.json"}]})",
      kSource, AssetManifest::kBuiltinFormat);
  ASSERT_EQ(index.entries().size(), 1u);
  EXPECT_TRUE(index.Find("InitScene"));
}

// Damaged manifests, in the order of the checks: the whole text must be JSON before anything in
// it is checked, then the document's fields, then the entries in their order.
TEST(AssetManifestTest, ADamagedManifestNamesTheFileAndTheFirstRuleItBreaks) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // after "[AssetManifest] pkg/DefaultPackage.manifest.json"
  };
  // The valid rest of an entry, so that a case breaks one rule and no earlier check hides it.
  const std::string e = R"("kind":"text","file":"f/a")";
  // Some cases sit right at a limit: 18446744073709551616 is 2^64, one more than an unsigned
  // 64-bit count can hold, and formatVersion 1.0 is refused although it equals 1. Others carry two
  // faults to fix the order of the checks: the entry 5 followed by bad syntax reports the syntax,
  // and the entry 5 beside a numeric "contentRoot" reports the field.
  const Case cases[] = {
      {"empty", "", ": not a JSON object"},
      {"an array", "[]", ": not a JSON object"},
      {"text after it", Manifest("[]") + "x", ": not a JSON object"},
      {"a bad entry, then bad syntax", Manifest(R"([5, {"path":})"), ": not a JSON object"},
      {"a bad string", Manifest(R"([{"path":"\x"}])"), ": not a JSON object"},
      {"a lone surrogate", Manifest(R"([{"path":"\ud800x",)" + e + "}]"), ": not a JSON object"},
      {"no format", R"({"formatVersion":1})", ": \"format\" must be a string"},
      {"another format", R"({"format":"nv1-builtin-index"})", ": format is not nv1-package-manifest"},
      {"a version as text", R"({"format":"nv1-package-manifest","formatVersion":"1"})", ": unsupported formatVersion"},
      {"a version as float", R"({"format":"nv1-package-manifest","formatVersion":1.0})", ": unsupported formatVersion"},
      {"version 2", R"({"format":"nv1-package-manifest","formatVersion":2})", ": unsupported formatVersion"},
      {"a package number", R"({"format":"nv1-package-manifest","formatVersion":1,"package":1})",
       ": \"package\" must be a string"},
      {"an unknown build", Manifest("[]", R"("build":"online",)"), ": unknown build \"online\""},
      {"a content root number", Manifest("[]", R"("contentRoot":5,)"), ": \"contentRoot\" must be a string"},
      {"a bad field after a bad entry", Manifest(R"([5])", R"("contentRoot":5,)"), ": \"contentRoot\" must be a string"},
      {"no list", R"({"format":"nv1-package-manifest","formatVersion":1,"package":"P","version":"v","build":"offline"})",
       ": the asset list is missing"},
      {"a list object", Manifest("{}"), ": the asset list is missing"},
      {"an entry not an object", Manifest(R"([{"path":"a",)" + e + "},[]]"), " entry 1: not an object"},
      {"a path number", Manifest(R"([{"path":1,)" + e + "}]"), " entry 0: \"path\" must be a string"},
      {"no kind", Manifest(R"([{"path":"a","file":"f"}])"), " entry 0: \"kind\" must be a string"},
      {"a null file", Manifest(R"([{"path":"a","kind":"text","file":null}])"), " entry 0: \"file\" must be a string"},
      {"another root", Manifest(R"([{"path":"a",)" + e + R"(,"root":"disk"}])"),
       " entry 0: \"root\" must be \"package\" or \"content\""},
      {"a root number", Manifest(R"([{"path":"a",)" + e + R"(,"root":1}])"),
       " entry 0: \"root\" must be \"package\" or \"content\""},
      {"a negative size", Manifest(R"([{"path":"a",)" + e + R"(,"size":-1}])"), " entry 0: \"size\" must be a count of bytes"},
      {"a fractional size", Manifest(R"([{"path":"a",)" + e + R"(,"size":1.5}])"),
       " entry 0: \"size\" must be a count of bytes"},
      {"a size past 64 bits", Manifest(R"([{"path":"a",)" + e + R"(,"size":18446744073709551616}])"),
       " entry 0: \"size\" must be a count of bytes"},
      {"an import list", Manifest(R"([{"path":"a",)" + e + R"(,"import":[]}])"), " entry 0: \"import\" must be an object"},
      {"the first bad entry", Manifest(R"([{"path":"a",)" + e + R"(},{"path":2},{"kind":1}])"),
       " entry 1: \"path\" must be a string"},
  };
  // The whole message is compared, so changing its wording, its prefix or the entry number, which
  // counts from 0, breaks these cases.
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(c.text), std::string("[AssetManifest] ") + kSource + c.error) << c.name;
}

TEST(AssetManifestTest, EveryTruncationOfAManifestIsRefused) {
  // The text is taken from ToJson() so that the cuts fall in the layout the writer produces, white
  // space included.
  const std::string text = AssetManifest::Parse(Manifest(kGood), kSource).ToJson();
  // Starts at 0, the empty text. A cut before the closing brace leaves the object open, so the
  // syntax check must answer and not a later field check.
  for (size_t n = 0; n < text.size(); ++n) {
    // What is cut is white space only at the very end: the object is complete there.
    if (text.find_first_not_of(" \t\r\n", n) == std::string::npos) break;
    ASSERT_EQ(ErrorOf(text.substr(0, n)), std::string("[AssetManifest] ") + kSource + ": not a JSON object") << n;
  }
}

TEST(AssetManifestTest, AddReplacesAnEntryOfTheSamePathInPlace) {
  // Three entries are listed under two paths. The third replaces the first and takes its position,
  // so index 0 becomes the font with file f/c, and "b" stays at index 1.
  AssetManifest manifest = AssetManifest::Parse(
      Manifest(R"([{"path":"a","kind":"text","file":"f/a"},{"path":"b","kind":"text","file":"f/b"},)"
               R"({"path":"a","kind":"font","file":"f/c"}])"),
      kSource);
  ASSERT_EQ(manifest.entries().size(), 2u);
  EXPECT_EQ(manifest.entries()[0].kind, "font");
  EXPECT_EQ(manifest.Find("a")->file, "f/c");
  // An entry without a kind is still taken by Add(), which marks it invalid. It replaces the valid
  // "b", so Find("b") gives nothing afterwards and does not fall back to the older entry.
  AssetEntry bad;
  bad.path = "b";
  bad.file = "f/b";
  manifest.Add(bad);
  EXPECT_EQ(manifest.entries()[1].invalidReason, "no kind");
  EXPECT_FALSE(manifest.Find("b"));
  EXPECT_FALSE(manifest.Find("c"));
}

// Big files are checked a piece at a time: however they are cut, the pieces check as the whole.
TEST(AssetManifestTest, AHashCheckedInPiecesMatchesTheWholeHash) {
  std::string bytes;
  // 31 is odd, so the values repeat only after 256 steps and the 203 bytes are all different;
  // pieces taken twice or out of order would change the input.
  for (int i = 0; i < 203; ++i) bytes.push_back(char(i * 31 + 7));
  const std::string fnv = "fnv1a64:af63dc4c8601ec8c";  // FNV-1a 64 of "a"
  for (const std::string& recorded : {AssetManifest::HashBytes(bytes), fnv}) {
    // The conditional yields a temporary string in both cases, and binding it to the const
    // reference keeps it alive for the whole loop body.
    const std::string& text = recorded == fnv ? std::string("a") : bytes;
    // The sizes lie on both sides of 32 and 64, and 203 passes the long text in one piece.
    for (size_t piece : {1u, 5u, 31u, 32u, 33u, 64u, 100u, 203u}) {
      AssetManifest::HashCheck check(recorded);
      // substr() shortens the last piece by itself: with pieces of 100, the 203 bytes arrive as
      // 100, 100 and 3.
      for (size_t at = 0; at < text.size(); at += piece) check.Add(std::string_view(text).substr(at, piece));
      EXPECT_TRUE(check.Matches()) << recorded << " in pieces of " << piece;
      // The hash comes back in the recorded kind, so a check made from an fnv1a64 value gives an
      // fnv1a64 string.
      EXPECT_EQ(check.Hash(), recorded);
    }
  }
  AssetManifest::HashCheck changed(AssetManifest::HashBytes(bytes));
  changed.Add(std::string_view(bytes).substr(0, 100));
  // Stands in for byte 100, so the total stays 203 bytes and the mismatch comes from the content,
  // not from the length.
  changed.Add("x");
  changed.Add(std::string_view(bytes).substr(101));
  EXPECT_FALSE(changed.Matches());
  // A kind that HashCheck does not know is no error when it is constructed or fed; it simply never
  // matches.
  AssetManifest::HashCheck unknown("md5:0cc175b9c0f1b6a831c399e269772661");
  unknown.Add("a");
  EXPECT_FALSE(unknown.Matches());
}

}  // namespace
}  // namespace nv1
