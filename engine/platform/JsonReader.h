#pragma once
// A strict JSON reader that walks a text value by value without building a document, for files
// big enough that a document costs more than the entries taken out of it. It accepts exactly
// what nlohmann::json::parse accepts (RFC 8259: UTF-8 checked in strings, surrogate pairs,
// numbers that fit a double, one optional UTF-8 byte order mark, nothing but white space after
// the value), and gives values the same types nlohmann would (unsigned, signed, float), so a
// reader built on it and one built on a parsed document agree on every input.
//
//   JsonReader reader(text);
//   JsonReader::Members members(reader);          // the '{' of an object
//   std::string_view key;
//   while (members.Next(key)) {                   // key of each member; false after the '}'
//     if (key == "name") name = reader.String(); else reader.Skip();
//   }
//   reader.Finish();
//
// Any error - bad syntax, a text that ends early, a value of another type than the one asked
// for - throws JsonReader::SyntaxError; nothing is read after it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nv1 {

class JsonReader {
 public:
  class SyntaxError : public std::runtime_error {
   public:
    SyntaxError(const char* what, size_t offset);
    size_t offset() const { return offset_; }

   private:
    size_t offset_;
  };

  enum class Type { Object, Array, String, Number, True, False, Null };

  // A number as nlohmann types it: digits alone are unsigned (signed with a '-'), a fraction or
  // an exponent makes a float, and so does an integer too big for 64 bits.
  struct Number {
    enum class Kind { Unsigned, Signed, Float } kind = Kind::Unsigned;
    uint64_t unsignedValue = 0;
    int64_t signedValue = 0;
    double floatValue = 0;
    bool IsInteger() const { return kind != Kind::Float; }
  };

  // The members of the object that starts next; constructing it reads the '{'.
  class Members {
   public:
    explicit Members(JsonReader& reader);
    // Reads the next key and its ':' (the value is the reader's next), or the closing '}'.
    // The key stays valid until the reader reads the next string.
    bool Next(std::string_view& key);

   private:
    JsonReader& reader_;
    bool first_ = true;
  };

  // The elements of the array that starts next; constructing it reads the '['.
  class Elements {
   public:
    explicit Elements(JsonReader& reader);
    // True when another element follows (it is the reader's next value), false after the ']'.
    bool Next();

   private:
    JsonReader& reader_;
    bool first_ = true;
  };

  explicit JsonReader(std::string_view text);

  // The type of the next value, without reading it.
  Type Peek();
  // The next value, which must be a string; the view stays valid until the next string is read
  // (it points into the text when the string holds no escape).
  std::string_view String();
  Number ReadNumber();
  // Reads and checks the next value, whatever it is.
  void Skip();
  // The next value as a document, with nlohmann's rules (a repeated key keeps its first place
  // and its last value).
  nlohmann::ordered_json Value();
  // Only white space may follow the value read.
  void Finish();

  size_t offset() const { return size_t(at_ - begin_); }

 private:
  [[noreturn]] void Fail(const char* what) const;
  void SkipSpace();
  // The next non-space byte, or Fail at the end of the text.
  char Next(const char* atEnd);
  void Expect(char c, const char* what);
  void Literal(std::string_view word);
  // Reads a string whose opening quote is already read.
  std::string_view StringBody();
  void Escape();
  void Utf8Sequence();
  unsigned Hex4();
  Number NumberBody();
  template <class Sink>
  void Walk(Sink& sink);

  const char* begin_;
  const char* at_;
  const char* end_;
  std::string scratch_;
};

}  // namespace nv1
