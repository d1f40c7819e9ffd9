#include "lab/common/boot.h"

namespace lab {
namespace {

// The one list of the fields, in their order on the command line.
template <typename SomeBoot, typename Visitor>
void VisitFields(SomeBoot& boot, Visitor visit) {
  visit(boot.library);
  visit(boot.folder);
  visit(boot.board.BoardType);
  visit(boot.board.Version);
  visit(boot.board.SerialNumber);
  visit(boot.board.StartMode);
  for (auto& byte : boot.board.Mac) visit(byte);
  visit(boot.time);
  visit(boot.real_time);
  visit(boot.management);
  visit(boot.readers);
}

std::string ToText(const std::string& text) { return text; }
std::string ToText(standin::Time time) { return std::to_string(time.count()); }
std::string ToText(uint32_t number) { return std::to_string(number); }

void FromText(const std::string& text, std::string& field) { field = text; }
void FromText(const std::string& text, standin::Time& field) { field = standin::Time(std::stoll(text)); }
template <std::integral Number>
void FromText(const std::string& text, Number& field) {
  field = static_cast<Number>(std::stoul(text));
}

}  // namespace

std::vector<std::string> Boot::ToArguments() const {
  std::vector<std::string> arguments;
  VisitFields(*this, [&](const auto& field) { arguments.push_back(ToText(field)); });
  return arguments;
}

std::optional<Boot> Boot::FromArguments(const std::vector<std::string>& arguments) {
  Boot boot;
  if (arguments.size() != boot.ToArguments().size()) return std::nullopt;
  auto next = arguments.begin();
  VisitFields(boot, [&](auto& field) { FromText(*next++, field); });
  return boot;
}

}  // namespace lab
