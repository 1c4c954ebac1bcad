/*
 * Works out what the number conversions should give and aborts with a finding when FormatReal
 * differs. Texts to be read run through a state table that also rewrites them in C notation, which
 * the C library then turns into a double; integers are judged as digit strings against the limits.
 * For formatting, the bytes of a long double are split into sign, exponent and mantissa, expanded
 * into exact decimal digits with big-number arithmetic, and rounded to 15 digits. CheckFormat
 * compares FormatReal with that text, checks its shape apart from it, and reads it back between
 * two bounds built from the same digits.
 */
#include "tests/fuzz/oracle.h"

#include <xmmintrin.h>

#include <locale.h>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/numerics/fpu.h"
#include "platform/numerics/number_text.h"
#include "platform/numerics/runtime_messages.h"
#include "texts/texts.h"

namespace oracle {
namespace {

// Made once and kept for the whole run; with the "C" locale the readers take '.' whatever locale
// the process has set.
locale_t Classic() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  return classic;
}

// The pattern must hold a "%s"; the text is put there by hand, so a '%' inside the text has no
// special meaning.
std::string Message(const char* pattern, const std::string& text) {
  const std::string p(pattern);
  const std::size_t at = p.find("%s");
  const std::string message = p.substr(0, at) + text + p.substr(at + 2);
  return message.substr(0, message.find('\0'));
}

// The grammar of ParseReal as a table: states by character class.
enum Class { Space, Sign, Digit, Separator, Mark, Other };
// Bare is a separator with no digit before it, while one after digits leads straight to Fraction.
enum State { Lead, Signed, Whole, Bare, Fraction, Exponent, ExponentSign, ExponentDigits, Trail };
constexpr int Refused = -1;
// Rows are states and columns follow the order of Class, so both enums and the table must change
// together. With ',' as separator, "-,5e3" goes Lead, Signed, Bare, Fraction, Exponent,
// ExponentDigits. After a trailing space only more spaces may follow.
constexpr int Next[9][6] = {
    /* Lead */ {Lead, Signed, Whole, Bare, Refused, Refused},
    /* Signed */ {Refused, Refused, Whole, Bare, Refused, Refused},
    /* Whole */ {Trail, Refused, Whole, Fraction, Exponent, Refused},
    /* Bare */ {Trail, Refused, Fraction, Refused, Exponent, Refused},
    /* Fraction */ {Trail, Refused, Fraction, Refused, Exponent, Refused},
    /* Exponent */ {Refused, ExponentSign, ExponentDigits, Refused, Refused, Refused},
    /* ExponentSign */ {Refused, Refused, ExponentDigits, Refused, Refused, Refused},
    /* ExponentDigits */ {Trail, Refused, ExponentDigits, Refused, Refused, Refused},
    /* Trail */ {Trail, Refused, Refused, Refused, Refused, Refused},
};
// Indexed by State: a lone separator or "5," may end a text, but an empty text, a lone sign, "1e"
// and "1e+" may not.
constexpr bool Accepting[9] = {false, false, true, true, true, false, false, true, true};

// Only the current separator counts as one, so '.' is Other, and refused, while ',' is chosen.
Class ClassOf(char c, char separator) {
  if (c == ' ') return Space;
  if (c == '+' || c == '-') return Sign;
  if (c >= '0' && c <= '9') return Digit;
  if (c == separator) return Separator;
  if (c == 'e' || c == 'E') return Mark;
  return Other;
}

struct Encoding {
  bool negative;
  // The 15 exponent bits as stored, with a bias of 16383; 0 marks zeros and denormals, 0x7fff
  // infinities and NaNs.
  int biased;
  std::uint64_t mantissa;
};

// Copies bytes and does no arithmetic on the value, so a signalling NaN raises nothing here. The
// mantissa is the low 8 bytes, sign and exponent the next 2, and the padding after them is
// ignored. 1.0 gives biased 0x3fff and a mantissa with just the top bit set.
Encoding Decode(long double value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  Encoding e;
  std::uint16_t se;
  std::memcpy(&e.mantissa, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  e.negative = (se & 0x8000) != 0;
  e.biased = se & 0x7fff;
  return e;
}

// The 80-bit format stores the digit before the binary point, unlike double, where it is implied.
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// The leading digits of |value|: 0.digits… × 10^exponent, digits[0] != '0'.
struct Decimal {
  std::string digits;  // exact, at most KeptDigits of them
  int exponent;
  bool inexact;  // the digits after them are not all zero
};
// Far more than the 16 digits rounding needs; what lies beyond them survives only as the inexact
// flag.
constexpr std::size_t KeptDigits = 40;

// Little-endian 32-bit limbs.
using Big = std::vector<std::uint32_t>;

// The product cannot overflow: (2^32-1)^2 + (2^32-1) is still below 2^64.
void Multiply(Big& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry) n.push_back(static_cast<std::uint32_t>(carry));
}

// Gathers up to 13 factors in one 32-bit chunk to save passes over n, so base must not exceed 5.
// Exponent 30 multiplies by 5^13, 5^13 and 5^4; exponent 0 leaves n as it is.
void MultiplyByPower(Big& n, std::uint32_t base, int exponent) {
  std::uint32_t chunk = 1;
  int inChunk = 0;
  for (int i = 0; i < exponent; ++i) {
    chunk *= base;
    if (++inChunk == 13 || i + 1 == exponent) {  // 5^13 < 2^32
      Multiply(n, chunk);
      chunk = 1;
      inChunk = 0;
    }
  }
}

// n·2^bits, floored; `lost` tells whether a set bit went.
void Shift(Big& n, int bits, bool& lost) {
  lost = false;
  if (bits >= 0) {
    // Whole limbs go in as low zeros and the remainder as a factor: 70 bits are two limbs and a
    // multiplication by 2^6.
    n.insert(n.begin(), static_cast<std::size_t>(bits / 32), 0u);
    Multiply(n, std::uint32_t{1} << (bits % 32));
    return;
  }
  const std::size_t limbs = static_cast<std::size_t>(-bits) / 32,
                    rest = static_cast<std::size_t>(-bits) % 32;
  // Limbs about to be dropped are looked at first; a shift longer than n drops them all and leaves
  // it empty.
  for (std::size_t i = 0; i < std::min(limbs, n.size()); ++i) lost |= n[i] != 0;
  n.erase(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(std::min(limbs, n.size())));
  // Going on would shift a 32-bit limb by 32, which is undefined.
  if (rest == 0) return;
  for (std::size_t i = 0; i < n.size(); ++i) {
    // Only the lowest limb loses bits, the others hand theirs down; the test must come before n[0]
    // is overwritten.
    if (i == 0) lost |= (n[0] & ((1u << rest) - 1)) != 0;
    n[i] = (n[i] >> rest) | (i + 1 < n.size() ? n[i + 1] << (32 - rest) : 0u);
  }
}

// Divides by 10^9 again and again, each remainder giving nine digits, lowest first. The remainder
// stays below 2^30, so the 64-bit step cannot overflow and each quotient fits a limb. Zero gives
// an empty string.
std::string DecimalDigits(Big n) {
  std::string reversed;
  while (!n.empty()) {
    std::uint64_t remainder = 0;
    for (std::size_t i = n.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | n[i];
      n[i] = static_cast<std::uint32_t>(current / 1000000000);
      remainder = current % 1000000000;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    // Nine digits are written even when they are zeros, since an inner group needs them; the
    // surplus ones in front are stripped at the end.
    for (int i = 0; i < 9; ++i, remainder /= 10)
      reversed += static_cast<char>('0' + remainder % 10);
  }
  std::string digits(reversed.rbegin(), reversed.rend());
  return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// A finite nonzero value of an encoding the x87 computes with.
Decimal Leading(const Encoding& e) {
  // |value| = M·2^shift: denormals and pseudo-denormals share the exponent
  // of the smallest normals.
  const int shift = (e.biased == 0 ? 1 : e.biased) - 16383 - 63;
  Big n = {static_cast<std::uint32_t>(e.mantissa), static_cast<std::uint32_t>(e.mantissa >> 32)};
  Decimal d{"", 0, false};
  int scale = 0;  // |value|·10^scale is what n becomes, floored
  if (shift < 0) {
    // Enough digits of floor(M·2^shift·10^scale) = floor(M·5^scale·2^(shift+scale)).
    int bits = 63;
    while (!(e.mantissa >> bits)) --bits;
    // Picks the power of ten that leaves a little over KeptDigits digits. For 1.0, shift is -63
    // and the top bit 63, so scale is 42 and n becomes 10^42, which has 43 digits.
    scale = static_cast<int>(KeptDigits) + 2 -
            static_cast<int>(std::floor((bits + shift) * 0.30102999566398120));
    MultiplyByPower(n, 5, scale);
    Shift(n, shift + scale, d.inexact);
  } else {
    // Values this large are whole numbers, so no scaling is needed and nothing is lost.
    Shift(n, shift, d.inexact);
  }
  d.digits = DecimalDigits(n);
  if (d.digits.size() < 17) Fail("the oracle kept too few digits of " + std::to_string(e.biased));
  // Taken before the digits are cut, as it counts them all: for 1.0 it is 43 - 42 = 1, that is 0.1
  // × 10^1.
  d.exponent = static_cast<int>(d.digits.size()) - scale;
  if (d.digits.size() > KeptDigits) {
    // Adds to what the shift already lost, and must look at the tail before resize removes it.
    d.inexact |= d.digits.find_first_not_of('0', KeptDigits) != std::string::npos;
    d.digits.resize(KeptDigits);
  }
  return d;
}

// Adds `amount` (or takes it away) at digit `at`, carrying to the left.
void AddAt(Decimal& d, std::size_t at, int amount) {
  if (d.digits.size() <= at) d.digits.resize(at + 1, '0');
  for (std::size_t i = at + 1; i-- > 0 && amount;) {
    // The amount turns into the carry: 7 + 5 leaves 2 and carries 1, 3 - 5 leaves 8 and borrows 1.
    int digit = d.digits[i] - '0' + amount;
    amount = digit > 9 ? 1 : digit < 0 ? -1 : 0;
    d.digits[i] = static_cast<char>('0' + digit - 10 * amount);
  }
  // A carry out of the first digit turns 0.99 into 1.00, written as 0.100 with the exponent one
  // higher.
  if (amount > 0) {
    d.digits.insert(0, "1");
    ++d.exponent;
  }
}

// Below and above every value within half a unit of the 15th digit of |value|.
std::string HalfUnitAway(Decimal d, bool up) {
  // Index 15 is the 16th digit, where 5 is half a unit of the 15th. For 1.0 the bounds are
  // 0.0999999999999995e1 and 0.1000000000000005e1. The kept digits are cut downward, so only the
  // upper bound needs a correction.
  std::size_t half = 15;
  if (up && d.inexact) {
    // A unit of the last digit kept covers those left out.
    const std::size_t before = d.digits.size();
    AddAt(d, before - 1, 1);
    // If that carry put a new digit in front, the 16th digit has moved one place to the right.
    half += d.digits.size() - before;
  }
  AddAt(d, half, up ? 5 : -5);
  return "0." + d.digits + "e" + std::to_string(d.exponent);
}

bool AllDigits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The general format as a reader sees it; empty when the text fits.
std::string ShapeError(const std::string& text, char separator, bool negative, bool zero) {
  // Negative zero must be written without a sign too.
  if (zero) return text == "0" ? "" : "zero is not \"0\"";
  std::string rest = text;
  if (negative != (!rest.empty() && rest[0] == '-')) return "sign";
  if (negative) rest.erase(0, 1);
  const std::size_t mark = rest.find('E');
  const std::string mantissa = rest.substr(0, mark);
  const std::size_t sep = mantissa.find(separator);
  const std::string whole = mantissa.substr(0, sep);
  const std::string fraction = sep == std::string::npos ? "" : mantissa.substr(sep + 1);
  if (sep != std::string::npos && (fraction.empty() || fraction.back() == '0')) return "fraction";
  if (!AllDigits(whole) || !AllDigits(fraction) || whole.empty()) return "digits";
  int exponent;  // of 0.d1d2...
  std::size_t significant;
  if (mark != std::string::npos) {
    std::string power = rest.substr(mark + 1);
    const bool below = !power.empty() && power[0] == '-';
    if (below) power.erase(0, 1);
    // Refuses a plus sign, leading zeros and E0; the length limit keeps atoi within range.
    if (power.empty() || !AllDigits(power) || power[0] == '0' || power.size() > 5)
      return "exponent";
    if (whole.size() != 1 || whole == "0") return "mantissa";
    // One digit stands before the separator, so 1.5E20 is 0.15 × 10^21 and counts as 21.
    exponent = (below ? -std::atoi(power.c_str()) : std::atoi(power.c_str())) + 1;
    if (exponent >= -3 && exponent <= 15) return "scientific within the fixed range";
    significant = 1 + fraction.size();
  } else if (whole == "0") {
    const std::size_t first = fraction.find_first_not_of('0');
    if (first == std::string::npos) return "no significant digit";
    // Each zero after the separator lowers it by one: 0.0001 gives -3, the smallest still written
    // in fixed form.
    exponent = -static_cast<int>(first);
    if (exponent < -3) return "fixed below the range";
    significant = fraction.size() - first;
  } else {
    if (whole[0] == '0') return "leading zero";
    exponent = static_cast<int>(whole.size());
    if (exponent > 15) return "fixed above the range";
    // Without a fraction, trailing zeros may only fill places, so 1200 counts as 2 digits; with
    // one, every digit counts.
    significant =
        fraction.empty() ? whole.find_last_not_of('0') + 1 : whole.size() + fraction.size();
  }
  return significant <= 15 ? "" : "more than 15 significant digits";
}

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Escaped(const std::string& text) {
  std::string out;
  // Unsigned, so bytes from 0x80 up are not negative and pass unchanged, which leaves UTF-8
  // readable.
  for (unsigned char c : text) {
    if (c >= 0x20 && c != 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    }
  }
  return out;
}

// Walks the table and builds the C notation in step; after a refusal, plain holds just the part
// read so far.
bool PlainNumber(const std::string& text, char separator, std::string& plain) {
  plain.clear();
  int state = Lead;
  for (char c : text) {
    const Class k = ClassOf(c, separator);
    const int next = Next[state][k];
    if (next == Refused) return false;
    if (k == Separator) {
      // Puts in the zero a bare separator lacks: with ',' the text "-,5" becomes "-0.5".
      plain += state == Whole ? "." : "0.";
    } else if (k != Space) {
      plain += k == Mark ? 'e' : c;
    }
    state = next;
  }
  return Accepting[state];
}

Real ExpectedReal(const std::string& text, char separator) {
  std::string plain;
  if (!PlainNumber(text, separator, plain)) return {Real::Invalid, 0};
  char* end = nullptr;
  const double value = strtod_l(plain.c_str(), &end, Classic());
  // Checks the table itself: a text it accepts must be a number to the C reader down to its end.
  if (*end != '\0') Fail("the C reader stops early in '" + plain + "'");
  // Only a result too large is an overflow; one too small comes back as a tiny value or zero and
  // is expected as such.
  if (value == HUGE_VAL || value == -HUGE_VAL) return {Real::Overflow, 0};
  return {Real::Value, value};
}

Integer ExpectedInteger(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return {false, 0};
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  std::string digits = text.substr(i);
  // Only leading spaces were skipped, so a trailing space is refused here, as is a lone sign.
  if (digits.empty() || !AllDigits(digits)) return {false, 0};
  // Keeps the last digit, so "000" becomes "0" and not an empty string.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  const std::string limit = negative ? "2147483648" : "2147483647";
  // Comparing as strings orders numbers correctly only at equal length and without leading zeros,
  // hence the steps before.
  if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
    return {false, 0};
  const long long magnitude = std::atoll(digits.c_str());
  // Negated as long long, because 2147483648 does not fit an int32_t before the minus is applied.
  return {true, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

std::string NotAFloatMessage(const std::string& text) {
  return Message(runtime_messages::NotAFloat, text);
}
std::string NotAnIntegerMessage(const std::string& text) {
  return Message(runtime_messages::NotAnInteger, text);
}

bool IsUnsupportedEncoding(long double value) {
  const Encoding e = Decode(value);
  // With a zero exponent either state of the integer bit is accepted, which lets pseudo-denormals
  // through.
  return e.biased != 0 && !(e.mantissa & IntegerBit);
}

std::string ExpectedFormat(long double value, char separator) {
  const Encoding e = Decode(value);
  if (e.biased == 0x7fff && e.mantissa == IntegerBit) return e.negative ? "-INF" : "INF";
  // Comes after the test for true infinities, so a pseudo-infinity, whose integer bit is clear,
  // ends up as NAN.
  if (e.biased == 0x7fff || IsUnsupportedEncoding(value)) return "NAN";
  if (e.biased == 0 && e.mantissa == 0) return "0";

  const Decimal exact = Leading(e);
  std::string head = exact.digits.substr(0, 16);
  head.resize(16, '0');
  // Half up on the exact 16 leading digits.
  std::string digits = std::to_string((std::stoull(head) + 5) / 10);
  // Rounding may add a digit: 0.9999999999999996 gives 9999999999999996 + 5, divided by 10 a
  // 16-digit number, so the exponent goes from 0 to 1 and the text is "1".
  int exponent = exact.exponent + static_cast<int>(digits.size()) - 15;
  digits.erase(digits.find_last_not_of('0') + 1);

  std::string text = e.negative ? "-" : "";
  if (exponent < -3 || exponent > 15) {
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += separator + digits.substr(1);
    // One digit has moved before the separator, so 0.15 × 10^21 is written with E20.
    return text + "E" + std::to_string(exponent - 1);
  }
  // An exponent of -3 puts three zeros after the separator: 0.1 × 10^-3 becomes 0.0001.
  if (exponent <= 0) return text + "0" + separator + std::string(-exponent, '0') + digits;
  const std::size_t whole = static_cast<std::size_t>(exponent);
  // Zeros stripped after rounding come back as place holders: "12" with exponent 4 is 1200.
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + separator + digits.substr(whole);
}

void CheckFormat(long double value, char separator) {
  number_text::SetDecimalSeparator(separator);
  const Encoding e = Decode(value);
  // A signalling NaN or an unsupported encoding raises the invalid flag at
  // any look at it; only those may.
  const bool signalling = e.biased == 0x7fff && (e.mantissa & IntegerBit) &&
                          e.mantissa != IntegerBit && !(e.mantissa & (IntegerBit >> 1));
  const bool mayRaise = signalling || IsUnsupportedEncoding(value);
  std::feclearexcept(FE_ALL_EXCEPT);
  const std::string text = number_text::FormatReal(value);
  // Read right after the call, before the checks below do floating-point work of their own.
  const unsigned flags = fpu::PendingErrors();
  // The x87 and SSE units keep separate rounding modes; the mask picks the two MXCSR bits, which
  // are zero for round to nearest.
  const bool rounding = std::fegetround() == FE_TONEAREST && (_mm_getcsr() & 0x6000) == 0;
  std::feclearexcept(FE_ALL_EXCEPT);

  char bits[64];
  std::snprintf(bits, sizeof bits, "%04x:%016llx", (e.negative ? 0x8000 : 0) | e.biased,
                static_cast<unsigned long long>(e.mantissa));
  const std::string what = std::string("FormatReal of ") + bits + " with '" + separator +
                           "' gives '" + Escaped(text) + "'";
  if (!rounding) Fail(what + ": the rounding mode is not restored");
  if (flags && !mayRaise) Fail(what + ": error flags " + std::to_string(flags) + " left raised");

  const std::string expected = ExpectedFormat(value, separator);
  const bool finite = expected != "NAN" && expected != "INF" && expected != "-INF";
  if (finite) {
    // Run before the exact comparison, so that a finding names the broken rule of the format and
    // not just a different text.
    const std::string shape =
        ShapeError(text, separator, e.negative && expected != "0", expected == "0");
    if (!shape.empty()) Fail(what + ": not the general format (" + shape + ")");
  }
  if (text != expected) Fail(what + ", expected '" + expected + "'");
  // Leading needs a finite value other than zero, so the rest cannot run for these.
  if (!finite || expected == "0") return;

  std::string plain = text;
  for (char& c : plain)
    if (c == separator) c = '.';
  // The bounds are built from digits without a sign, so the value read back loses its sign as
  // well.
  const long double back = std::fabs(strtold_l(plain.c_str(), nullptr, Classic()));
  const Decimal exact = Leading(e);
  const long double lo = strtold_l(HalfUnitAway(exact, false).c_str(), nullptr, Classic());
  const long double hi = strtold_l(HalfUnitAway(exact, true).c_str(), nullptr, Classic());
  std::feclearexcept(FE_ALL_EXCEPT);
  // The bounds are included because an exact tie lands on one; written as a negation, the test
  // also fails if a NaN is read back.
  if (!(lo <= back && back <= hi)) Fail(what + ": reads back beyond half a unit of the 15th digit");
}

}  // namespace oracle
