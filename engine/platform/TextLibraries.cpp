/*
 * Gives each text library one process-wide table of functions. An accessor creates its
 * OnDemandLibrary at the first call, which opens nothing yet; the first Load or Require runs the
 * matching Bind function, which goes through the names in the header's macro list. One missing
 * name fails the whole table.
 */
#include "engine/platform/TextLibraries.h"

namespace nv1 {
namespace {

void BindFreeType(SharedLibrary& library, FreeTypeFunctions& functions) {
// For Init_FreeType this becomes library.Bind(functions.Init_FreeType, "FT_Init_FreeType"), so
// slot and symbol cannot drift apart.
#define NV1_TEXT_BIND(name) library.Bind(functions.name, "FT_" #name);
  NV1_FREETYPE_FUNCTIONS(NV1_TEXT_BIND)
#undef NV1_TEXT_BIND
}
void BindHarfBuzz(SharedLibrary& library, HarfBuzzFunctions& functions) {
#define NV1_TEXT_BIND(name) library.Bind(functions.name, "hb_" #name);
  NV1_HARFBUZZ_FUNCTIONS(NV1_TEXT_BIND)
#undef NV1_TEXT_BIND
}
void BindHarfBuzzSubset(SharedLibrary& library, HarfBuzzSubsetFunctions& functions) {
// The entry or_fail looks up hb_subset_or_fail.
#define NV1_TEXT_BIND(name) library.Bind(functions.name, "hb_subset_" #name);
  NV1_HARFBUZZ_SUBSET_FUNCTIONS(NV1_TEXT_BIND)
#undef NV1_TEXT_BIND
}
void BindFriBidi(SharedLibrary& library, FriBidiFunctions& functions) {
#define NV1_TEXT_BIND(name) library.Bind(functions.name, "fribidi_" #name);
  NV1_FRIBIDI_FUNCTIONS(NV1_TEXT_BIND)
#undef NV1_TEXT_BIND
}

}  // namespace

// Never destroyed, nor unloaded: faces, fonts and blobs they made may live until exit.
OnDemandLibrary<FreeTypeFunctions>& FreeTypeLibrary() {
  // A static local is initialised once even when several threads arrive together, and a plain
  // pointer has no destructor to run at exit.
  static auto* library = new OnDemandLibrary<FreeTypeFunctions>("libfreetype.so.6", "the font library", &BindFreeType);
  return *library;
}
OnDemandLibrary<HarfBuzzFunctions>& HarfBuzzLibrary() {
  static auto* library =
      new OnDemandLibrary<HarfBuzzFunctions>("libharfbuzz.so.0", "the text shaping library", &BindHarfBuzz);
  return *library;
}
OnDemandLibrary<HarfBuzzSubsetFunctions>& HarfBuzzSubsetLibrary() {
  static auto* library = new OnDemandLibrary<HarfBuzzSubsetFunctions>(
      "libharfbuzz-subset.so.0", "the font subsetting library", &BindHarfBuzzSubset);
  return *library;
}
OnDemandLibrary<FriBidiFunctions>& FriBidiLibrary() {
  static auto* library =
      new OnDemandLibrary<FriBidiFunctions>("libfribidi.so.0", "the bidirectional text library", &BindFriBidi);
  return *library;
}

}  // namespace nv1
