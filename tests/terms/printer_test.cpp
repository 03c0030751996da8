/*
 * Prints terms into a Sink and compares the collected text with the expected form. Most tests are
 * tables that go through expect_forms, which checks both the readable form from write and the
 * plain form from display. The others look at symbols that need bars, at an error raised halfway
 * through a form, at terms a million levels deep, and at budgets that cut the output short. Every
 * print gets a Sink of its own, so no text carries over from one check to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/printer.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

Term sym(const char16_t* name) { return string_to_symbol(name); }
Term str(const char16_t* chars) { return make_string(chars); }
Term chr(char16_t code) { return Term::character(code); }
Term fix(std::int64_t value) { return Term::fixnum(value); }

// The tail takes the place of the closing nil: list({a}, b) builds (a . b), and the default kNil
// gives a proper list. The vector comes in by value so that its elements can be moved into the
// builder.
Term list(std::vector<Term> elements, Term tail = kNil) {
  ListBuilder builder;
  for (Term& element : elements) builder.append(std::move(element));
  return builder.finish(std::move(tail));
}

Text written(const Term& term) {
  Sink sink;
  write(sink, term);
  return sink.text();
}

Text displayed(const Term& term) {
  Sink sink;
  display(sink, term);
  return sink.text();
}

// One term with its two expected texts: readable is compared with write, plain with display.
struct FormCase {
  Term term;
  Text readable;
  Text plain;
};

void expect_forms(const std::vector<FormCase>& cases) {
  for (const FormCase& c : cases) {
    EXPECT_EQ(written(c.term), c.readable);
    EXPECT_EQ(displayed(c.term), c.plain);
  }
}

// Constants, numbers and keywords look the same in both forms. A keyword gets its colon even when
// displayed, and its name is not put between bars as a symbol's would be, so "a b|" gives "a b|:".
TEST(Printer, Atoms) {
  expect_forms({
      {kFalse, u"#f", u"#f"},
      {kTrue, u"#t", u"#t"},
      {kNil, u"()", u"()"},
      {kEof, u"#!eof", u"#!eof"},
      {Term::constant(Constant::Optional), u"#!optional", u"#!optional"},
      {Term::constant(Constant::Rest), u"#!rest", u"#!rest"},
      {Term::constant(Constant::Key), u"#!key", u"#!key"},
      {Term::constant(Constant::EmptySharpBang), u"#!", u"#!"},
      {fix(-42), u"-42", u"-42"},
      {make_flonum(-0.5), u"-.5", u"-.5"},
      {make_cpxnum(fix(0), fix(1)), u"+i", u"+i"},
      {string_to_keyword(u"abc"), u"abc:", u"abc:"},
      {string_to_keyword(u"a b|"), u"a b|:", u"a b|:"},
      {string_to_keyword(u":"), u"::", u"::"},
  });
}

// Only some control characters have names; codes 1 and 11 follow "#\" as they are. The expected
// text for code 0 is built with a count, because a literal passed as a pointer would end at the
// nul and compare as empty.
TEST(Printer, Characters) {
  expect_forms({
      {chr(10), u"#\\newline", u"\n"},
      {chr(32), u"#\\space", u" "},
      {chr(0), u"#\\nul", Text(1, u'\0')},
      {chr(8), u"#\\backspace", u"\b"},
      {chr(9), u"#\\tab", u"\t"},
      {chr(12), u"#\\page", u"\f"},
      {chr(13), u"#\\return", u"\r"},
      {chr(127), u"#\\rubout", u"\x7f"},
      {chr('a'), u"#\\a", u"a"},
      {chr('('), u"#\\(", u"("},
      {chr(1), u"#\\\x01", u"\x01"},
      {chr(11), u"#\\\v", u"\v"},
      {chr(0x3bb), u"#\\\x3bb", u"\x3bb"},
  });
}

// Codes 7 to 13 have letter escapes, and other codes below 32 become exactly three octal digits:
// 27 is 033 in octal, so it gives \033. The fixed width keeps a digit that follows in the string
// from being read as part of the escape. From 127 up, characters pass through unescaped, and a bar
// needs no escape inside double quotes.
TEST(Printer, StringsEscapeInReadableFormOnly) {
  Text with_nul = u"a";
  with_nul.push_back(0);
  expect_forms({
      {str(u""), u"\"\"", u""},
      {str(u"a\tb"), u"\"a\\tb\"", u"a\tb"},
      {str(u"\a\b\t\n\v\f\r"), u"\"\\a\\b\\t\\n\\v\\f\\r\"", u"\a\b\t\n\v\f\r"},
      {str(u"\x01"), u"\"\\001\"", u"\x01"},
      {str(u"\x1b"), u"\"\\033\"", u"\x1b"},
      {str(u"\x1f"), u"\"\\037\"", u"\x1f"},
      {make_string(with_nul), u"\"a\\000\"", with_nul},
      {str(u"\x7f\xc8\x3bb"), u"\"\x7f\xc8\x3bb\"", u"\x7f\xc8\x3bb"},
      {str(u"say \"hi\""), u"\"say \\\"hi\\\"\"", u"say \"hi\""},
      {str(u"a|b"), u"\"a|b\"", u"a|b"},
      {str(u"back\\slash"), u"\"back\\\\slash\"", u"back\\slash"},
  });
}

// These names sit close to ones that need bars: "##x" is bare where "#x" is not, and ":" is bare
// where "::" would read as a keyword. A backslash alone does not call for bars.
TEST(Printer, BareSymbols) {
  for (const char16_t* name : {u"abc", u"+", u"-", u"...", u"1+", u"a.b", u"a:b", u"##x", u"##", u":",
                               u"X", u"a\x7f", u"\x3bb", u"a#", u"a\\b"}) {
    EXPECT_EQ(written(sym(name)), name);
    EXPECT_EQ(displayed(sym(name)), name);
  }
}

// Written bare, these names would read as something else or break apart: "a:" as a keyword, "a b"
// as two symbols, "" as nothing. Inside the bars, the bar, the backslash and control characters
// are escaped, but a double quote is not. "#1/0" gets its bars without an error, although "1/0"
// raises one. Display gives the raw name in each case.
TEST(Printer, SymbolsBetweenBars) {
  struct Case {
    const char16_t* name;
    const char16_t* readable;
  } cases[] = {
      {u"", u"||"},
      {u".", u"|.|"},
      {u"#", u"|#|"},
      {u"#x", u"|#x|"},
      {u"a:", u"|a:|"},
      {u"::", u"|::|"},
      {u"abc:", u"|abc:|"},
      {u"a b", u"|a b|"},
      {u"a;b", u"|a;b|"},
      {u"a(b", u"|a(b|"},
      {u"a|b", u"|a\\|b|"},
      {u"a\"b", u"|a\"b|"},
      {u"a'b", u"|a'b|"},
      {u"a\nb", u"|a\\nb|"},
      {u"a\x01 ", u"|a\\001 |"},
      {u"\\ ", u"|\\\\ |"},
      {u"#1/0", u"|#1/0|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(sym(c.name)), c.readable);
    EXPECT_EQ(displayed(sym(c.name)), c.name);
  }
}

// These need the numeric syntax: until it is there, every name is no number.
TEST(Printer, NamesThatReadAsNumbersGoBetweenBars) {
  // Left bare, 12 would come back as the fixnum and not as the symbol, so the printer has to ask
  // the numeric syntax about the name. Display does not promise to read back and leaves the bars
  // out.
  for (const char16_t* name : {u"12", u"1/2", u"+i", u"1e3", u"-.5"}) {
    EXPECT_EQ(written(sym(name)), u"|" + Text(name) + u"|");
    EXPECT_EQ(displayed(sym(name)), name);
  }
}

// To decide on bars for the symbol 1/0, write tries it as a number, and the division by zero
// leaves write as an Error. What was already printed, down to the space after a, stays in the
// sink. Display needs no such decision and prints the whole list.
TEST(Printer, NumericTestFailureComesAfterTheTextBeforeIt) {
  Term term = list({sym(u"a"), sym(u"1/0"), sym(u"b")});
  Sink sink;
  EXPECT_THROW(write(sink, term), Error);
  EXPECT_EQ(sink.text(), u"(a ");
  EXPECT_EQ(displayed(term), u"(a 1/0 b)");
}

// A proper list of exactly two elements headed by quote, quasiquote, unquote or unquote-splicing
// is abbreviated; one element, three elements or a dotted tail are not. The rule also holds for
// the rest of a list. In (f quote a) the rest after f is itself the list (quote a), so the form
// becomes (f . 'a), and (quote quote a) becomes (quote . 'a) in the same way.
TEST(Printer, Lists) {
  Term quote = sym(u"quote");
  Term a = sym(u"a"), b = sym(u"b"), c = sym(u"c"), f = sym(u"f"), g = sym(u"g"), x = sym(u"x");
  expect_forms({
      {list({quote, a}), u"'a", u"'a"},
      {list({quote, list({quote, a})}), u"''a", u"''a"},
      {list({sym(u"quasiquote"), list({a, list({sym(u"unquote"), b})})}), u"`(a ,b)", u"`(a ,b)"},
      {list({sym(u"unquote-splicing"), c}), u",@c", u",@c"},
      {list({quote, a, b}), u"(quote a b)", u"(quote a b)"},
      {list({quote}), u"(quote)", u"(quote)"},
      {cons(quote, a), u"(quote . a)", u"(quote . a)"},
      {list({quote, a}, b), u"(quote a . b)", u"(quote a . b)"},
      {list({quote, quote, a}), u"(quote . 'a)", u"(quote . 'a)"},
      {list({f, quote, a}), u"(f . 'a)", u"(f . 'a)"},
      {list({f, g, sym(u"unquote"), x}), u"(f g . ,x)", u"(f g . ,x)"},
      {cons(list({quote, a}), list({quote, b})), u"('a . 'b)", u"('a . 'b)"},
      {list({list({quote, a}), list({quote, b})}), u"('a 'b)", u"('a 'b)"},
      {list({a, b}, c), u"(a b . c)", u"(a b . c)"},
      {list({cons(a, b), c}), u"((a . b) c)", u"((a . b) c)"},
      {list({a, kNil}), u"(a ())", u"(a ())"},
      {list({a, kEof, Term::constant(Constant::Key)}), u"(a #!eof #!key)", u"(a #!eof #!key)"},
      {list({str(u"s"), chr('c'), sym(u"a b")}), u"(\"s\" #\\c |a b|)", u"(s c a b)"},
      {list({a}, make_vector({b})), u"(a . #(b))", u"(a . #(b))"},
  });
}

// A vector has no tail that could be a list, so #(quote a) is not abbreviated, while a quoted list
// inside a vector still is. An f32 element prints as the double it widens to: 0.1f gives
// .10000000149011612, where the f64 element 0.1 gives .1.
TEST(Printer, Vectors) {
  Term quote = sym(u"quote");
  Term a = sym(u"a"), b = sym(u"b");
  expect_forms({
      {make_vector({}), u"#()", u"#()"},
      {make_vector({quote, a}), u"#(quote a)", u"#(quote a)"},
      {make_vector({a, quote, b}), u"#(a quote b)", u"#(a quote b)"},
      {make_vector({list({quote, a}), make_vector({}), str(u"x")}), u"#('a #() \"x\")", u"#('a #() x)"},
      {list({quote, make_vector({a})}), u"'#(a)", u"'#(a)"},
      {make_int_vector(Kind::U8Vector, {}), u"#u8()", u"#u8()"},
      {make_int_vector(Kind::U8Vector, {1, 2, 255}), u"#u8(1 2 255)", u"#u8(1 2 255)"},
      {make_int_vector(Kind::U16Vector, {1, 2}), u"#u16(1 2)", u"#u16(1 2)"},
      {make_int_vector(Kind::U32Vector, {4294967295u}), u"#u32(4294967295)", u"#u32(4294967295)"},
      {make_f32vector({}), u"#f32()", u"#f32()"},
      {make_f32vector({0.1f, 1.0f}), u"#f32(.10000000149011612 1.)", u"#f32(.10000000149011612 1.)"},
      {make_f64vector({}), u"#f64()", u"#f64()"},
      {make_f64vector({0.1, -0.0, 1e21}), u"#f64(.1 0. 1.e21)", u"#f64(.1 0. 1.e21)"},
  });
}

// The identifier is not known beforehand, so the test checks just the shape: prefix, lowercase
// hexadecimal digits, closing '>'.
TEST(Printer, ProcedureShowsAHexadecimalIdentifier) {
  Text text = written(make_procedure());
  Text prefix = u"#<procedure #x";
  // Demands at least one digit between prefix and '>'. It has to stop the test on failure, because
  // the length computed for digits below would wrap around on a shorter text.
  ASSERT_GT(text.size(), prefix.size() + 1);
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_EQ(text.back(), u'>');
  Text digits = text.substr(prefix.size(), text.size() - prefix.size() - 1);
  EXPECT_EQ(digits.find_first_not_of(u"0123456789abcdef"), Text::npos);
}

// Deep enough that a printer calling itself once per level would be likely to run out of stack.
constexpr std::size_t kDeep = 1000000;

// Three ways to nest: through the first element, through abbreviations, and through a dotted tail
// that is a vector. In the last, every level adds "(() . #(" in front and "))" behind, so list and
// vector nesting alternate and both have to be resumed correctly.
TEST(Printer, DeeplyNestedListsWrite) {
  Term nested = sym(u"a");
  for (std::size_t i = 0; i < kDeep; ++i) nested = cons(nested, kNil);
  EXPECT_EQ(written(nested), Text(kDeep, u'(') + u"a" + Text(kDeep, u')'));

  Term quoted = sym(u"a");
  for (std::size_t i = 0; i < kDeep; ++i) quoted = list({sym(u"quote"), quoted});
  EXPECT_EQ(written(quoted), Text(kDeep, u'\'') + u"a");

  Term tails = sym(u"a");
  for (std::size_t i = 0; i < kDeep; ++i) tails = cons(kNil, make_vector({tails}));
  Text expected;
  for (std::size_t i = 0; i < kDeep; ++i) expected += u"(() . #(";
  expected += u"a";
  for (std::size_t i = 0; i < kDeep; ++i) expected += u"))";
  EXPECT_EQ(written(tails), expected);
}

TEST(Printer, LongFlatListWrites) {
  ListBuilder builder;
  for (std::size_t i = 0; i < kDeep; ++i) builder.append(fix(7));
  Text text = written(builder.finish());
  // A million digits, one space fewer than that, and two parentheses make 2 * kDeep + 1
  // characters.
  EXPECT_EQ(text.size(), 2 * kDeep + 1);
  EXPECT_EQ(text.substr(0, 6), u"(7 7 7");
}

// A budget cuts the form after exactly that many characters, wherever it
// falls: inside a name, an escape, a number or between elements.
TEST(Printer, BudgetCutsTheFormExactly) {
  // The term mixes a barred symbol, string escapes, an exponent, a named character, nested
  // vectors, an abbreviation and a dotted tail, so the cuts fall inside each kind of output.
  Term term = list({sym(u"a b"), str(u"x\ty\"z"), make_flonum(1.5e-16), chr(10),
                    make_vector({list({sym(u"quote"), sym(u"q")}), make_int_vector(Kind::U8Vector, {1, 2})})},
                   sym(u"tail"));
  for (Mode mode : {Mode::Readable, Mode::Plain}) {
    Sink full;
    put_form(full, term, mode);
    // Running two past the full length checks that a budget larger than needed changes nothing;
    // substr then answers the whole text. put_form returns normally when the budget runs out, as
    // an exception would fail the test.
    for (std::size_t budget = 0; budget <= full.text().size() + 2; ++budget) {
      Sink sink;
      sink.set_budget(budget);
      put_form(sink, term, mode);
      EXPECT_EQ(sink.text(), full.text().substr(0, budget)) << budget;
    }
  }
}

// The ten outermost parentheses use up the budget, so neither the symbol at the bottom nor a
// closing parenthesis shows up.
TEST(Printer, BudgetStopsAHugeTermEarly) {
  Term nested = sym(u"a");
  for (std::size_t i = 0; i < kDeep; ++i) nested = cons(nested, kNil);
  Sink sink;
  sink.set_budget(10);
  put_form(sink, nested, Mode::Readable);
  EXPECT_EQ(sink.text(), Text(10, u'('));
}

}  // namespace
}  // namespace fosk
