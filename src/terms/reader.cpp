/*
 * Builds one term from a character source without recursion: open forms sit on one stack, their
 * finished elements on another. The main loop alternates two steps. One takes characters until a
 * datum has ended or a form has been opened; the other gives an ended datum to the innermost open
 * form, which may end that form too and so produce the next datum to give. Nested forms share the
 * element stack, each remembering where its own part starts, so they have to be closed from the
 * inside out. Malformed input leaves by an exception.
 */
#include "terms/reader.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "terms/error.hpp"
#include "terms/numbers.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"
#include "terms/syntax_tables.hpp"

namespace fosk {
namespace {

constexpr const char* kPrematureEnd = "Premature end of file encountered";
constexpr const char* kMisplacedParenthesis = "Misplaced ')'";
constexpr const char* kMisplacedBracket = "Misplaced ']'";
constexpr const char* kMisplacedDot = "Misplaced '.'";
constexpr const char* kParenthesisExpected = "')' expected";
constexpr const char* kBracketExpected = "']' expected";
constexpr const char* kOpeningExpected = "'(' expected";
constexpr const char* kIllegalCharacter = "Illegal character";
constexpr const char* kNoHexDigit = "\\x not followed by a hexadecimal digit";
constexpr const char* kEncodingOutOfRange = "Character encoding out of range";
constexpr const char* kUnknownEscape = "Unknown escaped character:";
constexpr const char* kUnknownCharacterName = "Unknown character name:";
constexpr const char* kUnknownSharpBang = "Unknown '#!' token:";
constexpr const char* kUnknownSharp = "Unknown '#' token:";

constexpr int kLineFeed = 10;

struct HomogeneousKind {
  std::string_view text;  // the number-sign token before the '('
  Kind kind;
  std::int64_t min;  // the range of an integer element
  std::int64_t max;
  std::uint32_t low_bits;  // what is stored of an integer element
  const char* message;
};

// Each integer range runs from the signed minimum to the unsigned maximum of its width, so both
// readings of the same bits are taken: in a #u8 vector, -1 and 255 are both stored as 255. The
// zeros in the float rows are not read, because homogeneous_vector branches on the kind first.
constexpr std::array<HomogeneousKind, 5> homogeneous_kinds{{
    {"#u8", Kind::U8Vector, -128, 255, 0xFF, "8 bit exact integer expected"},
    {"#u16", Kind::U16Vector, -32768, 65535, 0xFFFF, "16 bit exact integer expected"},
    {"#u32", Kind::U32Vector, -2147483648LL, 4294967295LL, 0xFFFFFFFF,
     "32 bit exact integer expected"},
    {"#f32", Kind::F32Vector, 0, 0, 0, "inexact real expected"},
    {"#f64", Kind::F64Vector, 0, 0, 0, "inexact real expected"},
}};

// The cast turns Source::kEnd, which is -1, into 4294967295, so callers have to test for the end
// of the input first, as the two functions below do.
CharClass class_of_character(int c) { return class_of(static_cast<std::uint32_t>(c)); }

bool is_whitespace(int c) {
  return c != Source::kEnd && class_of_character(c) == CharClass::Whitespace;
}
bool ends_token(int c) {
  return c == Source::kEnd || class_of_character(c) != CharClass::Constituent;
}
bool is_ascii_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_octal_digit(int c) { return c >= '0' && c <= '7'; }

int hex_digit_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool text_is(const Text& text, std::string_view ascii) {
  return text.size() == ascii.size() && std::equal(text.begin(), text.end(), ascii.begin());
}

Term ascii_string(const char* text) { return make_string(ascii_text(text)); }

Term two_element_list(Term first, Term second) {
  return cons(std::move(first), cons(std::move(second), kNil));
}

// A plain token: a number if the numeric syntax takes it, then a keyword,
// then a symbol.
Term classify_token(Text text) {
  Term number = string_to_number(text, 10);
  if (!number.is_false()) return number;
  // The size test keeps a lone colon a symbol, while abc: becomes the keyword with the text abc.
  if (text.size() >= 2 && text.back() == u':') {
    text.pop_back();
    return string_to_keyword(text);
  }
  return string_to_symbol(text);
}

// The value of an exact integer that fits 64 bits; a u32 element may be a
// bignum, since fixnums have 30 bits only.
std::optional<std::int64_t> small_integer(const Term& term) {
  if (term.is_fixnum()) return term.fixnum_value();
  // The fit is tested before get_si, which would otherwise hand back the truncated low bits of a
  // larger number.
  if (term.is_kind(Kind::Bignum) && as<Bignum>(term).value.fits_slong_p()) {
    return as<Bignum>(term).value.get_si();
  }
  return std::nullopt;
}

// Runs when the vector is closed, so a bad element is reported after the closing parenthesis has
// been read, and a syntax error further on in the vector comes first. Float kinds refuse exact
// integers.
Term homogeneous_vector(const HomogeneousKind& kind, const std::vector<Term>& elements) {
  if (kind.kind == Kind::F32Vector || kind.kind == Kind::F64Vector) {
    std::vector<double> values;
    values.reserve(elements.size());
    for (const Term& element : elements) {
      if (!element.is_kind(Kind::Flonum)) throw Error::malformed_datum(kind.message);
      values.push_back(as<Flonum>(element).value);
    }
    if (kind.kind == Kind::F64Vector) return make_f64vector(std::move(values));
    return make_f32vector(std::vector<float>(values.begin(), values.end()));
  }
  std::vector<std::uint32_t> values;
  values.reserve(elements.size());
  for (const Term& element : elements) {
    std::optional<std::int64_t> value = small_integer(element);
    if (!value || *value < kind.min || *value > kind.max) {
      throw Error::malformed_datum(kind.message);
    }
    // Conversion to unsigned wraps modulo 2^32 and the mask then cuts to the element width: -2 in
    // a #u16 vector becomes 4294967294 and is stored as 65534.
    values.push_back(static_cast<std::uint32_t>(*value) & kind.low_bits);
  }
  return make_int_vector(kind.kind, std::move(values));
}

enum class Form : std::uint8_t { List, Vector, Abbreviation };

// A form that has been opened and whose end has not been read yet. The
// elements read so far wait in the reader's value stack from `first` on.
struct Frame {
  Form form;
  char closer = ')';                             // what ends a list or vector
  bool awaiting_tail = false;                    // a list after its dot
  Abbreviation abbreviation = Abbreviation::Quote;
  const HomogeneousKind* homogeneous = nullptr;  // a vector of numbers of one kind
  std::size_t first = 0;
};

// Open forms live on an explicit stack, so nesting costs heap memory only.
class Reader {
 public:
  explicit Reader(Source& source) : source_(source) {}

  Term read() {
    for (;;) {
      if (std::optional<Term> datum = read_until_a_datum_ends()) {
        if (std::optional<Term> result = hand_up(std::move(*datum))) return std::move(*result);
      }
    }
  }

 private:
  // A datum that stands alone (at the top, after an abbreviation, after a
  // dot) may meet the end of the input; an element of a list may not.
  bool expects_lone_datum() const {
    // For a list after its dot the end is let through as kEof, but hand_up then looks for the
    // closer, meets the end again and throws the premature end error.
    return frames_.empty() || frames_.back().form == Form::Abbreviation ||
           frames_.back().awaiting_tail;
  }

  // Either a datum that has ended, or nothing when a form was opened.
  std::optional<Term> read_until_a_datum_ends() {
    if (expects_lone_datum()) {
      int c = take_significant();
      if (c == Source::kEnd) return kEof;
      return begin_datum(c);
    }
    Frame& frame = frames_.back();
    int c = take_significant_inside();
    if (c == frame.closer) return close_innermost();
    bool has_elements = values_.size() > frame.first;
    // A dot marks the tail when it stands alone, in a list, after at least one element. In (a . b)
    // the flag is set and b is read as a lone datum; in (a .b) the dot starts a token; in (. a),
    // and alone in a vector, begin_datum rejects it as misplaced.
    if (frame.form == Form::List && c == '.' && has_elements && ends_token(source_.peek())) {
      frame.awaiting_tail = true;
      return std::nullopt;
    }
    return begin_datum(c);
  }

  // Gives a finished datum to the innermost open form; answers it when no
  // form is open.
  std::optional<Term> hand_up(Term datum) {
    // One datum can end several forms: in ''a the symbol is wrapped twice, the inner abbreviation
    // first. The loop stops at a list or vector that still takes elements.
    while (!frames_.empty()) {
      Frame& frame = frames_.back();
      if (frame.form == Form::Abbreviation) {
        datum = two_element_list(abbreviation_symbol(frame.abbreviation), std::move(datum));
        frames_.pop_back();
      } else if (frame.awaiting_tail) {
        // Exactly one datum may follow the dot: (a . b c) fails here at c. close_list pops the
        // frame, so the reference must not be used after that call.
        if (take_significant_inside() != frame.closer) {
          throw Error::malformed_datum(frame.closer == ')' ? kParenthesisExpected
                                                           : kBracketExpected);
        }
        datum = close_list(std::move(datum));
      } else {
        values_.push_back(std::move(datum));
        return std::nullopt;
      }
    }
    return datum;
  }

  // Decides by the first character, which is already taken. A closer gets here when it does not
  // fit what is open, like the ] of (a] or the ) of (').
  std::optional<Term> begin_datum(int c) {
    switch (c) {
      case '(':
        open({.form = Form::List, .closer = ')'});
        return std::nullopt;
      case '[':
        open({.form = Form::List, .closer = ']'});
        return std::nullopt;
      case '"':
        return make_string(read_text('"'));
      case '|':
        return string_to_symbol(read_text('|'));
      case '\'':
        return open_abbreviation(Abbreviation::Quote);
      case '`':
        return open_abbreviation(Abbreviation::Quasiquote);
      case ',':
        if (source_.peek() == '@') {
          source_.take();
          return open_abbreviation(Abbreviation::UnquoteSplicing);
        }
        return open_abbreviation(Abbreviation::Unquote);
      case ')':
        throw Error::malformed_datum(kMisplacedParenthesis);
      case ']':
        throw Error::malformed_datum(kMisplacedBracket);
      case '{':
      case '}':
        throw Error::malformed_datum(kIllegalCharacter,
                                     Term::character(static_cast<std::uint32_t>(c)));
      case '#':
        return read_number_sign_form();
      case '.':
        if (ends_token(source_.peek())) throw Error::malformed_datum(kMisplacedDot);
        return classify_token(read_constituents(Text(1, u'.')));
      default:
        return classify_token(read_constituents(Text(1, static_cast<char16_t>(c))));
    }
  }

  // Records the current height of values_ as the start of the new form's elements. In (a (b c) d)
  // the outer form starts at 0 and the inner at 1; closing the inner one removes b and c, and
  // hand_up puts the finished list at index 1.
  void open(Frame frame) {
    frame.first = values_.size();
    frames_.push_back(frame);
  }

  std::optional<Term> open_abbreviation(Abbreviation abbreviation) {
    open({.form = Form::Abbreviation, .abbreviation = abbreviation});
    return std::nullopt;
  }

  Term close_innermost() {
    if (frames_.back().form == Form::List) return close_list(kNil);
    return close_vector();
  }

  // The start index is copied out before the pop destroys the frame. The moved-from slots are
  // erased before the list is handed up, so that values_ ends again with the elements of the
  // enclosing form.
  Term close_list(Term tail) {
    std::size_t first = frames_.back().first;
    frames_.pop_back();
    ListBuilder list;
    for (std::size_t i = first; i < values_.size(); ++i) list.append(std::move(values_[i]));
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(first), values_.end());
    return list.finish(std::move(tail));
  }

  Term close_vector() {
    Frame frame = frames_.back();
    frames_.pop_back();
    auto begin = values_.begin() + static_cast<std::ptrdiff_t>(frame.first);
    std::vector<Term> elements(std::make_move_iterator(begin),
                               std::make_move_iterator(values_.end()));
    values_.erase(begin, values_.end());
    if (frame.homogeneous != nullptr) return homogeneous_vector(*frame.homogeneous, elements);
    return make_vector(std::move(elements));
  }

  // Whitespace and comments are skipped; the end of the input is answered.
  int take_significant() {
    // The end of the input is not whitespace, so it leaves the loop like a significant character.
    // After a comment cut off by the end, the next take answers the end again.
    for (;;) {
      int c = source_.take();
      if (c == ';') {
        skip_comment();
      } else if (!is_whitespace(c)) {
        return c;
      }
    }
  }

  int take_significant_inside() {
    int c = take_significant();
    if (c == Source::kEnd) throw Error::malformed_datum(kPrematureEnd);
    return c;
  }

  void skip_comment() {
    for (int c = source_.take(); c != kLineFeed && c != Source::kEnd; c = source_.take()) {
    }
  }

  int take_inside() {
    int c = source_.take();
    if (c == Source::kEnd) throw Error::malformed_datum(kPrematureEnd);
    return c;
  }

  // Appends the constituents that follow; the character that ends them stays.
  Text read_constituents(Text text) {
    while (!ends_token(source_.peek())) text.push_back(static_cast<char16_t>(source_.take()));
    return text;
  }

  // The text of a string or of a bar-quoted symbol, its closer taken.
  Text read_text(int closer) {
    Text text;
    for (;;) {
      int c = take_inside();
      if (c == closer) return text;
      std::uint32_t code = c == '\\' ? read_escape(closer) : static_cast<std::uint32_t>(c);
      text.push_back(static_cast<char16_t>(code));
    }
  }

  // Octal digits and x are tested before the table, so a table entry for one of them would have no
  // effect. The closer in use needs no entry to be escaped.
  std::uint32_t read_escape(int closer) {
    int e = take_inside();
    if (is_octal_digit(e)) return read_octal_escape(e);
    if (e == 'x') return read_hex_escape();
    if (e == closer) return static_cast<std::uint32_t>(e);
    for (const EscapedChar& entry : escaped_char_table) {
      if (entry.letter == e) return entry.code;
    }
    throw Error::malformed_datum(kUnknownEscape, Term::character(static_cast<std::uint32_t>(e)));
  }

  // Takes at most three digits in all: \1012 gives 1*64 + 0*8 + 1 = 65 and leaves the 2 as
  // ordinary text. The largest result is 511.
  std::uint32_t read_octal_escape(int first_digit) {
    std::uint32_t code = static_cast<std::uint32_t>(first_digit - '0');
    for (int count = 1; count < 3 && is_octal_digit(source_.peek()); ++count) {
      code = code * 8 + static_cast<std::uint32_t>(source_.take() - '0');
    }
    return code;
  }

  // Any number of digits; the code stops growing once it is out of range, so
  // a long run of digits cannot overflow it.
  std::uint32_t read_hex_escape() {
    // No mark closes the digits, so a letter meant as text can be absorbed: \x41b is accumulated
    // as 4*256 + 1*16 + 11 = 1051.
    std::uint32_t code = 0;
    bool any_digit = false;
    for (int digit = hex_digit_value(source_.peek()); digit >= 0;
         digit = hex_digit_value(source_.peek())) {
      source_.take();
      any_digit = true;
      if (code <= kMaxCharCode) code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    if (!any_digit) throw Error::malformed_datum(kNoHexDigit);
    if (code > kMaxCharCode) throw Error::malformed_datum(kEncodingOutOfRange);
    return code;
  }

  std::optional<Term> read_number_sign_form() {
    int c = source_.take();
    switch (c) {
      case Source::kEnd:
        throw Error::malformed_datum(kUnknownSharp, ascii_string("#"));
      case '(':
        open({.form = Form::Vector});
        return std::nullopt;
      case '\\':
        return read_character();
      case '!':
        return read_sharp_bang();
      case '#':
        return string_to_symbol(read_constituents(u"##"));
      default:
        return read_sharp_token(static_cast<char16_t>(c));
    }
  }

  Term read_character() {
    int c = take_inside();
    // A character that is no letter stands for itself at once, even a blank or a parenthesis, and
    // what follows is left unread: #\12 gives the character 1 and leaves the 2. A letter followed
    // by more constituents starts a name.
    if (!is_ascii_letter(c) || ends_token(source_.peek())) {
      return Term::character(static_cast<std::uint32_t>(c));
    }
    Term name = classify_token(read_constituents(Text(1, static_cast<char16_t>(c))));
    if (name.is_symbol()) {
      for (const NamedChar& entry : named_char_table) {
        if (text_is(symbol_name(name), entry.name)) return Term::character(entry.code);
      }
    }
    throw Error::malformed_datum(kUnknownCharacterName, std::move(name));
  }

  Term read_sharp_bang() {
    Text name = read_constituents(Text());
    for (const SharpBangName& entry : sharp_bang_table) {
      if (text_is(name, entry.name)) return Term::constant(entry.datum);
    }
    throw Error::malformed_datum(kUnknownSharpBang, string_to_symbol(name));
  }

  // The character after the number sign belongs to the text whatever it is.
  std::optional<Term> read_sharp_token(char16_t second) {
    Text text = read_constituents(Text{u'#', second});
    Term number = string_to_number(text, 10);
    if (!number.is_false()) return number;
    if (text_is(text, "#f")) return kFalse;
    if (text_is(text, "#t")) return kTrue;
    for (const HomogeneousKind& kind : homogeneous_kinds) {
      if (text_is(text, kind.text)) {
        open_homogeneous_vector(kind);
        return std::nullopt;
      }
    }
    throw Error::malformed_datum(kUnknownSharp, make_string(std::move(text)));
  }

  // The parenthesis has to follow the token directly, since take_inside skips no blanks. The
  // frame's pointer to the kind stays valid because the caller passes an entry of a constexpr
  // array at namespace scope.
  void open_homogeneous_vector(const HomogeneousKind& kind) {
    int c = take_inside();
    if (c != '(') throw Error::malformed_datum(kOpeningExpected);
    open({.form = Form::Vector, .homogeneous = &kind});
  }

  Source& source_;
  std::vector<Frame> frames_;
  std::vector<Term> values_;
};

}  // namespace

// Each call gets fresh stacks, while the position in the input stays in the source for the next
// call.
Term read_datum(Source& source) { return Reader(source).read(); }

}  // namespace fosk
