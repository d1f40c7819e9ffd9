#include "base/format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace swarm::log {

// Hands the conversions to snprintf one at a time, each with an argument of the type that it expects.
class Formatter {
 public:
  Formatter(char* buffer, u32 size, const Argument* arguments) : buffer_(buffer), size_(size), next_(arguments) {}

  u32 Run(const char* text) {
    while (*text != '\0') {
      const std::size_t plain = std::strcspn(text, "%");
      Put({text, plain});
      text += plain;
      if (*text == '%') text = Convert(text);
    }
    if (size_ != 0) buffer_[std::min(length_, size_ - 1)] = '\0';
    return length_;
  }

 private:
  static constexpr std::size_t kLongestFlags = 12;

  u32 Room() const { return length_ < size_ ? size_ - length_ : 0; }
  char* End() const { return buffer_ + std::min(length_, size_); }

  void Put(std::string_view text) {
    text.copy(End(), Room());
    length_ += text.size();
  }

  template <typename... Values>
  void Print(std::string_view flags, std::string_view conversion, Values... values) {
    char format[kLongestFlags + 4] = {};
    conversion.copy(format + flags.copy(format, kLongestFlags), conversion.size());
    length_ += std::max(0, std::snprintf(End(), Room(), format, values...));
  }

  // `text` stands at a percent sign; gives what follows the conversion.
  const char* Convert(const char* text) {
    const std::string_view flags(text, 1 + std::strspn(text + 1, "-+ #.0123456789"));
    const std::string_view width(flags.end(), std::strspn(flags.end(), "hl"));
    const char* letter = width.end();
    if (*letter == '%') {
      Put("%");
    } else if (*letter == 's') {
      PrintText(flags, *next_++);
    } else if (*letter == 'p') {
      Print(flags, "p", next_++->pointer_);
    } else if (width == "ll") {
      Print(flags, {width.data(), width.size() + 1}, static_cast<unsigned long long>(NextNumber()));
    } else {
      Print(flags, {letter, 1}, static_cast<u32>(NextNumber()));
    }
    return letter + 1;
  }

  void PrintText(std::string_view flags, const Argument& argument) {
    const char* text = static_cast<const char*>(argument.pointer_);
    if (text == nullptr) return Put(argument.number_ == 0 ? "" : "(null)");
    int limit = static_cast<int>(argument.number_);
    if (const std::size_t point = flags.find('.'); point != std::string_view::npos) {
      limit = std::min(limit, static_cast<int>(std::strtol(flags.data() + point + 1, nullptr, 10)));
      flags = flags.substr(0, point);
    }
    Print(flags, ".*s", static_cast<int>(strnlen(text, limit)), text);
  }

  u64 NextNumber() {
    if (!next_->is_mac_) return next_++->number_;
    const u8 byte = (*static_cast<const Mac*>(next_->pointer_))[mac_byte_];
    mac_byte_ = (mac_byte_ + 1) % Mac::kSize;
    if (mac_byte_ == 0) ++next_;
    return byte;
  }

  char* buffer_;
  u32 size_;
  const Argument* next_;
  u32 length_ = 0;
  u32 mac_byte_ = 0;
};

u32 FormatArguments(char* buffer, u32 size, const char* text, const Argument* arguments) {
  return Formatter(buffer, size, arguments).Run(text);
}

}  // namespace swarm::log
