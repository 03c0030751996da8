#include "terms/printer.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terms/number_text.hpp"
#include "terms/numbers.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"
#include "terms/syntax_tables.hpp"

namespace fosk {
namespace {

// The four symbols that head abbreviation forms, looked up once per write.
class Abbreviations {
 public:
  Abbreviations() {
    for (std::size_t i = 0; i < abbreviation_table.size(); ++i) {
      symbols_[i] = abbreviation_symbol(abbreviation_table[i].abbreviation).word();
    }
  }
  // The prefix that writes the term as an abbreviation, or null when the
  // term is not a two-element list headed by one of the four symbols.
  const char* prefix_of(const Term& term) const {
    if (!term.is_pair() || !car_of(term).is_symbol()) return nullptr;
    const Term& rest = cdr_of(term);
    if (!rest.is_pair() || !cdr_of(rest).is_nil()) return nullptr;
    for (std::size_t i = 0; i < abbreviation_table.size(); ++i) {
      if (car_of(term).word() == symbols_[i]) return abbreviation_table[i].prefix;
    }
    return nullptr;
  }

 private:
  std::array<std::uintptr_t, abbreviation_table.size()> symbols_;
};

const Term& second_of(const Term& list) { return car_of(cdr_of(list)); }

// The rules are tried in their order, so a name that an earlier rule already
// bars is never offered to the numeric test.
bool needs_bars(const Text& name) {
  if (name.empty() || name == u".") return true;
  if (name[0] == '#' && !(name.size() >= 2 && name[1] == '#')) return true;
  if (!string_to_number(name, 10).is_false()) return true;
  if (name.size() >= 2 && name.back() == ':') return true;
  for (char16_t c : name) {
    if (class_of(c) != CharClass::Constituent) return true;
  }
  return false;
}

// Whether a symbol is written in bars follows from its name alone, which
// never changes: each answer is kept, by symbol, for the rest of the run (a
// large term names the same few symbols again and again). A name whose test
// fails is asked again, and fails again, at each write.
bool symbol_needs_bars(const Term& symbol, const Text& name) {
  enum : std::uint8_t { kUnknown, kBare, kBarred };
  static std::vector<std::uint8_t> known;
  std::uint32_t index = symbol.table_index();
  if (index >= known.size()) known.resize(index + 1, kUnknown);
  if (known[index] == kUnknown) known[index] = needs_bars(name) ? kBarred : kBare;
  return known[index] == kBarred;
}

// The name after #! of a special object.
std::string_view sharp_bang_name(Constant constant) {
  for (const SharpBangName& entry : sharp_bang_table) {
    if (entry.datum == constant) return entry.name;
  }
  return {};
}

const char* homogeneous_tag(Kind kind) {
  switch (kind) {
    case Kind::U8Vector:
      return "#u8(";
    case Kind::U16Vector:
      return "#u16(";
    case Kind::U32Vector:
      return "#u32(";
    case Kind::F32Vector:
      return "#f32(";
    default:
      return "#f64(";
  }
}

// What is still to be written, innermost last. Terms are immutable and the
// caller holds the whole term, so plain pointers into it stay valid.
struct Pending {
  enum class Step {
    Form,        // the form of `term`
    ListRest,    // a list from its rest `term` on
    VectorRest,  // the vector `term` from element `index` on
    Closer,      // the ")" after a dotted tail
  };
  Step step;
  const Term* term;
  std::size_t index;
};

class Printer {
 public:
  Printer(Sink& sink, Mode mode) : sink_(sink), mode_(mode) {}

  void run(const Term& term) {
    push(Pending::Step::Form, term);
    while (!pending_.empty() && !sink_.exhausted()) {
      Pending next = pending_.back();
      pending_.pop_back();
      switch (next.step) {
        case Pending::Step::Form:
          put_form_of(*next.term);
          break;
        case Pending::Step::ListRest:
          put_list_rest(*next.term);
          break;
        case Pending::Step::VectorRest:
          put_vector_rest(*next.term, next.index);
          break;
        case Pending::Step::Closer:
          sink_.put(')');
          break;
      }
    }
  }

 private:
  void push(Pending::Step step, const Term& term, std::size_t index = 0) { pending_.push_back({step, &term, index}); }

  void put_form_of(const Term& term) {
    if (term.is_pair()) {
      put_pair(term);
    } else if (term.is_kind(Kind::Vector)) {
      sink_.put_ascii("#(");
      put_vector_rest(term, 0);
    } else {
      put_leaf(term);
    }
  }

  void put_pair(const Term& pair) {
    if (const char* prefix = abbreviations_.prefix_of(pair)) {
      sink_.put_ascii(prefix);
      push(Pending::Step::Form, second_of(pair));
      return;
    }
    sink_.put('(');
    put_element_and_rest(pair);
  }

  // A rest that is itself an abbreviation form becomes a dotted tail, which
  // reads back as the same list.
  void put_list_rest(const Term& rest) {
    if (const char* prefix = abbreviations_.prefix_of(rest)) {
      sink_.put_ascii(" . ");
      sink_.put_ascii(prefix);
      push(Pending::Step::Closer, rest);
      push(Pending::Step::Form, second_of(rest));
    } else if (rest.is_pair()) {
      sink_.put(' ');
      put_element_and_rest(rest);
    } else if (rest.is_nil()) {
      sink_.put(')');
    } else {
      sink_.put_ascii(" . ");
      push(Pending::Step::Closer, rest);
      push(Pending::Step::Form, rest);
    }
  }

  // The element of the pair, then the rest of its list. Most elements are
  // leaves, written at once rather than through the stack.
  void put_element_and_rest(const Term& pair) {
    const Term& element = car_of(pair);
    if (element.is_pair() || element.is_kind(Kind::Vector)) {
      push(Pending::Step::ListRest, cdr_of(pair));
      push(Pending::Step::Form, element);
      return;
    }
    put_leaf(element);
    push(Pending::Step::ListRest, cdr_of(pair));
  }

  void put_vector_rest(const Term& vector, std::size_t index) {
    const std::vector<Term>& elements = as<Vector>(vector).elements;
    if (index == elements.size()) {
      sink_.put(')');
      return;
    }
    if (index > 0) sink_.put(' ');
    push(Pending::Step::VectorRest, vector, index + 1);
    push(Pending::Step::Form, elements[index]);
  }

  void put_leaf(const Term& term) {
    if (term.is_symbol()) {
      put_symbol(term);
    } else if (term.is_keyword()) {
      sink_.put_text(keyword_name(term));
      sink_.put(':');
    } else if (term.is_character()) {
      put_character(static_cast<char16_t>(term.character_code()));
    } else if (term.is_special()) {
      put_constant(term.constant_value());
    } else if (term.is_kind(Kind::String)) {
      put_string(as<String>(term).chars);
    } else if (term.is_kind(Kind::Procedure)) {
      put_procedure(term);
    } else if (is_number(term)) {
      sink_.put_ascii(number_to_string(term));
    } else {
      put_homogeneous_vector(term);
    }
  }

  void put_constant(Constant constant) {
    switch (constant) {
      case Constant::False:
        sink_.put_ascii("#f");
        break;
      case Constant::True:
        sink_.put_ascii("#t");
        break;
      case Constant::Nil:
        sink_.put_ascii("()");
        break;
      default:
        sink_.put_ascii("#!");
        sink_.put_ascii(sharp_bang_name(constant));
    }
  }

  void put_symbol(const Term& symbol) {
    const Text& name = symbol_name(symbol);
    if (mode_ == Mode::Plain || !symbol_needs_bars(symbol, name)) {
      sink_.put_text(name);
      return;
    }
    sink_.put('|');
    put_escaped(name, '|');
    sink_.put('|');
  }

  void put_string(const Text& chars) {
    if (mode_ == Mode::Plain) {
      sink_.put_text(chars);
      return;
    }
    sink_.put('"');
    put_escaped(chars, '"');
    sink_.put('"');
  }

  void put_character(char16_t code) {
    if (mode_ == Mode::Plain) {
      sink_.put(code);
      return;
    }
    sink_.put_ascii("#\\");
    for (const NamedChar& row : named_char_table) {
      if (row.code == code) {
        sink_.put_ascii(row.name);
        return;
      }
    }
    sink_.put(code);
  }

  void put_escaped(const Text& text, char16_t closer) {
    for (char16_t c : text) {
      if (sink_.exhausted()) return;
      put_escaped_character(c, closer);
    }
  }

  void put_escaped_character(char16_t c, char16_t closer) {
    if (c == closer) {
      sink_.put('\\');
      sink_.put(c);
      return;
    }
    for (const EscapedChar& row : escaped_char_table) {
      if (row.code == c) {
        sink_.put('\\');
        sink_.put(static_cast<char16_t>(row.letter));
        return;
      }
    }
    if (c < 32) {
      sink_.put('\\');
      sink_.put(static_cast<char16_t>('0' + (c >> 6)));
      sink_.put(static_cast<char16_t>('0' + ((c >> 3) & 7)));
      sink_.put(static_cast<char16_t>('0' + (c & 7)));
      return;
    }
    sink_.put(c);
  }

  // A procedure is named by a five-digit number taken from its address, so
  // that reports naming one keep the same width from run to run.
  void put_procedure(const Term& procedure) {
    constexpr std::uintptr_t kFirst = 0x10000;
    constexpr std::uintptr_t kCount = 0xF0000;
    char digits[2 * sizeof(std::uintptr_t)];
    std::uintptr_t number = kFirst + (procedure.word() >> 4) % kCount;
    auto end = std::to_chars(digits, digits + sizeof digits, number, 16).ptr;
    sink_.put_ascii("#<procedure #x");
    sink_.put_ascii(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    sink_.put('>');
  }

  void put_homogeneous_vector(const Term& vector) {
    Kind kind = vector.object()->kind;
    sink_.put_ascii(homogeneous_tag(kind));
    if (kind == Kind::F32Vector) {
      put_elements(as<F32Vector>(vector).elements, [](float x) { return flonum_to_string(x); });
    } else if (kind == Kind::F64Vector) {
      put_elements(as<F64Vector>(vector).elements, [](double x) { return flonum_to_string(x); });
    } else {
      put_elements(as<IntVector>(vector).elements, [](std::uint32_t x) { return std::to_string(x); });
    }
    sink_.put(')');
  }

  template <typename Element, typename ToText>
  void put_elements(const std::vector<Element>& elements, ToText to_text) {
    for (std::size_t i = 0; i < elements.size() && !sink_.exhausted(); ++i) {
      if (i > 0) sink_.put(' ');
      sink_.put_ascii(to_text(elements[i]));
    }
  }

  Sink& sink_;
  Mode mode_;
  Abbreviations abbreviations_;
  std::vector<Pending> pending_;
};

}  // namespace

void put_form(Sink& sink, const Term& term, Mode mode) { Printer(sink, mode).run(term); }

void write(Sink& sink, const Term& term) {
  sink.set_budget(kWriteBudget);
  put_form(sink, term, Mode::Readable);
  sink.end_call();
}

void display(Sink& sink, const Term& term) {
  sink.set_budget(kWriteBudget);
  put_form(sink, term, Mode::Plain);
  sink.end_call();
}

}  // namespace fosk
