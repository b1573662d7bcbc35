// The block path of SpanDrawer.cpp, included there once for every instruction set it is built
// for (each inside its own namespace); see the comment where it is included.
// The textured rows with one colour (nearly every sprite, glyph and image) go through blocks of
// pixels: the texels of a block are fetched one pixel at a time (where they lie is worked out
// a vector at a time), then filtered, coloured and
// blended eight pixels at a time in vectors of 16-bit lanes (two channels of a pixel in its two
// halves, the way Lerp and Scale255 pair them). The arithmetic is the per-pixel path's, step for
// step, so both give the same bytes.
using U32x8 = uint32_t __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
constexpr int kVector = 8;  // pixels a vector
constexpr int kBlock = 16;  // pixels a block
// Vectors stay in registers only when every helper is inlined into the row function.
#define NV1_SPAN_INLINE inline __attribute__((always_inline))

NV1_SPAN_INLINE U32x8 Load(const uint32_t* p) {
  U32x8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
NV1_SPAN_INLINE void Store(uint32_t* p, U32x8 v) { std::memcpy(p, &v, sizeof v); }
NV1_SPAN_INLINE U32x8 Splat(uint32_t x) { return U32x8{} + x; }
NV1_SPAN_INLINE U16x16 Halves(U32x8 v) { return (U16x16)v; }
NV1_SPAN_INLINE U32x8 Whole(U16x16 v) { return (U32x8)v; }
// k in both 16-bit halves of every pixel.
NV1_SPAN_INLINE U16x16 Pair(U32x8 k) { return Halves(k | k << 16); }

NV1_SPAN_INLINE U32x8 LerpV(U32x8 a, U32x8 b, U16x16 f, U16x16 g) {
  const U32x8 lanes = Splat(kLanes);
  const U16x16 rb = (Halves(a & lanes) * g + Halves(b & lanes) * f) >> 8;
  const U16x16 ag = (Halves((a >> 8) & lanes) * g + Halves((b >> 8) & lanes) * f) >> 8;
  return Whole(rb) | Whole(ag) << 8;
}

// Scale255 with a multiplier per channel: kRb for red and blue, kAg for green and alpha.
NV1_SPAN_INLINE U32x8 Scale255V(U32x8 p, U16x16 kRb, U16x16 kAg) {
  const U32x8 lanes = Splat(kLanes);
  U16x16 rb = Halves(p & lanes) * kRb + 128;
  rb = (rb + (rb >> 8)) >> 8;
  U16x16 ag = Halves((p >> 8) & lanes) * kAg + 128;
  ag = (ag + (ag >> 8)) >> 8;
  return Whole(rb) | Whole(ag) << 8;
}

// Modulate with the tint's channels paired as Scale255V pairs them.
NV1_SPAN_INLINE U32x8 ModulateV(U32x8 p, U16x16 mRb, U16x16 mAg) {
  const U32x8 lanes = Splat(kLanes);
  const U16x16 rb = (Halves(p & lanes) * mRb + 128) >> 8;
  const U16x16 ag = (Halves((p >> 8) & lanes) * mAg + 128) >> 8;
  return Whole(rb) | Whole(ag) << 8;
}

// AddSaturate, a vector at a time.
NV1_SPAN_INLINE U32x8 AddSaturateV(U32x8 a, U32x8 b) {
  const U32x8 lanes = Splat(kLanes), carry = Splat(0x00010001u);
  U32x8 rb = (a & lanes) + (b & lanes);
  U32x8 ag = ((a >> 8) & lanes) + ((b >> 8) & lanes);
  rb |= (((rb >> 8) & carry) << 8) - ((rb >> 8) & carry);
  ag |= (((ag >> 8) & carry) << 8) - ((ag >> 8) & carry);
  return (rb & lanes) | (ag & lanes) << 8;
}

// All ones where the pixel's alpha is not 0, else 0.
NV1_SPAN_INLINE U32x8 OpaqueMask(U32x8 p) { return 0 - (((p >> 24) + 0xFF) >> 8); }

NV1_SPAN_INLINE U32x8 TransformV(U32x8 p, const SpanColourTransform& t) {
  U32x8 out{};
  for (int c = 0; c < 4; ++c) {
    I32x8 v = (I32x8)((p >> (8 * c)) & 0xFF);
    v = (v * t.mul[c] + (t.offset[c] + 128)) >> 8;
    v &= ~(v >> 31);               // below 0: 0
    const I32x8 over = v > 255;    // above 255: 255
    v = (v & ~over) | (over & 255);
    out |= (U32x8)(v) << (8 * c);
  }
  return out;
}

// A block's taps: for pixel j, top[2j] and top[2j + 1] are the texels left and right of its
// sample point on the row above it, bottom[] the same on the row below (nearest sampling uses
// top[2j] alone). Neighbours in a row are neighbours in memory, so one 64-bit load fetches both.
struct BlockTexels {
  alignas(32) uint32_t top[2 * kBlock], bottom[2 * kBlock];
  alignas(32) uint32_t fu[kBlock], fv[kBlock];  // 0..255
};

// The even (left) and odd (right) texels of eight pairs. Clang (the fuzzing build) spells the
// two-vector shuffle differently from GCC.
NV1_SPAN_INLINE U32x8 Lefts(const uint32_t* pairs) {
#if defined(__clang__)
  return __builtin_shufflevector(Load(pairs), Load(pairs + kVector), 0, 2, 4, 6, 8, 10, 12, 14);
#else
  return __builtin_shuffle(Load(pairs), Load(pairs + kVector), U32x8{0, 2, 4, 6, 8, 10, 12, 14});
#endif
}
NV1_SPAN_INLINE U32x8 Rights(const uint32_t* pairs) {
#if defined(__clang__)
  return __builtin_shufflevector(Load(pairs), Load(pairs + kVector), 1, 3, 5, 7, 9, 11, 13, 15);
#else
  return __builtin_shuffle(Load(pairs), Load(pairs + kVector), U32x8{1, 3, 5, 7, 9, 11, 13, 15});
#endif
}

// `count` pixels (fewer than a block) copied with fixed-size moves only.
NV1_SPAN_INLINE void CopyPixels(uint32_t* to, const uint32_t* from, int count) {
  int at = 0;
  for (int piece = kBlock / 2; piece > 0; piece /= 2) {
    if (count & piece) {
      switch (piece) {
        case 8: std::memcpy(to + at, from + at, 8 * 4); break;
        case 4: std::memcpy(to + at, from + at, 4 * 4); break;
        case 2: std::memcpy(to + at, from + at, 2 * 4); break;
        default: std::memcpy(to + at, from + at, 4); break;
      }
      at += piece;
    }
  }
}

// Whether every tap of the pixels from (u, v) on, `count` of them, lies inside the texels the
// texture holds (its edge copies included), so the fetch needs no clamp or wrap.
template <bool Bilinear>
bool TapsInside(const SpanTexture& t, int64_t u, int64_t v, int64_t du, int64_t dv, int count) {
  const int64_t shift = Bilinear ? 0x8000 : 0;
  const int64_t lastU = u + du * (count - 1) - shift, lastV = v + dv * (count - 1) - shift;
  const int64_t firstU = u - shift, firstV = v - shift;
  const int64_t far = Bilinear ? 1 : 0;  // the second tap
  auto inside = [&](int64_t a, int64_t b, int n) {
    const int64_t lo = std::min(a, b) >> 16, hi = (std::max(a, b) >> 16) + far;
    return lo >= -t.pad && hi <= n - 1 + t.pad;
  };
  return inside(firstU, lastU, t.width) && inside(firstV, lastV, t.height);
}

// The texels of `count` pixels from (u, v) on; the rest of the block stays clear. False when
// every texel fetched is clear (alpha 0).
template <bool Bilinear, bool Repeat, bool Inside>
NV1_SPAN_INLINE bool FetchBlock(const SpanTexture& t, int64_t& u, int64_t& v, int64_t du, int64_t dv, int count,
                                BlockTexels& out) {
  uint64_t alphas = 0;
  const size_t stride = size_t(t.stride);
  if constexpr (Inside) {
    // Every coordinate of the run fits 32 bits here, as the run starts and ends inside the
    // texels; they are stepped without sign so the step past the last one cannot overflow.
    // Coordinates, fractions and texel offsets of the block are worked out a vector at a time,
    // then the texels fetched one pixel at a time.
    alignas(32) int32_t at[kBlock];
    const U32x8 lane{0, 1, 2, 3, 4, 5, 6, 7};
    for (int h = 0; h < kBlock; h += kVector) {
      const U32x8 uStep = uint32_t(u) + (lane + uint32_t(h)) * uint32_t(du);
      const U32x8 vStep = uint32_t(v) + (lane + uint32_t(h)) * uint32_t(dv);
      I32x8 su = (I32x8)uStep, sv = (I32x8)vStep;
      if constexpr (Bilinear) {
        su -= 0x8000;
        sv -= 0x8000;
        Store(out.fu + h, (U32x8)(su >> 8) & 0xFF);
        Store(out.fv + h, (U32x8)(sv >> 8) & 0xFF);
      }
      const I32x8 offset = (sv >> 16) * int32_t(stride) + (su >> 16);
      std::memcpy(at + h, &offset, sizeof offset);
    }
    for (int j = 0; j < count; ++j) {
      const uint32_t* p = t.texels + at[j];
      if constexpr (Bilinear) {
        uint64_t above, below;
        std::memcpy(&above, p, 8);
        std::memcpy(&below, p + stride, 8);
        std::memcpy(out.top + 2 * j, &above, 8);
        std::memcpy(out.bottom + 2 * j, &below, 8);
        alphas |= above | below;
      } else {
        out.top[2 * j] = p[0];
        alphas |= p[0];
      }
    }
    u += du * count;
    v += dv * count;
  } else {
    for (int j = 0; j < count; ++j, u += du, v += dv) {
      if constexpr (Bilinear) {
        const int64_t su = u - 0x8000, sv = v - 0x8000;
        const int64_t ui = su >> 16, vi = sv >> 16;
        out.fu[j] = uint32_t(su >> 8) & 0xFF;
        out.fv[j] = uint32_t(sv >> 8) & 0xFF;
        const int x0 = Wrap<Repeat>(ui, t.width), x1 = Wrap<Repeat>(ui + 1, t.width);
        const uint32_t* r0 = t.texels + size_t(Wrap<Repeat>(vi, t.height)) * stride;
        const uint32_t* r1 = t.texels + size_t(Wrap<Repeat>(vi + 1, t.height)) * stride;
        out.top[2 * j] = r0[x0];
        out.top[2 * j + 1] = r0[x1];
        out.bottom[2 * j] = r1[x0];
        out.bottom[2 * j + 1] = r1[x1];
        alphas |= out.top[2 * j] | out.top[2 * j + 1] | out.bottom[2 * j] | out.bottom[2 * j + 1];
      } else {
        out.top[2 * j] = t.texels[size_t(Wrap<Repeat>(v >> 16, t.height)) * stride + size_t(Wrap<Repeat>(u >> 16, t.width))];
        alphas |= out.top[2 * j];
      }
    }
  }
  for (int j = count; j < kBlock; ++j) {
    out.top[2 * j] = out.top[2 * j + 1] = out.bottom[2 * j] = out.bottom[2 * j + 1] = 0;
    out.fu[j] = out.fv[j] = 0;
  }
  return (alphas & 0xFF000000FF000000ull) != 0;
}

template <bool Bilinear, TexelColour Colour, SpanBlend Blend>
NV1_SPAN_INLINE void ShadeBlock(const BlockTexels& in, const SpanTexture& t, bool identity, U16x16 tintRb, U16x16 tintAg,
                       uint32_t* out, int count) {
  // A whole block is blended where it lies; a part of one through a copy, so nothing past the
  // row is read or written.
  alignas(32) uint32_t partial[kBlock];
  uint32_t* target = out;
  if (count < kBlock) {
    CopyPixels(partial, out, count);
    target = partial;
  }
  for (int h = 0; h < kBlock; h += kVector) {
    U32x8 s;
    if constexpr (Bilinear) {
      const U32x8 fu = Load(in.fu + h), fv = Load(in.fv + h);
      const U16x16 f1 = Pair(fu), g1 = Pair(256 - fu), f2 = Pair(fv), g2 = Pair(256 - fv);
      const U32x8 p00 = Lefts(in.top + 2 * h), p10 = Rights(in.top + 2 * h);
      const U32x8 p01 = Lefts(in.bottom + 2 * h), p11 = Rights(in.bottom + 2 * h);
      s = LerpV(LerpV(p00, p10, f1, g1), LerpV(p01, p11, f1, g1), f2, g2);
      // Four clear taps filter to nothing, as SampleRaw has it (what an additive draw of
      // premultiplied texels would otherwise pick up from their colour).
      if constexpr (Colour != TexelColour::Transformed) {
        s &= OpaqueMask(p00 | p10 | p01 | p11);
      }
    } else {
      s = Lefts(in.top + 2 * h);
    }
    if constexpr (Colour == TexelColour::Transformed) s = TransformV(s, *t.transform);
    if constexpr (Colour != TexelColour::Premultiplied) {
      const U32x8 a = s >> 24;
      s = (Scale255V(s, Pair(a), Halves(a | Splat(255u << 16))) & Splat(0x00FFFFFFu)) | a << 24;
    }
    if (!identity) s = ModulateV(s, tintRb, tintAg);
    U32x8 d = Load(target + h);
    if constexpr (Blend == SpanBlend::Over) {
      // A source without alpha leaves the target as it is, whatever colour it carries.
      s &= OpaqueMask(s);
      const U32x8 sa = s >> 24;
      const U16x16 keep = Pair(255 - sa);
      d = AddSaturateV(s, Scale255V(d, keep, keep));
    } else {
      d = AddSaturateV(s & 0x00FFFFFFu, d);  // the target's alpha stays
    }
    Store(target + h, d);
  }
  if (count < kBlock) CopyPixels(out, partial, count);
}

template <bool Bilinear, bool Repeat, TexelColour Colour, SpanBlend Blend>
void DrawRowBlocks(const RowState& row, const SpanTexture* texture, const Tint& tint, uint32_t) {
  const SpanTexture& t = *texture;
  const bool identity = tint.IsIdentity();
  const U16x16 tintRb = Halves(Splat(tint.r | tint.b << 16)), tintAg = Halves(Splat(tint.g | tint.a << 16));
  const bool inside = TapsInside<Bilinear>(t, row.u, row.v, row.du, row.dv, row.count);
  int64_t u = row.u, v = row.v;
  BlockTexels texels;
  for (int done = 0; done < row.count; done += kBlock) {
    const int count = std::min(kBlock, row.count - done);
    const bool visible = inside ? FetchBlock<Bilinear, Repeat, true>(t, u, v, row.du, row.dv, count, texels)
                                : FetchBlock<Bilinear, Repeat, false>(t, u, v, row.du, row.dv, count, texels);
    // A clear block adds nothing, except through a transform's offset or, drawn additively
    // without filtering, the colour of premultiplied texels.
    constexpr bool kClearAddsNothing = Colour == TexelColour::Straight ||
                                       (Colour == TexelColour::Premultiplied && (Bilinear || Blend == SpanBlend::Over));
    if (kClearAddsNothing && !visible) continue;
    ShadeBlock<Bilinear, Colour, Blend>(texels, t, identity, tintRb, tintAg, row.out + done, count);
  }
}


#undef NV1_SPAN_INLINE
