/*
 * Turns raised floating-point flags into exceptions and swaps a thread's floating-point
 * environment.
 */
#include "platform/numerics/fpu.h"

#include <cfenv>

#include "platform/numerics/runtime_messages.h"

namespace fpu {

void ClearFloatErrors() { std::feclearexcept(FE_ALL_EXCEPT); }

ThreadSettings::ThreadSettings() {
  std::fegetenv(&saved_);
  std::fesetenv(FE_DFL_ENV);
}

ThreadSettings::~ThreadSettings() { std::fesetenv(&saved_); }

namespace detail {
void Raise(unsigned flags) {
  // Flags are sticky: left up, they would make the next check throw again.
  ClearFloatErrors();
  if (flags & DivideByZero) throw FloatError(runtime_messages::DivisionByZero);
  if (flags & Overflow) throw FloatError(runtime_messages::Overflow);
  throw FloatError(runtime_messages::InvalidOperation);
}
}  // namespace detail

std::int64_t Round(ext x) {
  CheckFloatErrors();
  // nearbyintl keeps the default rounding mode: to nearest, ties to even.
  const ext r = nearbyintl(x);
  // Negated so that a NaN, which fails both comparisons, is refused; -2^63 fits, 2^63 does not.
  if (!(r >= -0x1p63L && r < 0x1p63L)) {
    ClearFloatErrors();
    throw FloatError(runtime_messages::InvalidOperation);
  }
  return static_cast<std::int64_t>(r);
}

}  // namespace fpu
