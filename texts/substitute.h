#pragma once

// The numbered places of a text (%1 … %9) filled in, for the code that has
// no Qt to do it (QString::arg does the same elsewhere).

#include <cstddef>
#include <initializer_list>
#include <string>

namespace texts {

// Each %k of `text` (k from 1) becomes the k-th of `values`; a place with no
// value, and any other %, stay as they are.
inline std::string Substitute(const char* text, std::initializer_list<std::string> values) {
  std::string filled;
  for (const char* c = text; *c; ++c) {
    const std::size_t place =
        c[0] == '%' && c[1] >= '1' && c[1] <= '9' ? static_cast<std::size_t>(c[1] - '0') : 0;
    if (place == 0 || place > values.size()) {
      filled += *c;
      continue;
    }
    filled += *(values.begin() + (place - 1));
    ++c;
  }
  return filled;
}

}  // namespace texts
