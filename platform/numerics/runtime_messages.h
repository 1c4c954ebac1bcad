#pragma once

// The runtime's own messages for the errors of its number conversions and
// of the floating-point unit, in the runtime's language, as the error report
// shows them.

namespace runtime_messages {

// %s stands for the text that failed to convert, exactly as given.
inline constexpr char NotAFloat[] = "'%s' is not a valid floating point value";
inline constexpr char NotAnInteger[] = "'%s' is not a valid integer value";
inline constexpr char DivisionByZero[] = "Floating point division by zero";
inline constexpr char InvalidOperation[] = "Invalid floating point operation";
inline constexpr char Overflow[] = "Floating point overflow";

}  // namespace runtime_messages
