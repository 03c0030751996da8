/*
 * Decides structural equality without recursion. Each step compares two nodes and puts their
 * components on an explicit stack, so deep nesting uses heap and not call stack, and the first
 * difference ends the walk.
 */
#include "terms/equality.hpp"

#include <cstring>
#include <utility>
#include <vector>

#include "terms/objects.hpp"

namespace fosk {
namespace {

using Comparison = std::pair<const Term*, const Term*>;

// Compared by bits, 0.0 and -0.0 differ, while a NaN equals one of the same pattern; == would say
// the opposite of both.
std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

template <typename T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  // An empty vector's data() may be null, which memcmp must not be given even for zero bytes.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Compares what can be compared without descending; components that need a
// structural comparison of their own are pushed on `pending`.
bool shallow_equal(const Term& x, const Term& y, std::vector<Comparison>& pending) {
  if (identical(x, y)) return true;
  if (!x.is_object() || !y.is_object()) return false;
  Kind kind = x.object()->kind;
  if (y.object()->kind != kind) return false;
  switch (kind) {
    case Kind::Pair:
      // The cdr goes in first so that the car is popped and finished before it: along a flat list
      // of atoms the stack never holds more than two entries.
      pending.emplace_back(&as<Pair>(x).cdr, &as<Pair>(y).cdr);
      pending.emplace_back(&as<Pair>(x).car, &as<Pair>(y).car);
      return true;
    case Kind::Vector: {
      const auto& a = as<Vector>(x).elements;
      const auto& b = as<Vector>(y).elements;
      if (a.size() != b.size()) return false;
      // Pushed from the last element down, so element 0 is compared first.
      for (std::size_t i = a.size(); i-- > 0;) pending.emplace_back(&a[i], &b[i]);
      return true;
    }
    case Kind::Ratnum:
      pending.emplace_back(&as<Ratnum>(x).denominator, &as<Ratnum>(y).denominator);
      pending.emplace_back(&as<Ratnum>(x).numerator, &as<Ratnum>(y).numerator);
      return true;
    case Kind::Cpxnum:
      pending.emplace_back(&as<Cpxnum>(x).imag, &as<Cpxnum>(y).imag);
      pending.emplace_back(&as<Cpxnum>(x).real, &as<Cpxnum>(y).real);
      return true;
    case Kind::Bignum:
      return as<Bignum>(x).value == as<Bignum>(y).value;
    case Kind::Flonum:
      return bits_of(as<Flonum>(x).value) == bits_of(as<Flonum>(y).value);
    case Kind::String:
      return as<String>(x).chars == as<String>(y).chars;
    case Kind::U8Vector:
    case Kind::U16Vector:
    case Kind::U32Vector:
      return same_bits(as<IntVector>(x).elements, as<IntVector>(y).elements);
    case Kind::F32Vector:
      return same_bits(as<F32Vector>(x).elements, as<F32Vector>(y).elements);
    case Kind::F64Vector:
      return same_bits(as<F64Vector>(x).elements, as<F64Vector>(y).elements);
    case Kind::Procedure:
      // A procedure equals only itself, which the identity test above has already answered.
      return false;
  }
  return false;
}

}  // namespace

bool equal(const Term& x, const Term& y) {
  if (identical(x, y)) return true;
  std::vector<Comparison> pending;
  if (!shallow_equal(x, y, pending)) return false;
  while (!pending.empty()) {
    // The entry is copied out before the pop, since shallow_equal may push and so overwrite or
    // move its slot.
    auto [a, b] = pending.back();
    pending.pop_back();
    if (!shallow_equal(*a, *b, pending)) return false;
  }
  return true;
}

}  // namespace fosk
