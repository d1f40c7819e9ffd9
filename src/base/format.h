#pragma once

#include <string_view>
#include <type_traits>

#include "base/mac.h"
#include "base/panel_port.h"
#include "base/types.h"
#include "base/wire.h"

// printf-style formatting whose arguments are checked against the text while compiling.
//
// %d %i %u %x %X %c take any integer, enum, big-endian field or PanelPort, as 32 bits (also with "l"; "ll" reads 64).
// %s takes a pointer, a string_view or a char array, which need not be terminated. %p takes a pointer.
// A Mac fills six integer conversions.
namespace swarm::log {

class Argument {
 public:
  template <typename T>
  requires std::is_integral_v<T> || std::is_enum_v<T> Argument(T value) : number_(static_cast<u64>(value)) {}
  template <typename T>
  Argument(BigEndian<T> value) : Argument(value.Get()) {}
  Argument(PanelPort port) : number_(port) {}
  Argument(const Mac& mac) : pointer_(&mac), is_mac_(true) {}
  Argument(std::string_view text) : number_(text.size()), pointer_(text.data()) {}
  template <std::size_t N>
  Argument(const char (&text)[N]) : number_(N), pointer_(text) {}
  template <typename T>
  requires std::is_pointer_v<T> Argument(const T& pointer)
      : number_(kUnbounded), pointer_(reinterpret_cast<const void*>(pointer)) {}

 private:
  friend class Formatter;
  static constexpr u64 kUnbounded = 0x7FFFFFFF;

  u64 number_ = 0;  // of a text: the most characters that may be read
  const void* pointer_ = nullptr;
  bool is_mac_ = false;
};

namespace detail {

enum class Kind { kInteger, kMac, kText, kPointer, kEnd };

template <typename T>
consteval Kind KindOf() {
  if (std::is_same_v<T, Mac>) return Kind::kMac;
  if (std::is_convertible_v<const T&, std::string_view>) return Kind::kText;
  return std::is_pointer_v<T> ? Kind::kPointer : Kind::kInteger;
}

// Moves past the next conversion and gives its letter, or 0 at the end of the text.
constexpr char NextConversion(const char*& text) {
  while (*text != '\0') {
    if (*text++ != '%') continue;
    while (std::string_view("-+ #.0123456789hl").find(*text) != std::string_view::npos) ++text;
    if (*text == '\0') return '?';
    if (const char letter = *text++; letter != '%') return letter;
  }
  return '\0';
}

constexpr bool Fits(char letter, Kind kind) {
  if (letter == '\0') return kind == Kind::kEnd;
  if (letter == 's') return kind == Kind::kText;
  if (letter == 'p') return kind == Kind::kPointer || kind == Kind::kText;
  return std::string_view("diuxXc").find(letter) != std::string_view::npos &&
         (kind == Kind::kInteger || kind == Kind::kMac);
}

// Not constexpr: reaching it while compiling is the error.
void ArgumentsDoNotFitTheText();

}  // namespace detail

template <typename... Args>
class CheckedText {
 public:
  consteval CheckedText(const char* text) : text_(text) {
    const detail::Kind kinds[] = {detail::KindOf<Args>()..., detail::Kind::kEnd};
    for (detail::Kind kind : kinds) {
      for (u32 left = kind == detail::Kind::kMac ? Mac::kSize : 1; left > 0; --left) {
        if (!detail::Fits(detail::NextConversion(text), kind)) detail::ArgumentsDoNotFitTheText();
      }
    }
  }
  const char* c_str() const { return text_; }

 private:
  const char* text_;
};

// The text parameter of a checked call: `template <typename... Args> void Say(Format<Args...>, const Args&...)`.
template <typename... Args>
using Format = CheckedText<std::type_identity_t<Args>...>;

// Writes what fits into `size` bytes, terminated, and gives the length of the whole, as snprintf does.
u32 FormatArguments(char* buffer, u32 size, const char* text, const Argument* arguments);

template <typename... Args>
u32 FormatTo(char* buffer, u32 size, Format<Args...> text, const Args&... args) {
  const Argument arguments[] = {Argument(args)..., Argument(0)};
  return FormatArguments(buffer, size, text.c_str(), arguments);
}

template <std::size_t N, typename... Args>
u32 FormatTo(char (&buffer)[N], Format<Args...> text, const Args&... args) {
  return FormatTo<Args...>(buffer, N, text, args...);
}

// A formatted text on the stack, to hand to a C variadic as "%s". It is long enough that whatever it has to cut
// is still refused as too long by the receiver.
class Text {
 public:
  template <typename... Args>
  explicit Text(Format<Args...> text, const Args&... args) {
    FormatTo<Args...>(buffer_, sizeof(buffer_), text, args...);
  }
  const char* c_str() const { return buffer_; }
  std::string_view view() const { return buffer_; }

 private:
  char buffer_[1040];
};

}  // namespace swarm::log
