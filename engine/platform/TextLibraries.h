#pragma once
// The text libraries, opened at run time rather than linked: FreeType (font faces), HarfBuzz
// (shaping, and its subsetter for the package tool) and FriBidi (right-to-left order). With
// what they pull in (PNG, Brotli, GLib, PCRE2, Graphite) they would be some ten shared objects
// mapped and relocated before main on every start; a run that opens no font face and lays out
// no right-to-left line (a headless run to the city) never loads them. The first use opens
// each on the calling thread.
//
// Every function of theirs the engine and the package tool call goes through the tables below.
// The headers' prototypes give the entries their types; nothing links against the libraries.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb-subset.h>
#include <hb.h>

#include "engine/platform/SharedLibrary.h"

namespace nv1 {

// X(name) for each FT_name called.
#define NV1_FREETYPE_FUNCTIONS(X)                                                                              \
  X(Init_FreeType) X(New_Memory_Face) X(Done_Face) X(Error_String) X(Set_Charmap) X(Set_Char_Size) X(Select_Size) \
  X(MulFix) X(Get_Char_Index) X(Load_Glyph) X(Get_Kerning) X(Render_Glyph) X(Outline_Transform)                 \
  X(Outline_EmboldenXY) X(Outline_Translate) X(GlyphSlot_Oblique)

// X(name) for each hb_name called (the FreeType bridge's included).
#define NV1_HARFBUZZ_FUNCTIONS(X)                                                                             \
  X(buffer_create) X(buffer_destroy) X(buffer_add_utf32) X(buffer_set_direction) X(buffer_set_script)          \
  X(buffer_guess_segment_properties) X(buffer_get_glyph_infos) X(buffer_get_glyph_positions) X(shape)          \
  X(font_destroy) X(ft_font_create_referenced) X(ft_font_set_load_flags) X(blob_create_or_fail) X(blob_destroy) \
  X(blob_get_data) X(face_create) X(face_destroy) X(face_reference_blob) X(face_collect_unicodes) X(set_create) \
  X(set_destroy) X(set_add) X(set_has) X(set_is_empty) X(set_next)

// X(name) for each hb_subset_name called.
#define NV1_HARFBUZZ_SUBSET_FUNCTIONS(X) X(input_create_or_fail) X(input_destroy) X(input_unicode_set) X(or_fail)

// X(name) for each fribidi_name called.
#define NV1_FRIBIDI_FUNCTIONS(X)                                                                                \
  X(get_bidi_type) X(get_bidi_types) X(get_bracket_types) X(get_joining_types) X(get_par_direction)              \
  X(get_par_embedding_levels_ex) X(join_arabic) X(reorder_line) X(shape) X(shape_arabic) X(shape_mirroring)

struct FreeTypeFunctions {
#define NV1_TEXT_ENTRY(name) decltype(&FT_##name) name = nullptr;
  NV1_FREETYPE_FUNCTIONS(NV1_TEXT_ENTRY)
#undef NV1_TEXT_ENTRY
};
struct HarfBuzzFunctions {
#define NV1_TEXT_ENTRY(name) decltype(&hb_##name) name = nullptr;
  NV1_HARFBUZZ_FUNCTIONS(NV1_TEXT_ENTRY)
#undef NV1_TEXT_ENTRY
};
struct HarfBuzzSubsetFunctions {
#define NV1_TEXT_ENTRY(name) decltype(&hb_subset_##name) name = nullptr;
  NV1_HARFBUZZ_SUBSET_FUNCTIONS(NV1_TEXT_ENTRY)
#undef NV1_TEXT_ENTRY
};
struct FriBidiFunctions {
#define NV1_TEXT_ENTRY(name) decltype(&fribidi_##name) name = nullptr;
  NV1_FRIBIDI_FUNCTIONS(NV1_TEXT_ENTRY)
#undef NV1_TEXT_ENTRY
};

// Each library, loaded at its first Load or Require, from any thread.
OnDemandLibrary<FreeTypeFunctions>& FreeTypeLibrary();             // "the font library libfreetype.so.6"
OnDemandLibrary<HarfBuzzFunctions>& HarfBuzzLibrary();             // "the text shaping library libharfbuzz.so.0"
OnDemandLibrary<HarfBuzzSubsetFunctions>& HarfBuzzSubsetLibrary();  // "the font subsetting library ..."
OnDemandLibrary<FriBidiFunctions>& FriBidiLibrary();               // "the bidirectional text library ..."

}  // namespace nv1
