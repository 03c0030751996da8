#include "terms/objects.hpp"

#include <new>
#include <utility>

namespace fosk {

namespace detail {

// Pairs are the bulk of every term, so they come from a free list of
// fixed-size cells carved out of large blocks; where each pair has an
// allocation of its own, the free list only holds cells made in advance.
constexpr std::size_t kPairsPerBlock = kOneAllocationPerPair ? 1 : 4096;

std::size_t live_count = 0;
FreeCell* free_pairs = nullptr;
std::size_t free_pair_count = 0;
// The cells made, free or not: the pairs alive are those not free, so taking
// and giving back a cell counts nothing more.
std::size_t pair_cells = 0;

void refill_pairs() {
  static_assert(sizeof(FreeCell) <= sizeof(Pair) && alignof(FreeCell) <= alignof(Pair));
  auto* block = static_cast<Pair*>(::operator new(sizeof(Pair) * kPairsPerBlock));
  for (std::size_t i = 0; i < kPairsPerBlock; ++i) {
    auto* cell = reinterpret_cast<FreeCell*>(&block[i]);
    cell->next = free_pairs;
    free_pairs = cell;
  }
  free_pair_count += kPairsPerBlock;
  pair_cells += kPairsPerBlock;
}

void give_back_pair_cell(Pair* pair) noexcept {
  if constexpr (kOneAllocationPerPair) {
    ::operator delete(pair);
    --pair_cells;
    return;
  }
  auto* cell = reinterpret_cast<FreeCell*>(pair);
  cell->next = free_pairs;
  free_pairs = cell;
  ++free_pair_count;
}

}  // namespace detail

namespace {

using detail::live_count;

Object header_of(Kind kind) { return Object{1, kind, 0, 0}; }

template <typename T, typename... Fields>
Term make_object(Kind kind, Fields&&... fields) {
  T* object = new T{header_of(kind), std::forward<Fields>(fields)...};
  ++live_count;
  return Term::adopt(reinterpret_cast<std::uintptr_t>(object) | kObjectTag);
}

template <typename T>
void delete_as(Object* object) noexcept {
  delete reinterpret_cast<T*>(object);
}

// Lets go of the reference that a word holds, without freeing; answers the
// object when that was its last reference. A dead pair's cell is given back
// without its words being read again, so they are left as they are.
Object* release_word(std::uintptr_t word) noexcept {
  if (!is_object_word(word)) return nullptr;
  Object* object = object_of_word(word);
  return --object->refs == 0 ? object : nullptr;
}

// A term that loses its last reference is released without freeing it; the
// caller must take care of the dead object that `take_if_dead` hands back.
Object* take_if_dead(Term& slot) noexcept { return release_word(slot.leak()); }

// Numbers nest at most three deep (a complex of fractions of bignums), so they
// are freed directly.
void destroy_number(Object* object) noexcept;

void release_number(Term& slot) noexcept {
  if (Object* dead = take_if_dead(slot)) destroy_number(dead);
}

void destroy_number(Object* object) noexcept {
  --live_count;
  switch (object->kind) {
    case Kind::Bignum:
      delete_as<Bignum>(object);
      break;
    case Kind::Flonum:
      delete_as<Flonum>(object);
      break;
    case Kind::Ratnum: {
      auto* ratnum = reinterpret_cast<Ratnum*>(object);
      release_number(ratnum->numerator);
      release_number(ratnum->denominator);
      delete ratnum;
      break;
    }
    case Kind::Cpxnum: {
      auto* cpxnum = reinterpret_cast<Cpxnum*>(object);
      release_number(cpxnum->real);
      release_number(cpxnum->imag);
      delete cpxnum;
      break;
    }
    default:
      break;
  }
}

void destroy_leaf(Object* object) noexcept {
  switch (object->kind) {
    case Kind::String:
      --live_count;
      delete_as<String>(object);
      break;
    case Kind::U8Vector:
    case Kind::U16Vector:
    case Kind::U32Vector:
      --live_count;
      delete_as<IntVector>(object);
      break;
    case Kind::F32Vector:
      --live_count;
      delete_as<F32Vector>(object);
      break;
    case Kind::F64Vector:
      --live_count;
      delete_as<F64Vector>(object);
      break;
    case Kind::Procedure:
      --live_count;
      delete_as<Procedure>(object);
      break;
    default:
      destroy_number(object);
      break;
  }
}

}  // namespace

std::size_t live_objects() noexcept { return live_count + detail::pair_cells - detail::free_pair_count; }

// The word of a term slot of a dead object, which only the freeing below
// reads and writes without counting.
std::uintptr_t& raw_word(Term& slot) noexcept { return reinterpret_cast<std::uintptr_t&>(slot); }

// A dead pair lets go of both its parts at once and is freed, going on with
// the part that died too. When both died, the pair waits in a chain threaded
// through the waiting pairs themselves: it keeps its dead first part and links
// through its rest. A dead vector links through `next_dead` and gives up its
// elements from the back. Nothing is allocated and nothing recurses.
void destroy_object(Object* object) noexcept {
  Object* chain = nullptr;
  Object* current = object;
  for (;;) {
    while (current != nullptr) {
      if (current->kind == Kind::Pair) {
        auto* pair = reinterpret_cast<Pair*>(current);
        Object* first = release_word(raw_word(pair->car));
        Object* rest = release_word(raw_word(pair->cdr));
        if (first != nullptr && rest != nullptr) {
          raw_word(pair->car) = reinterpret_cast<std::uintptr_t>(first);
          raw_word(pair->cdr) = reinterpret_cast<std::uintptr_t>(chain);
          chain = current;
        } else {
          detail::give_back_pair_cell(pair);
        }
        current = rest != nullptr ? rest : first;
      } else if (current->kind == Kind::Vector) {
        reinterpret_cast<Vector*>(current)->next_dead = chain;
        chain = current;
        current = nullptr;
      } else {
        destroy_leaf(current);
        current = nullptr;
      }
    }
    if (chain == nullptr) return;
    Object* waiting = chain;
    if (waiting->kind == Kind::Pair) {
      auto* pair = reinterpret_cast<Pair*>(waiting);
      chain = reinterpret_cast<Object*>(raw_word(pair->cdr));
      current = reinterpret_cast<Object*>(raw_word(pair->car));
      detail::give_back_pair_cell(pair);
    } else {
      auto* vector = reinterpret_cast<Vector*>(waiting);
      if (vector->elements.empty()) {
        chain = vector->next_dead;
        --live_count;
        delete vector;
      } else {
        current = take_if_dead(vector->elements.back());
        vector->elements.pop_back();
      }
    }
  }
}

Term reverse(const Term& list) {
  Term reversed = kNil;
  for (const Term* rest = &list; rest->is_pair(); rest = &cdr_of(*rest)) {
    reversed = cons(car_of(*rest), std::move(reversed));
  }
  return reversed;
}

void ListBuilder::append(Term element) {
  Term pair = cons(std::move(element), kNil);
  Pair* added = &as<Pair>(pair);
  if (last_ == nullptr) {
    head_ = std::move(pair);
  } else {
    last_->cdr = std::move(pair);
  }
  last_ = added;
}

Term ListBuilder::finish(Term tail) {
  if (last_ == nullptr) return tail;
  last_->cdr = std::move(tail);
  last_ = nullptr;
  return std::move(head_);
}

Term make_bignum(mpz_class value) { return make_object<Bignum>(Kind::Bignum, std::move(value)); }
Term make_ratnum(Term numerator, Term denominator) {
  return make_object<Ratnum>(Kind::Ratnum, std::move(numerator), std::move(denominator));
}
Term make_flonum(double value) { return make_object<Flonum>(Kind::Flonum, value); }
Term make_cpxnum(Term real, Term imag) { return make_object<Cpxnum>(Kind::Cpxnum, std::move(real), std::move(imag)); }
Term make_string(Text chars) { return make_object<String>(Kind::String, std::move(chars)); }
Term make_vector(std::vector<Term> elements) { return make_object<Vector>(Kind::Vector, std::move(elements), nullptr); }
Term make_int_vector(Kind kind, std::vector<std::uint32_t> elements) {
  return make_object<IntVector>(kind, std::move(elements));
}
Term make_f32vector(std::vector<float> elements) {
  return make_object<F32Vector>(Kind::F32Vector, std::move(elements));
}
Term make_f64vector(std::vector<double> elements) {
  return make_object<F64Vector>(Kind::F64Vector, std::move(elements));
}
Term make_procedure() { return make_object<Procedure>(Kind::Procedure); }

}  // namespace fosk
