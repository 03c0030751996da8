/*
 * Instantiates a template term, asking valor for a variable's value in the given substitution.
 */
#include "rewriting/instantiation.hpp"

#include "terms/substitution.hpp"

namespace fosk {

Term resolver(const Term& template_term, const Term& substitution) {
  return instantiate(template_term, [&](const Term& variable) { return valor(substitution, variable); });
}

}  // namespace fosk
