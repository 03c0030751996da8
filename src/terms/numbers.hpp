#pragma once

#include <gmpxx.h>

#include <string>

#include "terms/term.hpp"

namespace fosk {

// The five kinds of number: fixnum (an immediate), bignum, ratnum, flonum and
// cpxnum (heap objects). Numbers are only read and written, never computed
// with, so these are all the operations the system needs of them.

bool is_number(const Term& term);
bool is_exact_integer(const Term& term);

// An exact integer: a fixnum when it lies in the fixnum range, else a bignum.
Term make_integer(const mpz_class& value);
mpz_class integer_value(const Term& exact_integer);

// The exact rational numerator/denominator in lowest terms: an exact integer
// when the denominator divides the numerator, else a ratnum. The denominator
// must not be zero.
Term make_rational(const mpz_class& numerator, const mpz_class& denominator);

// string->number: the number that the whole text denotes in the radix, or the
// false value when the text is not a number. A ratio whose denominator is zero
// fails with "Division by zero", the call (/ numerator 0).
Term string_to_number(const Text& text, int radix = 10);

// number->string in base 10.
std::string number_to_string(const Term& number);

}  // namespace fosk
