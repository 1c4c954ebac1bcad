#pragma once

// Extended-precision maths and the floating-point error model: expressions
// are evaluated in the x87 80-bit format, named quantities are stored as
// doubles, and division by zero, invalid operation and overflow become
// exceptions. Underflow and inexact results are not errors.

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

namespace fpu {

using ext = long double;

// The extended constants, exactly as the runtime's.
inline constexpr ext Pi = 3.1415926535897932385L;
inline constexpr ext HalfPi = 1.5707963267948966193L;
inline constexpr ext QuarterPi = 0.78539816339744830963L;

class FloatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
inline constexpr unsigned Invalid = 0x01;
inline constexpr unsigned DivideByZero = 0x04;
inline constexpr unsigned Overflow = 0x08;
inline constexpr unsigned Errors = Invalid | DivideByZero | Overflow;

// The sticky flags of both units: x87 for extended arithmetic, SSE for doubles.
// `after` is only an ordering anchor: the flags are read once it is in memory.
inline unsigned RaisedErrors(const double& after) {
  unsigned short x87 = 0;
  unsigned sse = 0;
  asm volatile("fnstsw %0" : "=m"(x87) : "m"(after));
  asm volatile("stmxcsr %0" : "=m"(sse) : "m"(after));
  return (x87 | sse) & Errors;
}

[[noreturn]] void Raise(unsigned flags);
}  // namespace detail

// The error flags raised since they were last cleared, read after every
// store the compiler has scheduled before this point.
inline unsigned PendingErrors() {
  unsigned short x87 = 0;
  unsigned sse = 0;
  asm volatile("fnstsw %0" : "=m"(x87) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(sse) : : "memory");
  return (x87 | sse) & detail::Errors;
}

// The error flags raised so far, read once `after` is in memory: the
// computation of `after` is done by then, however the compiler schedules it.
template <class T>
inline unsigned PendingErrorsAfter(const T& after) {
  unsigned short x87 = 0;
  unsigned sse = 0;
  asm volatile("fnstsw %0" : "=m"(x87) : "m"(after) : "memory");
  asm volatile("stmxcsr %0" : "=m"(sse) : "m"(after) : "memory");
  return (x87 | sse) & detail::Errors;
}

// Clears the sticky flags; called when a command starts and after an error.
void ClearFloatErrors();

// Throws if an error flag is up. Division by zero is reported before overflow
// and overflow before invalid operation: an infinity from the first two is the
// usual cause of the third.
inline void CheckFloatErrors(const double& after = 0.0) {
  if (unsigned flags = detail::RaisedErrors(after)) detail::Raise(flags);
}

// Rounds an extended value to the double it is stored as, and raises any
// error the expression (or the rounding itself) caused.
inline double Store(ext value) {
  double stored = static_cast<double>(value);
  CheckFloatErrors(stored);
  return stored;
}

// How a computation stores its named quantities: `Checked` raises an error
// at the store that causes it; `Unchecked` leaves the flags for a check
// later on (once per term or per piece of work), which must then redo the
// work `Checked` to find the store that failed.
struct Checked {
  static double Put(ext value) { return Store(value); }
};
struct Unchecked {
  static double Put(ext value) { return static_cast<double>(value); }
};

// Throws for the flags that PendingErrors reports.
inline void RaisePending() {
  if (unsigned flags = PendingErrors()) detail::Raise(flags);
}

// The program's floating-point settings for the thread that runs a piece of
// work (extended precision, round to nearest, every exception masked, no
// flags raised); the thread's own state comes back when it ends. Flags and
// control words belong to each thread.
class ThreadSettings {
 public:
  ThreadSettings();
  ~ThreadSettings();
  ThreadSettings(const ThreadSettings&) = delete;
  ThreadSettings& operator=(const ThreadSettings&) = delete;

 private:
  fenv_t saved_;
};

// The processor's own sine and cosine (several times faster than the C
// library's extended ones). They give up from 2^63 on, where the runtime
// returns 0, and so do these.
inline ext Sin(ext x) {
  if (!(std::fabs(x) < 0x1p63L)) return std::isnan(x) ? x : 0.0L;
  ext r;
  asm("fsin" : "=t"(r) : "0"(x));
  return r;
}
inline ext Cos(ext x) {
  if (!(std::fabs(x) < 0x1p63L)) return std::isnan(x) ? x : 0.0L;
  ext r;
  asm("fcos" : "=t"(r) : "0"(x));
  return r;
}
// Both at once in one instruction, with the same bits as Sin and Cos.
inline void SinCos(ext x, ext& sine, ext& cosine) {
  if (!(std::fabs(x) < 0x1p63L)) {
    sine = cosine = std::isnan(x) ? x : 0.0L;
    return;
  }
  asm("fsincos" : "=t"(cosine), "=u"(sine) : "0"(x));
}
inline ext Exp(ext x) { return expl(x); }

// exp of anything below this is +0 in extended precision (its smallest
// denormal is about e^-11398.8), yet the C library takes its slow path for it.
inline constexpr ext ExpIsZeroBelow = -11500;
// Exp with the same result, +0 given at once below ExpIsZeroBelow. Only the
// underflow flag, which is no error, is left out.
inline ext ExpOrZero(ext x) { return x < ExpIsZeroBelow ? 0.0L : Exp(x); }
inline ext Ln(ext x) { return logl(x); }

// Round to nearest, ties to even, into a 64-bit integer; a NaN or a value
// beyond that range is an invalid operation.
std::int64_t Round(ext x);

}  // namespace fpu
