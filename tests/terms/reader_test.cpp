/*
 * Feeds byte strings to read_datum through a Source and checks the datum it answers, the error it
 * raises or the character it leaves unread. Tables of cases go through expect_reads for successful
 * reads and expect_errors for failing ones. Other tests keep one Source over several calls to see
 * where each read stops. Deep nesting, long tokens and random texts test the limits, and there
 * live_objects is compared before and after to show that everything built by a read is released
 * again.
 */
#include "terms/reader.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "terms/equality.hpp"
#include "terms/error.hpp"
#include "terms/objects.hpp"
#include "terms/symbols.hpp"

namespace fosk {
namespace {

using namespace std::string_literals;

Term sym(const Text& name) { return string_to_symbol(name); }
Term kw(const Text& name) { return string_to_keyword(name); }
Term str(const Text& chars) { return make_string(chars); }
Term chr(std::uint32_t code) { return Term::character(code); }
Term special(Constant c) { return Term::constant(c); }

// An initializer_list gives access to const elements only, so they are copied into the builder. A
// tail other than kNil makes the list dotted.
Term list(std::initializer_list<Term> elements, Term tail = kNil) {
  ListBuilder builder;
  for (const Term& element : elements) builder.append(element);
  return builder.finish(std::move(tail));
}

Term vec(std::initializer_list<Term> elements) { return make_vector(std::vector<Term>(elements)); }

// Answers the first datum only; text after it goes unnoticed here, and a reader error passes
// through to the test.
Term read_text(const std::string& text) {
  Source source(text);
  return read_datum(source);
}

// Copies the Error out of the handler so that it outlives the source and the exception. A read
// that succeeds gives nullopt, and an exception of another type is not caught, so it fails the
// test.
std::optional<Error> error_of(const std::string& text) {
  Source source(text);
  try {
    read_datum(source);
  } catch (const Error& error) {
    return error;
  }
  return std::nullopt;
}

// The text is a std::string and not a pointer so that a case can hold a nul character.
struct ReadCase {
  std::string text;
  Term expected;
};

// Compares by structure, since most data are new objects on each read. The trace names the failing
// text, which the loop would otherwise hide.
void expect_reads(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    EXPECT_TRUE(equal(read_text(c.text), c.expected));
  }
}

// Running out of input between data is no error but answers kEof; the premature end tests below
// cover running out inside one. Form feed and carriage return count as blanks, though the latter
// does not end a comment.
TEST(Reader, EndOfInputBeforeAnyDatumIsTheEndOfFileObject) {
  expect_reads({
      {"", kEof},
      {" \t\n\r\f ", kEof},
      {"; only a comment", kEof},
      {"; one\n  ; two\n", kEof},
      {";\r still the comment, a lone carriage return ends no line", kEof},
  });
}

// Letter case is kept, and each input byte becomes the character with the same code, so \xe9 reads
// as U+00E9. A final colon makes a keyword, even of "1:", unless nothing comes before it, the name
// stood between bars or it starts with "##". A hexadecimal escape has no terminator, so in |\x41;|
// the semicolon belongs to the name. The s suffix keeps the nul inside its literal.
TEST(Reader, SymbolsAndKeywords) {
  expect_reads({
      {"abc", sym(u"abc")},
      {"Foo", sym(u"Foo")},
      {"+", sym(u"+")},
      {"-", sym(u"-")},
      {"...", sym(u"...")},
      {"1+", sym(u"1+")},
      {"1X", sym(u"1X")},
      {"a#b\\c@d", sym(u"a#b\\c@d")},
      {"a\vb", sym(u"a\vb")},
      {"a\0b"s, sym(Text{u'a', 0, u'b'})},
      {"\x01\x7f", sym(u"\x01\x7f")},
      {"caf\xe9", sym(u"caf\u00e9")},
      {"X:", kw(u"X")},
      {"abc:", kw(u"abc")},
      {"::", kw(u":")},
      {":", sym(u":")},
      {"1:", kw(u"1")},
      {"a:b", sym(u"a:b")},
      {"|X:|", sym(u"X:")},
      {"|x y|", sym(u"x y")},
      {"||", sym(u"")},
      {"|42|", sym(u"42")},
      {"|a\\|b|", sym(u"a|b")},
      {"|\\x41;|", sym(u"A;")},
      {"##", sym(u"##")},
      {"##name", sym(u"##name")},
      {"##name:", sym(u"##name:")},
  });
  EXPECT_FALSE(equal(read_text("Foo"), read_text("FOO")));
  EXPECT_FALSE(equal(read_text("abc"), read_text("abc:")));
}

// Parentheses and brackets build the same lists but must close in kind. A dot counts as the tail
// mark only when it stands alone; ".b" and "..." are symbols. A tail that is itself a list simply
// continues the list, so (a . (b c)) equals (a b c), and (a . ()) equals (a).
TEST(Reader, ListsAndDottedTails) {
  Term a = sym(u"a"), b = sym(u"b"), c = sym(u"c");
  expect_reads({
      {"()", kNil},
      {"[]", kNil},
      {"( ; nothing\n )", kNil},
      {"(a b c)", list({a, b, c})},
      {"[a b]", list({a, b})},
      {"(a [b] ())", list({a, list({b}), kNil})},
      {"(a . b)", list({a}, b)},
      {"[a . b]", list({a}, b)},
      {"(a b . c)", list({a, b}, c)},
      {"(a . (b c))", list({a, b, c})},
      {"(a . ())", list({a})},
      {"(a .;c\n b)", list({a}, b)},
      {"(a . 'b)", list({a}, list({sym(u"quote"), b}))},
      {"(a .b)", list({a, sym(u".b")})},
      {"(.a)", list({sym(u".a")})},
      {"(a ... b)", list({a, sym(u"..."), b})},
      {"(a\"s\"|b|c)", list({a, str(u"s"), b, c})},
      {"(#!eof)", list({kEof})},
  });
}

// Blanks and comments may come between the mark and its datum, but not between ',' and '@': ", @x"
// unquotes the symbol @x. A mark at the very end of the input quotes the end-of-file object,
// whereas the same inside an open list is a premature end.
TEST(Reader, Abbreviations) {
  Term x = sym(u"x");
  expect_reads({
      {"'x", list({sym(u"quote"), x})},
      {"`x", list({sym(u"quasiquote"), x})},
      {",x", list({sym(u"unquote"), x})},
      {",@x", list({sym(u"unquote-splicing"), x})},
      {", @x", list({sym(u"unquote"), sym(u"@x")})},
      {"' ; comment\n x", list({sym(u"quote"), x})},
      {"''x", list({sym(u"quote"), list({sym(u"quote"), x})})},
      {"'(x . x)", list({sym(u"quote"), list({x}, x)})},
      {"'", list({sym(u"quote"), kEof})},
      {"` ; comment to the end", list({sym(u"quasiquote"), kEof})},
  });
  Term quoted = read_text("'X");
  // The abbreviation must use the very symbol that reading "quote" gives, not just one with an
  // equal name.
  EXPECT_TRUE(identical(car_of(quoted), read_text("quote")));
}

// An octal escape takes at most three digits: \1012 is octal 101, which is 65 or 'A', followed by
// '2'. It stops sooner at a digit that is not octal, so \18 is code 1 and then '8'. The largest,
// \777, is 7*64 + 7*8 + 7 = 511. A hexadecimal escape runs on for as long as digits follow, with
// any number of leading zeros, up to a value of ffff.
TEST(Reader, Strings) {
  expect_reads({
      {"\"\"", str(u"")},
      {"\"abc\"", str(u"abc")},
      {"\"a\\\"b\"", str(u"a\"b")},
      {"\"\\a\\b\\t\\n\\v\\f\\r\\\\\"", str(u"\a\b\t\n\v\f\r\\")},
      {"\"\\101\"", str(u"A")},
      {"\"\\1012\"", str(u"A2")},
      {"\"\\18\"", str(Text{1, u'8'})},
      {"\"\\0\"", str(Text(1, 0))},
      {"\"\\777\"", str(Text(1, 511))},
      {"\"\\x41g\"", str(u"Ag")},
      {"\"\\x41\"", str(u"A")},
      {"\"\\x41\\x62\"", str(u"Ab")},
      {"\"\\x0000000000000041\"", str(u"A")},
      {"\"\\xffff\\xFFFF\"", str(u"\uffff\uffff")},
      {"\"line\nfeed\ttab\x01\"", str(u"line\nfeed\ttab\x01")},
      {"\"|\"", str(u"|")},
      {"\"\xe9\"", str(u"\u00e9")},
  });
  // Every read of a string makes a new object, so two reads are equal but not identical.
  Term first = read_text("\"s\"");
  Term second = read_text("\"s\"");
  EXPECT_FALSE(identical(first, second));
  EXPECT_TRUE(equal(first, second));
}

// The character right after "#\" is taken whatever it is, even a parenthesis, blank or semicolon
// that would normally end a token. Only when more letters follow is the whole looked up as a name.
// Both newline and linefeed name code 10.
TEST(Reader, Characters) {
  expect_reads({
      {"#\\a", chr('a')},
      {"#\\A", chr('A')},
      {"#\\(", chr('(')},
      {"#\\ ", chr(' ')},
      {"#\\;", chr(';')},
      {"#\\\\", chr('\\')},
      {"#\\1", chr('1')},
      {"#\\\xe9", chr(0xe9)},
      {"#\\a)", chr('a')},
      {"#\\newline", chr(10)},
      {"#\\nul", chr(0)},
      {"#\\backspace", chr(8)},
      {"#\\tab", chr(9)},
      {"#\\linefeed", chr(10)},
      {"#\\page", chr(12)},
      {"#\\return", chr(13)},
      {"#\\space", chr(32)},
      {"#\\rubout", chr(127)},
  });
}

// "#!" with no name after it is a constant of its own, whether the text ends there or a blank or
// closer follows. Inside a vector ".b" is an ordinary symbol. Blanks and comments are allowed
// within empty numeric vectors.
TEST(Reader, NumberSignForms) {
  Term a = sym(u"a"), b = sym(u"b");
  expect_reads({
      {"#t", kTrue},
      {"#f", kFalse},
      {"#!eof", kEof},
      {"#!optional", special(Constant::Optional)},
      {"#!rest", special(Constant::Rest)},
      {"#!key", special(Constant::Key)},
      {"#!", special(Constant::EmptySharpBang)},
      {"#! x", special(Constant::EmptySharpBang)},
      {"#!)", special(Constant::EmptySharpBang)},
      {"#()", vec({})},
      {"#(a b)", vec({a, b})},
      {"#(a .b)", vec({a, sym(u".b")})},
      {"#(a (b) #(a))", vec({a, list({b}), vec({a})})},
      {"#(#t #f)", vec({kTrue, kFalse})},
      {"#u8()", make_int_vector(Kind::U8Vector, {})},
      {"#u16()", make_int_vector(Kind::U16Vector, {})},
      {"#u32( )", make_int_vector(Kind::U32Vector, {})},
      {"#f32()", make_f32vector({})},
      {"#f64(;c\n)", make_f64vector({})},
  });
  // Empty vectors of different element kinds must not compare equal.
  EXPECT_FALSE(equal(read_text("#u8()"), read_text("#u16()")));
  EXPECT_FALSE(equal(read_text("#(a b)"), read_text("(a b)")));
}

struct ErrorCase {
  std::string text;
  std::string message;
  // Left at nullopt, it demands that the error carries no irritant at all.
  std::optional<Term> irritant = std::nullopt;
};

// Besides kind, message and irritant, it checks that a failed read frees its partial data. The
// first count is taken when the case table already exists, so the irritants held there are in both
// counts.
void expect_errors(const std::vector<ErrorCase>& cases) {
  std::size_t live_before = live_objects();
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    std::optional<Error> error = error_of(c.text);
    // Stops before the optional is dereferenced if the text was read without an error.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), Error::Kind::MalformedDatum);
    EXPECT_EQ(error->message(), c.message);
    ASSERT_EQ(error->has_irritant(), c.irritant.has_value());
    if (c.irritant) EXPECT_TRUE(equal(error->irritant(), *c.irritant));
    // The error may hold the last reference to an irritant, so it has to go before the objects are
    // counted.
    error.reset();
    EXPECT_EQ(live_objects(), live_before);
  }
}

constexpr const char* kPremature = "Premature end of file encountered";

// Once a datum has begun, the end of the input is an error at every stage: in a list, after a dot,
// within a string or right after a complete escape. "#u8" at the very end reports the end too, and
// not the missing parenthesis.
TEST(ReaderErrors, PrematureEnd) {
  expect_errors({
      {"(", kPremature},
      {"(a", kPremature},
      {"[a b", kPremature},
      {"(a ; comment", kPremature},
      {"(a . b", kPremature},
      {"(a . ", kPremature},
      {"(a '", kPremature},
      {"#(", kPremature},
      {"#u8(", kPremature},
      {"#u8(a", kPremature},
      {"#u8", kPremature},
      {"\"abc", kPremature},
      {"|abc", kPremature},
      {"\"a\\", kPremature},
      {"|a\\", kPremature},
      {"\"\\x41", kPremature},
      {"\"\\101", kPremature},
      {"#\\", kPremature},
  });
}

// Which message a wrong closer gets depends on how far the list is. While elements or the tail are
// still awaited it is misplaced, as in "[a)" or "(a . )". After the tail only the matching closer
// will do, so "(a . b]" and "(a . b c)" both report "')' expected". Dots are refused before the
// first element, twice in a row, outside lists and in vectors. Braces belong to no form and come
// back as the irritant.
TEST(ReaderErrors, MisplacedClosersAndDots) {
  expect_errors({
      {")", "Misplaced ')'"},
      {"[a)", "Misplaced ')'"},
      {"(a . )", "Misplaced ')'"},
      {"')", "Misplaced ')'"},
      {"(a ')", "Misplaced ')'"},
      {"]", "Misplaced ']'"},
      {"(a b]", "Misplaced ']'"},
      {"(a . ]", "Misplaced ']'"},
      {"#(a]", "Misplaced ']'"},
      {"#u8(]", "Misplaced ']'"},
      {",]", "Misplaced ']'"},
      {".", "Misplaced '.'"},
      {". a", "Misplaced '.'"},
      {".)", "Misplaced '.'"},
      {"(. a)", "Misplaced '.'"},
      {"(a . . b)", "Misplaced '.'"},
      {"#(a . b)", "Misplaced '.'"},
      {"#u8(a . b)", "Misplaced '.'"},
      {"'.", "Misplaced '.'"},
      {"(a . b c)", "')' expected"},
      {"(a . b . c)", "')' expected"},
      {"(a . b]", "')' expected"},
      {"[a . b c]", "']' expected"},
      {"[a . b)", "']' expected"},
      {"{a}", "Illegal character", chr('{')},
      {"}", "Illegal character", chr('}')},
      {"(a {)", "Illegal character", chr('{')},
  });
}

// The digits are summed up without overflow passing unseen: 100000041 cut to 32 bits would be 41
// and look like 'A', yet it must be out of range. The smallest refused value is 10000, with or
// without leading zeros. Each delimiter can be escaped only in its own kind of text, so \| fails
// in a string and \" between bars. Escape letters are case-sensitive.
TEST(ReaderErrors, Escapes) {
  expect_errors({
      {"\"\\x\"", "\\x not followed by a hexadecimal digit"},
      {"\"\\xg\"", "\\x not followed by a hexadecimal digit"},
      {"\"\\x", "\\x not followed by a hexadecimal digit"},
      {"|\\x|", "\\x not followed by a hexadecimal digit"},
      {"\"\\x10000\"", "Character encoding out of range"},
      {"\"\\x000000000000000000010000\"", "Character encoding out of range"},
      {"\"\\xffffffffffffffffffffffffffffffff\"", "Character encoding out of range"},
      {"\"\\x100000041\"", "Character encoding out of range"},
      {"\"\\q\"", "Unknown escaped character:", chr('q')},
      {"\"\\|\"", "Unknown escaped character:", chr('|')},
      {"|\\\"|", "Unknown escaped character:", chr('"')},
      {"\"\\\n\"", "Unknown escaped character:", chr('\n')},
      {"\"\\8\"", "Unknown escaped character:", chr('8')},
      {"\"\\9\"", "Unknown escaped character:", chr('9')},
      {"\"\\N\"", "Unknown escaped character:", chr('N')},
      {"\"\\X41\"", "Unknown escaped character:", chr('X')},
  });
}

// The irritant for an unknown '#' token is a string of what was read. If a delimiter follows the
// '#' directly, it is taken along and the token goes on after it, so "#[a]" reports "#[a". A
// trailing colon is treated in two ways: "#\ab:" reports the keyword ab, but "#!eof:" the symbol
// with the colon in its name. The parenthesis of a numeric vector must follow its prefix without a
// blank, and elements are read as data before their type is checked.
TEST(ReaderErrors, NumberSignForms) {
  expect_errors({
      {"#\\ab", "Unknown character name:", sym(u"ab")},
      {"#\\Space", "Unknown character name:", sym(u"Space")},
      {"#\\NEWLINE", "Unknown character name:", sym(u"NEWLINE")},
      {"#\\x41", "Unknown character name:", sym(u"x41")},
      {"#\\ab:", "Unknown character name:", kw(u"ab")},
      {"#!EOF", "Unknown '#!' token:", sym(u"EOF")},
      {"#!foo", "Unknown '#!' token:", sym(u"foo")},
      {"#!eof:", "Unknown '#!' token:", sym(u"eof:")},
      {"#T", "Unknown '#' token:", str(u"#T")},
      {"#F", "Unknown '#' token:", str(u"#F")},
      {"#true", "Unknown '#' token:", str(u"#true")},
      {"#t#f", "Unknown '#' token:", str(u"#t#f")},
      {"#x", "Unknown '#' token:", str(u"#x")},
      {"#u64()", "Unknown '#' token:", str(u"#u64")},
      {"#", "Unknown '#' token:", str(u"#")},
      {"# ", "Unknown '#' token:", str(u"# ")},
      {"#)", "Unknown '#' token:", str(u"#)")},
      {"#[a]", "Unknown '#' token:", str(u"#[a")},
      {"#{", "Unknown '#' token:", str(u"#{")},
      {"(a #", "Unknown '#' token:", str(u"#")},
      {"#u8 (1)", "'(' expected"},
      {"#u8[]", "'(' expected"},
      {"#f64\"\"", "'(' expected"},
      {"#u8(a)", "8 bit exact integer expected"},
      {"#u8((a))", "8 bit exact integer expected"},
      {"#u16(a)", "16 bit exact integer expected"},
      {"#u32(\"1\")", "32 bit exact integer expected"},
      {"#f32(a)", "inexact real expected"},
      {"#f64(#t)", "inexact real expected"},
  });
}

// Each case: the data that successive calls read from one text, up to and
// including the end-of-file object.
struct SequenceCase {
  std::string text;
  std::vector<Term> data;
};

// One Source serves all the calls of a case, so each read has to start where the last one stopped.
// A written #!eof answers the same object as the real end, yet reading goes on behind it; a caller
// who must tell the two apart has to look at the source. After "#\" a digit is taken by itself,
// which leaves the a of "#\1a" as the next datum.
TEST(Reader, EachCallReadsOneDatumAndNothingAfterIt) {
  Term quoted_d = list({sym(u"quote"), sym(u"d")});
  const SequenceCase cases[] = {
      {"foo;comment", {sym(u"foo"), kEof}},
      {"abc'd", {sym(u"abc"), quoted_d, kEof}},
      {"abc", {sym(u"abc"), kEof}},
      {"a b", {sym(u"a"), sym(u"b"), kEof}},
      {"(a)(b)", {list({sym(u"a")}), list({sym(u"b")}), kEof}},
      {"\"s\"x", {str(u"s"), sym(u"x"), kEof}},
      {"|a|b", {sym(u"a"), sym(u"b"), kEof}},
      {"#\\1a", {chr('1'), sym(u"a"), kEof}},
      {"#\\((a)", {chr('('), list({sym(u"a")}), kEof}},
      {"#!eof x", {kEof, sym(u"x"), kEof}},
      {"x\n;c\n\n", {sym(u"x"), kEof}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    Source source(c.text);
    for (const Term& expected : c.data) EXPECT_TRUE(equal(read_datum(source), expected));
  }
}

struct StopCase {
  std::string text;
  int next;  // the character that the read leaves first in the source
};

// A symbol or number token is over only when a delimiter is seen, and that character belongs to
// the next read. Forms with a closer of their own take it and stop right behind it. In "\x41" the
// quote ends the escape and the string at once and must still be taken just once. In "#\((" the
// first parenthesis is the character and the second stays.
TEST(Reader, TheCharacterThatEndsATokenStaysAndAClosingCharacterIsTaken) {
  const StopCase cases[] = {
      {"foo;c", ';'},  {"foo\n", '\n'},   {"abc'd", '\''},      {"X:)", ')'},
      {"#t x", ' '},   {"#!eof\n", '\n'}, {"#\\space(", '('},   {"#\\a b", ' '},
      {"#\\((", '('},  {"(a)b", 'b'},     {"(a . b)c", 'c'},    {"#(a)x", 'x'},
      {"#u8()x", 'x'}, {"\"s\" ", ' '},   {"\"\\x41\"z", 'z'},  {"|a|z", 'z'},
      {"'a b", ' '},   {",@a(", '('},     {"  ; c\n x y", ' '},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    Source source(c.text);
    read_datum(source);
    EXPECT_EQ(source.peek(), c.next);
  }
}

TEST(Reader, SymbolsAreInternedAndOtherObjectsAreNew) {
  EXPECT_TRUE(identical(read_text("abc"), read_text("abc")));
  EXPECT_TRUE(identical(read_text("abc:"), read_text("abc:")));
  // Bars affect only how a name is spelled, so both spellings lead to the same symbol.
  EXPECT_TRUE(identical(read_text("|abc|"), read_text("abc")));
  Term first = read_text("(a b)");
  Term second = read_text("(a b)");
  EXPECT_FALSE(identical(first, second));
  EXPECT_TRUE(equal(first, second));
}

// Tokens that the numeric syntax takes, and the vectors whose elements must be
// numbers.
TEST(ReaderNumbers, TokensOfferedToTheNumericSyntax) {
  // Numeric vectors accept signed and unsigned values of their width and store the bits: in a u8
  // vector -1 becomes 256 - 1 = 255 and -128 becomes 128. In the same way -32768 is stored as
  // 32768 in 16 bits, and -1 as 4294967295 in 32.
  expect_reads({
      {"42", Term::fixnum(42)},
      {"-7", Term::fixnum(-7)},
      {"#x1F", Term::fixnum(31)},
      {"#e1", Term::fixnum(1)},
      {"(1 . 2)", list({Term::fixnum(1)}, Term::fixnum(2))},
      {"#u8(1 2 255)", make_int_vector(Kind::U8Vector, {1, 2, 255})},
      {"#u8(-1 -128)", make_int_vector(Kind::U8Vector, {255, 128})},
      {"#u16(65535 -32768)", make_int_vector(Kind::U16Vector, {65535, 32768})},
      {"#u32(4294967295 -2147483648 -1)",
       make_int_vector(Kind::U32Vector, {0xFFFFFFFF, 0x80000000, 0xFFFFFFFF})},
      {"#f64(1.5 -2.)", make_f64vector({1.5, -2.0})},
      {"#f32(.1 1e300)", make_f32vector({static_cast<float>(0.1), static_cast<float>(1e300)})},
  });
  // A digit right after "#\" is the whole character, so the 2 is left over as a number of its own.
  Source source("#\\12");
  EXPECT_TRUE(equal(read_datum(source), chr('1')));
  EXPECT_TRUE(equal(read_datum(source), Term::fixnum(2)));
}

// The integer rows step just past each end: 8 bits take -128 to 255, so 256 and -129 fail. The
// thirty-digit element is far beyond a machine word and must fail in the same way, not wrap into
// range. Exactness counts as well: "1." is no exact integer, and 1 is not accepted in an f64
// vector.
TEST(ReaderNumbers, ElementsOutOfTheirKindsRange) {
  expect_errors({
      {"#u8(256)", "8 bit exact integer expected"},
      {"#u8(-129)", "8 bit exact integer expected"},
      {"#u8(1.)", "8 bit exact integer expected"},
      {"#u8(1/2)", "8 bit exact integer expected"},
      {"#u16(65536)", "16 bit exact integer expected"},
      {"#u16(-32769)", "16 bit exact integer expected"},
      {"#u32(4294967296)", "32 bit exact integer expected"},
      {"#u32(-2147483649)", "32 bit exact integer expected"},
      {"#u32(100000000000000000000000000000)", "32 bit exact integer expected"},
      {"#f64(1 2)", "inexact real expected"},
      {"#f32(1.+2.i)", "inexact real expected"},
  });
}

// This error comes from the numeric syntax and keeps its own kind, FailedCall, where errors of the
// reader itself are MalformedDatum. It is raised for "1/0x" as well, so the trailing x does not
// turn the token into a symbol.
TEST(ReaderNumbers, ADivisionByZeroEndsTheRead) {
  for (const char* text : {"1/0", "(a 1/0x)", "#u8(1/0)"}) {
    SCOPED_TRACE(text);
    std::optional<Error> error = error_of(text);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), Error::Kind::FailedCall);
    EXPECT_EQ(error->message(), "Division by zero");
  }
}

constexpr std::size_t kDeep = 1000000;

// Walks down `depth` levels, each a pair or vector holding the next level as
// its last element, and answers what is found at the bottom.
Term descend(Term term, std::size_t depth, bool through_vectors) {
  // A level of the wrong shape ends the walk with kFalse, so the caller's check fails cleanly on a
  // badly nested datum.
  for (std::size_t level = 0; level < depth; ++level) {
    if (through_vectors) {
      if (!term.is_kind(Kind::Vector) || as<Vector>(term).elements.size() != 1) return kFalse;
      term = as<Vector>(term).elements[0];
    } else {
      if (!term.is_pair()) return kFalse;
      // Picks the second element if there is one, else the first. That way the same walk goes
      // through (x) to x and through (quote x) to x.
      Term next = cdr_of(term).is_pair() ? car_of(cdr_of(term)) : car_of(term);
      term = next;
    }
  }
  return term;
}

// Each text nests in one way only: lists, brackets, vectors, quotes. The inner block ends the life
// of all four data before the objects are counted, so releasing them is tested at this depth as
// well.
TEST(ReaderDepth, AMillionLevelsOfNestingRead) {
  std::size_t live_before = live_objects();
  {
    Term lists = read_text(std::string(kDeep, '(') + std::string(kDeep, ')'));
    // The innermost "()" is nil and not a pair, so there is one level fewer to walk than there are
    // parentheses. With x at the bottom, as in the next text, all levels are pairs.
    EXPECT_TRUE(descend(lists, kDeep - 1, false).is_nil());
    Term brackets = read_text(std::string(kDeep, '[') + "x" + std::string(kDeep, ']'));
    EXPECT_TRUE(identical(descend(brackets, kDeep, false), sym(u"x")));
    std::string sharp_parens;
    for (std::size_t i = 0; i < kDeep; ++i) sharp_parens += "#(";
    Term vectors = read_text(sharp_parens + std::string(kDeep, ')'));
    EXPECT_TRUE(equal(descend(vectors, kDeep - 1, true), vec({})));
    Term quotes = read_text(std::string(kDeep, '\'') + "x");
    EXPECT_TRUE(identical(descend(quotes, kDeep, false), sym(u"x")));
  }
  EXPECT_EQ(live_objects(), live_before);
}

// Every tail continues the list before it: (a . (a . ())) is (a a). The nesting in the text
// therefore vanishes, and the result is a flat list that ends in nil.
TEST(ReaderDepth, AMillionDottedTailsInsideEachOtherGiveOneLongList) {
  std::string text;
  for (std::size_t i = 0; i < kDeep; ++i) text += "(a . ";
  text += "()" + std::string(kDeep, ')');
  Term term = read_text(text);
  std::size_t length = 0;
  for (; term.is_pair(); term = cdr_of(term)) ++length;
  EXPECT_EQ(length, kDeep);
  EXPECT_TRUE(term.is_nil());
}

// The error strikes with a million levels still open, by running out of text, by a wrong closer
// and by a closer after quotes. All the unfinished levels must be given up without deep recursion.
TEST(ReaderDepth, AnUnfinishedMillionLevelsIsAnErrorThatLeavesNothingBehind) {
  std::size_t live_before = live_objects();
  expect_errors({
      {std::string(kDeep, '(') + "a", kPremature},
      {std::string(kDeep, '(') + "a]", "Misplaced ']'"},
      {std::string(kDeep, '\'') + ")", "Misplaced ')'"},
  });
  EXPECT_EQ(live_objects(), live_before);
}

TEST(ReaderLength, LongTokensStringsAndEscapes) {
  constexpr std::size_t kLong = 100000;
  Text name(kLong, u'n');
  // Tokens, barred names and strings must not depend on a fixed buffer size. The last text puts
  // 100000 zeros before 41, which may not count as overflow.
  expect_reads({
      {std::string(kLong, 'n'), string_to_symbol(name)},
      {std::string(kLong, 'n') + ":", string_to_keyword(name)},
      {"|" + std::string(kLong, 'n') + "|", string_to_symbol(name)},
      {"\"" + std::string(kLong, 'n') + "\"", str(name)},
      {"\"\\x" + std::string(kLong, '0') + "41\"", str(u"A")},
  });
  // The irritant must hold the complete name, however long it is.
  expect_errors({
      {"#\\" + std::string(kLong, 'n'), "Unknown character name:", string_to_symbol(name)},
  });
}

// Random texts from the characters that matter to the reader: every read
// answers a datum or raises the reader's error, and frees what it built.
TEST(ReaderRobustness, ArbitraryTextNeverBreaksTheReader) {
  // Chosen so that short texts often hit real beginnings such as "#u8(", "#!", "\x" or ",@", along
  // with closers, comments and one byte above the ASCII range.
  const std::string alphabet = "()[]{}#\\\"|'`,@;. \n\tax1!u8f6:\x0b\xe9";
  // The fixed seed repeats the same run with the same standard library; the distributions may give
  // other texts with another one.
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length_of(0, 14);
  std::size_t live_before = live_objects();
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    for (int i = length_of(random); i > 0; --i) text += alphabet[pick(random)];
    Source source(text);
    // A reader error is a proper answer to such text and ends the round. Exceptions of other types
    // are not caught and fail the test.
    try {
      // Each read with input left must take at least one character, so a text never needs more
      // reads than it has characters. The count keeps a reader that stops advancing from looping
      // forever, and the check after the loop then reports it.
      for (std::size_t reads = 0; reads <= text.size() && source.peek() != Source::kEnd; ++reads) {
        read_datum(source);
      }
      EXPECT_EQ(source.peek(), Source::kEnd) << text;
    } catch (const Error&) {
    }
  }
  // Compared once after all rounds: neither the data that were read nor those abandoned by an
  // error may remain.
  EXPECT_EQ(live_objects(), live_before);
}

}  // namespace
}  // namespace fosk
