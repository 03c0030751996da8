/*
 * Recognises number terms and builds exact ones in one canonical shape: make_rational passes its
 * reduced parts through make_integer, so small values become fixnums.
 */
#include "terms/numbers.hpp"

#include "terms/objects.hpp"

namespace fosk {

bool is_number(const Term& term) {
  if (term.is_fixnum()) return true;
  if (!term.is_object()) return false;
  switch (term.object()->kind) {
    case Kind::Bignum:
    case Kind::Ratnum:
    case Kind::Flonum:
    case Kind::Cpxnum:
      return true;
    default:
      return false;
  }
}

bool is_exact_integer(const Term& term) { return term.is_fixnum() || term.is_kind(Kind::Bignum); }

Term make_integer(const mpz_class& value) {
  // The range test must come first, since get_si keeps only the low bits of a value too big for a
  // long.
  if (value >= kFixnumMin && value <= kFixnumMax) return Term::fixnum(value.get_si());
  return make_bignum(value);
}

mpz_class integer_value(const Term& exact_integer) {
  if (exact_integer.is_fixnum()) return mpz_class(static_cast<long>(exact_integer.fixnum_value()));
  return as<Bignum>(exact_integer).value;
}

Term make_rational(const mpz_class& numerator, const mpz_class& denominator) {
  mpq_class ratio(numerator, denominator);
  // Reducing also moves the sign up: 6/-4 becomes -3/2, while 6/3 becomes 2/1 and leaves below as
  // the integer 2.
  ratio.canonicalize();
  if (ratio.get_den() == 1) return make_integer(ratio.get_num());
  return make_ratnum(make_integer(ratio.get_num()), make_integer(ratio.get_den()));
}

}  // namespace fosk
