#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace fosk {

// A term is one machine word, told apart by its low three bits:
//   000  a pointer to a pair: the engine asks "is it a pair?" most of all, and
//        the word answers without a load
//   100  a pointer, plus 4, to another reference-counted heap object, whose
//        header says its kind
//   001  a fixnum, the value in the upper bits
//   010  a character, the code in the upper bits
//   011  one of the eight constants: #f, #t, (), and the five special objects
//   101  a symbol, its index in the symbol table
//   110  a keyword, its index in the keyword table
// Symbols and keywords are interned and never removed, so their index is their
// identity and they need no counting. Identity of two terms is therefore
// equality of their words: one comparison whatever the kind.
//
// Ownership: a `Term` owns one reference. Heap objects are immutable once
// built and freed when their count drops to zero; freeing walks an explicit
// chain, never the native stack, and never allocates.

using Text = std::u16string;  // characters are codes 0 to 65535, one unit each

enum class Kind : std::uint8_t {
  Pair,
  Bignum,
  Ratnum,
  Flonum,
  Cpxnum,
  String,
  Vector,
  U8Vector,
  U16Vector,
  U32Vector,
  F32Vector,
  F64Vector,
  Procedure,
};

struct Object {
  std::uint32_t refs;
  Kind kind;
  // The reduction engine's note that this term is in normal form under the
  // rules of one engine (its 24-bit number); 0 when nothing is known.
  std::uint8_t normal_mark_high;
  std::uint16_t normal_mark_low;
};

inline std::uint32_t normal_mark(const Object* object) noexcept {
  return (std::uint32_t{object->normal_mark_high} << 16) | object->normal_mark_low;
}

inline void set_normal_mark(Object* object, std::uint32_t mark) noexcept {
  object->normal_mark_high = static_cast<std::uint8_t>(mark >> 16);
  object->normal_mark_low = static_cast<std::uint16_t>(mark);
}

inline constexpr std::uintptr_t kTagMask = 7;
inline constexpr std::uintptr_t kPairTag = 0;
inline constexpr std::uintptr_t kObjectTag = 4;
inline constexpr std::uintptr_t kFixnumTag = 1;
inline constexpr std::uintptr_t kCharTag = 2;
inline constexpr std::uintptr_t kConstantTag = 3;
inline constexpr std::uintptr_t kSymbolTag = 5;
inline constexpr std::uintptr_t kKeywordTag = 6;
inline constexpr int kTagBits = 3;
// The two pointer tags differ only in bit 2.
inline constexpr std::uintptr_t kPointerMask = 3;

inline constexpr bool is_object_word(std::uintptr_t word) noexcept { return (word & kPointerMask) == 0; }
inline Object* object_of_word(std::uintptr_t word) noexcept {
  return reinterpret_cast<Object*>(word & ~kTagMask);
}

inline constexpr std::int64_t kFixnumMin = -(std::int64_t{1} << 29);
inline constexpr std::int64_t kFixnumMax = (std::int64_t{1} << 29) - 1;
inline constexpr std::uint32_t kMaxCharCode = 65535;

enum class Constant : std::uintptr_t {
  False,
  True,
  Nil,
  Eof,
  Optional,
  Rest,
  Key,
  EmptySharpBang,  // the special object written #!
};

void destroy_object(Object* object) noexcept;

class Term {
 public:
  // The default term is the false value: the answer by which every matching,
  // selection and step operation says that nothing applies.
  Term() noexcept : word_(constant_word(Constant::False)) {}
  Term(const Term& other) noexcept : word_(other.word_) { retain(); }
  Term(Term&& other) noexcept : word_(other.word_) { other.word_ = constant_word(Constant::False); }
  // The other term may be a part of this one's object, so its word is taken
  // before this one lets go of what it held.
  Term& operator=(const Term& other) noexcept {
    std::uintptr_t word = other.word_;
    add_references(word, 1);
    release();
    word_ = word;
    return *this;
  }
  Term& operator=(Term&& other) noexcept {
    std::uintptr_t word = std::exchange(other.word_, constant_word(Constant::False));
    release();
    word_ = word;
    return *this;
  }
  ~Term() { release(); }

  // Takes over a reference that the caller already counted.
  static Term adopt(std::uintptr_t word) noexcept { return Term(word, Adopt{}); }
  // Counts a new reference to the term that the word stands for.
  static Term share(std::uintptr_t word) noexcept {
    Term term(word, Adopt{});
    term.retain();
    return term;
  }
  // Gives up ownership without releasing; the caller takes the reference.
  std::uintptr_t leak() noexcept { return std::exchange(word_, constant_word(Constant::False)); }
  // Counts `count` new references to the term that the word stands for, to
  // be adopted later.
  static void add_references(std::uintptr_t word, std::uint32_t count) noexcept {
    if (is_object_word(word)) object_of_word(word)->refs += count;
  }

  static Term constant(Constant c) noexcept { return Term(constant_word(c), Adopt{}); }
  static Term fixnum(std::int64_t value) noexcept {
    return Term((static_cast<std::uintptr_t>(value) << kTagBits) | kFixnumTag, Adopt{});
  }
  static Term character(std::uint32_t code) noexcept {
    return Term((std::uintptr_t{code} << kTagBits) | kCharTag, Adopt{});
  }
  static Term symbol_at(std::uint32_t index) noexcept {
    return Term((std::uintptr_t{index} << kTagBits) | kSymbolTag, Adopt{});
  }
  static Term keyword_at(std::uint32_t index) noexcept {
    return Term((std::uintptr_t{index} << kTagBits) | kKeywordTag, Adopt{});
  }

  constexpr std::uintptr_t word() const noexcept { return word_; }
  constexpr std::uintptr_t tag() const noexcept { return word_ & kTagMask; }
  constexpr bool is_object() const noexcept { return is_object_word(word_); }
  Object* object() const noexcept { return object_of_word(word_); }
  bool is_kind(Kind kind) const noexcept { return is_object() && object()->kind == kind; }

  constexpr bool is_false() const noexcept { return word_ == constant_word(Constant::False); }
  constexpr bool is_nil() const noexcept { return word_ == constant_word(Constant::Nil); }
  constexpr bool is_constant(Constant c) const noexcept { return word_ == constant_word(c); }
  constexpr bool is_fixnum() const noexcept { return tag() == kFixnumTag; }
  constexpr bool is_character() const noexcept { return tag() == kCharTag; }
  constexpr bool is_symbol() const noexcept { return tag() == kSymbolTag; }
  constexpr bool is_keyword() const noexcept { return tag() == kKeywordTag; }
  constexpr bool is_special() const noexcept { return tag() == kConstantTag; }
  constexpr bool is_pair() const noexcept { return tag() == kPairTag; }

  constexpr std::int64_t fixnum_value() const noexcept {
    return static_cast<std::int64_t>(word_) >> kTagBits;
  }
  constexpr std::uint32_t character_code() const noexcept {
    return static_cast<std::uint32_t>(word_ >> kTagBits);
  }
  constexpr std::uint32_t table_index() const noexcept {
    return static_cast<std::uint32_t>(word_ >> kTagBits);
  }
  constexpr Constant constant_value() const noexcept {
    return static_cast<Constant>(word_ >> kTagBits);
  }

  // Identity (eq?): the same object, or the same value for the value kinds.
  friend constexpr bool identical(const Term& a, const Term& b) noexcept {
    return a.word_ == b.word_;
  }

 private:
  struct Adopt {};
  constexpr Term(std::uintptr_t word, Adopt) noexcept : word_(word) {}

  static constexpr std::uintptr_t constant_word(Constant c) noexcept {
    return (static_cast<std::uintptr_t>(c) << kTagBits) | kConstantTag;
  }
  void retain() const noexcept { add_references(word_, 1); }
  void release() noexcept {
    if (is_object() && --object()->refs == 0) destroy_object(object());
  }

  std::uintptr_t word_;
};

inline const Term kFalse = Term::constant(Constant::False);
inline const Term kTrue = Term::constant(Constant::True);
inline const Term kNil = Term::constant(Constant::Nil);
inline const Term kEof = Term::constant(Constant::Eof);


// The number of heap objects alive now: how tests see that memory is reclaimed.
std::size_t live_objects() noexcept;

}  // namespace fosk
