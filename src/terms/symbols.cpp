#include "terms/symbols.hpp"

#include <deque>
#include <unordered_map>

namespace fosk {
namespace {

class InternTable {
 public:
  // A large datum names a few symbols again and again: the last one found
  // is asked first, before any hashing.
  std::uint32_t intern(const Text& name) {
    if (last_ < names_.size() && names_[last_] == name) return last_;
    auto found = index_.find(name);
    if (found != index_.end()) return last_ = found->second;
    auto index = static_cast<std::uint32_t>(names_.size());
    names_.push_back(name);
    index_.emplace(name, index);
    return last_ = index;
  }
  const Text& name(std::uint32_t index) const { return names_[index]; }

 private:
  std::deque<Text> names_;  // stable addresses for the names handed out
  std::unordered_map<Text, std::uint32_t> index_;
  std::uint32_t last_ = 0;
};

// Both tables live for the whole run and are never torn down.
InternTable& symbol_table() {
  static InternTable* table = new InternTable;
  return *table;
}

InternTable& keyword_table() {
  static InternTable* table = new InternTable;
  return *table;
}

}  // namespace

Term string_to_symbol(const Text& name) { return Term::symbol_at(symbol_table().intern(name)); }
Term string_to_keyword(const Text& name) { return Term::keyword_at(keyword_table().intern(name)); }
Term ascii_symbol(const char* name) { return string_to_symbol(ascii_text(name)); }

const Text& symbol_name(const Term& symbol) { return symbol_table().name(symbol.table_index()); }
const Text& keyword_name(const Term& keyword) { return keyword_table().name(keyword.table_index()); }

Text ascii_text(const char* text) {
  Text result;
  for (; *text != '\0'; ++text) result.push_back(static_cast<unsigned char>(*text));
  return result;
}

}  // namespace fosk
