/*
 * Reads JSON text with one cursor, at_, that only moves forward, and throws a SyntaxError with the
 * byte offset when something does not fit. Callers either pull values one at a time through
 * Members, Elements, String and ReadNumber, or hand a whole value to Skip or Value, which share
 * the loop in Walk and differ in the sink that receives its events. Both ways go through
 * StringBody and NumberBody, so the same checks apply. Strings with escapes share one scratch
 * buffer, so a view of one must be copied before the next string is read.
 */
#include "engine/platform/JsonReader.h"

#include <locale.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace nv1 {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes a string's fast path stops at: the quote, the backslash, control characters and the
// start of every multi-byte sequence.
struct StopTable {
  bool stop[256] = {};
  // Filled at compile time. Byte 0x7F stays plain, since JSON forbids only the control characters
  // below 0x20.
  constexpr StopTable() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    for (int c = 0x80; c < 0x100; ++c) stop[c] = true;
    stop[int('"')] = stop[int('\\')] = true;
  }
};
constexpr StopTable kStops;

// The first stop byte at or after p (end when there is none), sixteen bytes at a time where
// the processor allows: as signed bytes, control characters and multi-byte starts are all
// below 0x20.
const char* SkipPlain(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(0x20);
  // Runs only while sixteen bytes remain, so the load never reads past end; the byte loop below
  // handles the rest.
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), _mm_cmplt_epi8(v, space));
    // The mask has one bit per byte, the lowest for the first byte. Stops at bytes 5 and 9 give
    // 0x220, whose lowest set bit is 5.
    if (const int mask = _mm_movemask_epi8(stops)) return p + __builtin_ctz(unsigned(mask));
  }
#endif
  while (p != end && !kStops.stop[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// Splits the code point into six-bit groups behind a lead byte that tells the length: 0x20AC
// becomes E2 82 AC. There is no range check here; Escape passes no surrogates and nothing above
// 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// strtod in the "C" locale: JSON's decimal point is '.' whatever the process's locale says.
double StrtodC(const std::string& digits) {
  // Created on the first call and kept for the life of the process.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return strtod_l(digits.c_str(), nullptr, c);
}

}  // namespace

JsonReader::SyntaxError::SyntaxError(const char* what, size_t offset)
    : std::runtime_error(std::string(what) + " at byte " + std::to_string(offset)), offset_(offset) {}

// Only pointers are kept, so the text must outlive the reader and the views that point into it.
// begin_ stays ahead of a byte order mark, so offsets count its three bytes.
JsonReader::JsonReader(std::string_view text) : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {
  if (text.starts_with("\xEF\xBB\xBF")) at_ += 3;
}

void JsonReader::Fail(const char* what) const { throw SyntaxError(what, offset()); }

void JsonReader::SkipSpace() {
  while (at_ != end_ && IsSpace(*at_)) ++at_;
}

// Leaves at_ on the byte it returns; the caller steps over it once it is accepted.
char JsonReader::Next(const char* atEnd) {
  SkipSpace();
  if (at_ == end_) Fail(atEnd);
  return *at_;
}

void JsonReader::Expect(char c, const char* what) {
  if (Next(what) != c) Fail(what);
  ++at_;
}

void JsonReader::Literal(std::string_view word) {
  // substr shortens itself near the end of the text, so a cut-off "tru" compares unequal instead
  // of being read past the end.
  if (std::string_view(at_, size_t(end_ - at_)).substr(0, word.size()) != word) Fail("invalid literal");
  at_ += word.size();
}

JsonReader::Type JsonReader::Peek() {
  switch (Next("a value expected")) {
    case '{': return Type::Object;
    case '[': return Type::Array;
    case '"': return Type::String;
    case 't': return Type::True;
    case 'f': return Type::False;
    case 'n': return Type::Null;
    default:
      // A minus sign alone is enough to call it a number; NumberBody then insists on a digit.
      if (*at_ == '-' || IsDigit(*at_)) return Type::Number;
      Fail("a value expected");
  }
}

std::string_view JsonReader::String() {
  Expect('"', "a string expected");
  return StringBody();
}

// Returns a view straight into the text as long as no backslash turns up, and copies only from the
// first escape on. For ab\ncd the buffer starts with ab, Escape adds the line feed, and the next
// run appends cd.
std::string_view JsonReader::StringBody() {
  const char* start = at_;
  for (;;) {
    at_ = SkipPlain(at_, end_);
    if (at_ == end_) Fail("unterminated string");
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"') {
      std::string_view plain(start, size_t(at_ - start));
      ++at_;
      return plain;
    }
    if (c == '\\') break;
    if (c < 0x20) Fail("control character in a string");
    // Steps over a checked multi-byte sequence, so text beyond ASCII alone does not force a copy.
    Utf8Sequence();
  }
  // Escapes: the string is decoded into the scratch buffer from here on.
  scratch_.assign(start, size_t(at_ - start));
  for (;;) {
    const char* run = at_;
    at_ = SkipPlain(at_, end_);
    scratch_.append(run, size_t(at_ - run));
    if (at_ == end_) Fail("unterminated string");
    const auto c = static_cast<unsigned char>(*at_);
    if (c == '"') {
      ++at_;
      return scratch_;
    }
    if (c == '\\') {
      Escape();
    } else if (c < 0x20) {
      Fail("control character in a string");
    } else {
      const char* sequence = at_;
      Utf8Sequence();
      scratch_.append(sequence, size_t(at_ - sequence));
    }
  }
}

void JsonReader::Escape() {
  ++at_;  // the backslash
  if (at_ == end_) Fail("unterminated string");
  const char e = *at_++;
  switch (e) {
    case '"': scratch_ += '"'; return;
    case '\\': scratch_ += '\\'; return;
    case '/': scratch_ += '/'; return;
    case 'b': scratch_ += '\b'; return;
    case 'f': scratch_ += '\f'; return;
    case 'n': scratch_ += '\n'; return;
    case 'r': scratch_ += '\r'; return;
    case 't': scratch_ += '\t'; return;
    case 'u': break;
    default: Fail("invalid escape");
  }
  uint32_t cp = Hex4();
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    // The length is tested first, because the two bytes after it may lie beyond the end.
    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') Fail("a high surrogate without its low one");
    at_ += 2;
    const uint32_t low = Hex4();
    if (low < 0xDC00 || low > 0xDFFF) Fail("a high surrogate without its low one");
    // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
    Fail("a low surrogate without its high one");
  }
  AppendUtf8(scratch_, cp);
}

unsigned JsonReader::Hex4() {
  // One check covers the four reads in the loop. The result is at most 0xFFFF, so characters above
  // that need a surrogate pair in Escape.
  if (end_ - at_ < 4) Fail("\\u needs four hex digits");
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = *at_++;
    value <<= 4;
    if (IsDigit(c)) value |= unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
    else Fail("\\u needs four hex digits");
  }
  return value;
}

// The well-formed sequences of Unicode's table 3-7: no overlong forms, no surrogates, nothing
// past U+10FFFF.
void JsonReader::Utf8Sequence() {
  const auto lead = static_cast<unsigned char>(*at_);
  // Bounds of the next trailing byte. Some lead bytes narrow them for the first one: E0 80 is
  // refused as overlong, ED A0 as a surrogate, F4 90 as beyond U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  int trail = 0;
  // C0 and C1 could only start overlong forms, so they fall through to the failure, as does a
  // stray trailing byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    Fail("ill-formed UTF-8");
  }
  ++at_;
  // The loop step puts the full range back, since the narrowed bounds hold for the first trailing
  // byte only.
  for (int i = 0; i < trail; ++i, ++at_, lo = 0x80, hi = 0xBF) {
    if (at_ == end_) Fail("ill-formed UTF-8");
    const auto c = static_cast<unsigned char>(*at_);
    if (c < lo || c > hi) Fail("ill-formed UTF-8");
  }
}

JsonReader::Number JsonReader::ReadNumber() {
  if (Peek() != Type::Number) Fail("a number expected");
  return NumberBody();
}

// Expects at_ on a minus sign or a digit, which both callers have checked. It first walks the JSON
// grammar to find where the number ends, then converts exactly those bytes.
JsonReader::Number JsonReader::NumberBody() {
  const char* start = at_;
  const bool negative = *at_ == '-';
  if (negative) ++at_;
  if (at_ == end_ || !IsDigit(*at_)) Fail("invalid number");
  // A leading zero stands alone: 01 is read as 0, and the 1 left behind fails as soon as a
  // separator or the end of the text is expected.
  if (*at_ == '0') {
    ++at_;
  } else {
    while (at_ != end_ && IsDigit(*at_)) ++at_;
  }
  const char* digitsEnd = at_;
  bool isFloat = false;
  if (at_ != end_ && *at_ == '.') {
    isFloat = true;
    ++at_;
    if (at_ == end_ || !IsDigit(*at_)) Fail("invalid number");
    while (at_ != end_ && IsDigit(*at_)) ++at_;
  }
  if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
    isFloat = true;
    ++at_;
    if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
    if (at_ == end_ || !IsDigit(*at_)) Fail("invalid number");
    while (at_ != end_ && IsDigit(*at_)) ++at_;
  }
  Number number;
  if (!isFloat) {
    uint64_t magnitude = 0;
    const char* d = start + (negative ? 1 : 0);
    // Fails above 18446744073709551615, and the number then falls through to the float conversion.
    const auto [end, error] = std::from_chars(d, digitsEnd, magnitude);
    if (error == std::errc() && end == digitsEnd) {
      if (!negative) {
        number.kind = Number::Kind::Unsigned;
        number.unsignedValue = magnitude;
        return number;
      }
      if (magnitude <= uint64_t(INT64_MAX) + 1) {
        number.kind = Number::Kind::Signed;
        // The magnitude of INT64_MIN is one more than int64_t can hold, so it is picked out rather
        // than negated.
        number.signedValue = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(magnitude);
        return number;
      }
    }
    // Too big for 64 bits: a float, as nlohmann makes it.
  }
  number.kind = Number::Kind::Float;
  const auto [end, error] = std::from_chars(start, at_, number.floatValue);
  // from_chars stores nothing when the value is out of double's range, so strtod decides: 1e-400
  // comes out as zero, while 1e400 becomes infinity and is refused below.
  if (error != std::errc() || end != at_) number.floatValue = StrtodC(std::string(start, at_));
  if (!std::isfinite(number.floatValue)) Fail("number out of range");
  return number;
}

JsonReader::Members::Members(JsonReader& reader) : reader_(reader) { reader_.Expect('{', "an object expected"); }

// The caller must read or skip the value between two calls, or the next call finds that value
// where a comma belongs. A closing brace is looked for only ahead of the comma, so {"a":1,} fails
// with a key expected.
bool JsonReader::Members::Next(std::string_view& key) {
  char c = reader_.Next("unterminated object");
  if (c == '}') {
    ++reader_.at_;
    return false;
  }
  if (!first_) {
    if (c != ',') reader_.Fail("',' or '}' expected");
    ++reader_.at_;
    c = reader_.Next("unterminated object");
  }
  first_ = false;
  if (c != '"') reader_.Fail("a key expected");
  ++reader_.at_;
  key = reader_.StringBody();
  reader_.Expect(':', "':' expected");
  return true;
}

JsonReader::Elements::Elements(JsonReader& reader) : reader_(reader) { reader_.Expect('[', "an array expected"); }

// After a comma this returns true without looking further, so for [1,] it is the caller's read of
// the next value that meets the bracket and fails.
bool JsonReader::Elements::Next() {
  const char c = reader_.Next("unterminated array");
  if (c == ']') {
    ++reader_.at_;
    return false;
  }
  if (!first_) {
    if (c != ',') reader_.Fail("',' or ']' expected");
    ++reader_.at_;
  }
  first_ = false;
  return true;
}

// One value, nested containers included, without recursion: a sink sees the same events a
// SAX parser would give.
template <class Sink>
void JsonReader::Walk(Sink& sink) {
  // Stands in for the call stack, so deep nesting takes heap memory, one bit a level, and cannot
  // overflow the stack.
  std::vector<bool> open;  // true for an object, false for an array
  auto readKey = [&] {
    if (Next("a key expected") != '"') Fail("a key expected");
    ++at_;
    sink.Key(StringBody());
    Expect(':', "':' expected");
  };
  for (;;) {
    switch (Next("a value expected")) {
      case '{':
        ++at_;
        sink.BeginObject();
        // An empty container is closed on the spot and never pushed; from there it counts as a
        // finished value like a number or a string.
        if (Next("unterminated object") == '}') {
          ++at_;
          sink.End();
        } else {
          open.push_back(true);
          readKey();
          continue;
        }
        break;
      case '[':
        ++at_;
        sink.BeginArray();
        if (Next("unterminated array") == ']') {
          ++at_;
          sink.End();
        } else {
          open.push_back(false);
          continue;
        }
        break;
      case '"':
        ++at_;
        sink.String(StringBody());
        break;
      case 't': Literal("true"); sink.Bool(true); break;
      case 'f': Literal("false"); sink.Bool(false); break;
      case 'n': Literal("null"); sink.Null(); break;
      default:
        if (*at_ != '-' && !IsDigit(*at_)) Fail("a value expected");
        sink.Number(NumberBody());
    }
    // After a value: close what ends here, or go on to the next member or element.
    for (;;) {
      // Returns as soon as the outermost value ends and leaves what follows unread, for Finish or
      // the enclosing Members or Elements. In [[1]] the 1 is followed by two turns of this loop,
      // each closing one array.
      if (open.empty()) return;
      const char c = Next(open.back() ? "unterminated object" : "unterminated array");
      if (c == ',') {
        ++at_;
        // In an object the next key is read here, because the outer loop expects to start on a
        // value.
        if (open.back()) readKey();
        break;
      }
      if (c != (open.back() ? '}' : ']')) Fail(open.back() ? "',' or '}' expected" : "',' or ']' expected");
      ++at_;
      open.pop_back();
      sink.End();
    }
  }
}

namespace {

// Ignores the events; the checking is done in Walk, so a skipped value is held to the same syntax
// as one that is kept.
struct SkipSink {
  void BeginObject() {}
  void BeginArray() {}
  void End() {}
  void Key(std::string_view) {}
  void String(std::string_view) {}
  void Number(const JsonReader::Number&) {}
  void Bool(bool) {}
  void Null() {}
};

// Builds the document as nlohmann's own parser does: a repeated key's slot is reused, so the
// key keeps its first place and takes its last value.
struct DocumentSink {
  using Json = nlohmann::ordered_json;
  Json root;
  // The containers still being filled, outermost first. The pointers hold because a parent gains a
  // new child only after the open one has been closed and popped, so growth never moves a
  // container listed here.
  std::vector<Json*> open;
  std::string key;

  // Must be called once per value: in an array each call appends an element. In an object it finds
  // or adds the slot of the last key read.
  Json& Slot() {
    if (open.empty()) return root;
    Json& parent = *open.back();
    if (parent.is_array()) {
      parent.emplace_back();
      return parent.back();
    }
    return parent[key];
  }
  void BeginObject() {
    Json& slot = Slot();
    // Replaces what the slot held, so a repeated key is not merged: {"a":{"x":1},"a":{"y":2}}
    // keeps only y.
    slot = Json::object();
    open.push_back(&slot);
  }
  void BeginArray() {
    Json& slot = Slot();
    slot = Json::array();
    open.push_back(&slot);
  }
  void End() { open.pop_back(); }
  // Copied because the view may point into the scratch buffer. One key is enough: its slot is
  // taken before a nested key overwrites it.
  void Key(std::string_view k) { key.assign(k); }
  void String(std::string_view s) { Slot() = std::string(s); }
  void Number(const JsonReader::Number& n) {
    switch (n.kind) {
      case JsonReader::Number::Kind::Unsigned: Slot() = n.unsignedValue; break;
      case JsonReader::Number::Kind::Signed: Slot() = n.signedValue; break;
      case JsonReader::Number::Kind::Float: Slot() = n.floatValue; break;
    }
  }
  void Bool(bool b) { Slot() = b; }
  void Null() { Slot() = nullptr; }
};

}  // namespace

void JsonReader::Skip() {
  SkipSink sink;
  Walk(sink);
}

nlohmann::ordered_json JsonReader::Value() {
  DocumentSink sink;
  Walk(sink);
  // The move is written out because a member of a local is not moved on return by itself, and the
  // whole document would be copied.
  return std::move(sink.root);
}

void JsonReader::Finish() {
  SkipSpace();
  if (at_ != end_) Fail("text after the value");
}

}  // namespace nv1
