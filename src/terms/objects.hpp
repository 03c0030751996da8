#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "terms/term.hpp"
#include "terms/test_hooks.hpp"

namespace fosk {

// The heap objects behind a term word. Each begins with its header, so a
// pointer to the header is a pointer to the object.

struct Pair {
  Object header;
  Term car;
  Term cdr;
};

struct Bignum {
  Object header;
  mpz_class value;  // always outside the fixnum range
};

struct Ratnum {
  Object header;
  Term numerator;    // exact integer, carries the sign
  Term denominator;  // exact integer, at least 2
};

struct Flonum {
  Object header;
  double value;
};

struct Cpxnum {
  Object header;
  Term real;
  Term imag;  // never an exact zero
};

struct String {
  Object header;
  Text chars;
};

struct Vector {
  Object header;
  std::vector<Term> elements;
  Object* next_dead;  // links a dead vector into the chain of objects being freed
};

// u8, u16 and u32 vectors keep the low bits of each element.
struct IntVector {
  Object header;
  std::vector<std::uint32_t> elements;
};

struct F32Vector {
  Object header;
  std::vector<float> elements;
};

struct F64Vector {
  Object header;
  std::vector<double> elements;
};

struct Procedure {
  Object header;
};

template <typename T>
T& as(const Term& term) noexcept {
  return *reinterpret_cast<T*>(term.object());
}
// A pair's word is its address.
template <>
inline Pair& as<Pair>(const Term& term) noexcept {
  return *reinterpret_cast<Pair*>(term.word());
}

namespace detail {

#ifdef FOSK_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Each pair has an allocation of its own where the sanitizers or the test
// hooks run, so that they see every pair's life and the allocation
// countdown reaches every cons.
inline constexpr bool kOneAllocationPerPair = kSanitized || kTestHooks;

struct FreeCell {
  FreeCell* next;
};
extern FreeCell* free_pairs;
extern std::size_t free_pair_count;
extern std::size_t live_count;  // objects other than pairs
void refill_pairs();
void give_back_pair_cell(Pair* pair) noexcept;

// A cell off the free list; `take_pair_cell` counts it, a reserved one was
// counted when it was reserved.
inline void* take_reserved_pair_cell() noexcept {
  void* memory = free_pairs;
  free_pairs = free_pairs->next;
  return memory;
}
inline void* take_pair_cell() noexcept {
  --free_pair_count;
  return take_reserved_pair_cell();
}
}  // namespace detail

// A new pair, from the pool of pair cells: the allocation the system makes
// most, kept inline.
inline Term cons(Term car, Term cdr) {
  if (detail::free_pairs == nullptr) detail::refill_pairs();
  Pair* pair = new (detail::take_pair_cell()) Pair{Object{1, Kind::Pair, 0, 0}, std::move(car), std::move(cdr)};
  return Term::adopt(reinterpret_cast<std::uintptr_t>(pair));
}

// Sets the next `count` pairs aside, so that `cons_words` cannot fail while
// a builder holds references that nothing else would release. Exactly
// `count` calls of `cons_words` must follow, with no other pair made between.
inline void reserve_pairs(std::size_t count) {
  while (detail::free_pair_count < count) detail::refill_pairs();
  detail::free_pair_count -= count;
}

// A new pair that takes over two counted references, given as words, in a
// cell set aside by `reserve_pairs`.
inline std::uintptr_t cons_words(std::uintptr_t car, std::uintptr_t cdr) noexcept {
  Pair* pair =
      new (detail::take_reserved_pair_cell()) Pair{Object{1, Kind::Pair, 0, 0}, Term::adopt(car), Term::adopt(cdr)};
  return reinterpret_cast<std::uintptr_t>(pair);
}
inline const Term& car_of(const Term& pair) noexcept { return as<Pair>(pair).car; }
inline const Term& cdr_of(const Term& pair) noexcept { return as<Pair>(pair).cdr; }
// A new list of the elements of a proper list, in the opposite order.
Term reverse(const Term& list);

// Builds a list from left to right. The pairs are new and seen by no one
// until `finish`, so setting the rest of the last one is still construction.
class ListBuilder {
 public:
  void append(Term element);
  Term finish(Term tail = kNil);
  bool empty() const noexcept { return head_.is_false(); }

 private:
  Term head_;
  Pair* last_ = nullptr;
};

Term make_bignum(mpz_class value);
Term make_ratnum(Term numerator, Term denominator);
Term make_flonum(double value);
Term make_cpxnum(Term real, Term imag);
Term make_string(Text chars);
Term make_vector(std::vector<Term> elements);
Term make_int_vector(Kind kind, std::vector<std::uint32_t> elements);
Term make_f32vector(std::vector<float> elements);
Term make_f64vector(std::vector<double> elements);
Term make_procedure();

}  // namespace fosk
