#include "standin/models.h"

#include <algorithm>
#include <initializer_list>

namespace standin {
namespace {

// Ports with consecutive numbers on the panel, and evenly spaced ones on a chip.
struct Run {
  InterfaceType Type;
  uint32_t Count;
  uint32_t FirstChipPort;
  uint32_t Unit = 0;
  uint32_t FirstNumber = 1;
  uint32_t Stride = Type == k40GE || Type == k100GE ? 4 : 1;  // room for the lanes of a split port
};
using Layout = std::vector<Run>;

struct BoardRow {
  uint32_t BoardType;
  uint32_t DeviceType;
  const char* Name;
};

// The first board of a device type is its usual one.
constexpr BoardRow kBoards[] = {
    {0x10000A05, 1, "2300EI"},      {0x12000605, 2, "RI3950RI"},    {0x12000602, 2, "RI3950RI-B"},
    {0x12000601, 3, "KM2450EI"},    {0x12000604, 3, "KM2450EI-B"},  {0x12000603, 3, "KM2450EI-T"},
    {0x12000606, 3, "KM2450EI-U"},  {0x12000608, 8, "ZE3910DO"},    {0x12000609, 8, "ZE3910DO-B"},
    {0x1200060A, 9, "DU3950DA"},    {0x1200060C, 10, "DA2410ZO"},   {0x1200060D, 10, "DA2410ZO-B"},
    {0x1200060B, 11, "KM1750EI"},   {0x12000610, 12, "ZA2410DO"},   {0x12000611, 12, "ZA2410DO-B"},
    {0x12000613, 12, "ZA2410DO-C"}, {0x12000619, 12, "ZA2410DO-D"}, {0x1200060E, 13, "ZA2450VI"},
    {0x1200060F, 13, "ZA2450VI-B"}, {0x12000612, 13, "ZA2450VI-C"}, {0x12000618, 13, "ZA2450VI-D"},
    {0x12000617, 16, "KM3910HI"},   {0x1200061A, 17, "ZI3955DO"},   {0x1200061B, 17, "ZI3955DO-B"},
    {0x1200061C, 18, "ZU2451RI"},   {0x12000615, 19, "KM7260EI"},   {0x1200061F, 20, "KM2455HI"},
    {0x1200061D, 20, "KM2455HI-T"}, {0x12000616, 21, "KM2470EI"},   {0x12000625, 21, "KM2470EI-B"},
    {0x1200062B, 21, "KM2470EI-C"}, {0x12000628, 22, "KM2460EI"},   {0x12000629, 22, "KM2460EI-B"},
    {0x12000627, 22, "KM2460EI-C"}, {0x1200061E, 23, "KM1755EI"},   {0x12000626, 24, "KM7250EI"},
    {0x12000633, 24, "KM7250EI-B"}, {0x12000620, 25, "KM2480EI"},   {0x12000621, 25, "KM2480EI-B"},
    {0x12000622, 25, "KM2480EI-C"}, {0x12000623, 25, "KM2480EI-D"}, {0x12000624, 25, "KM2480EI-E"},
    {0x1200062D, 30, "VB274HI"},    {0x1200062F, 31, "KM2456HI"},   {0x12000630, 31, "KM2456HI-T"},
    {0x1200062E, 32, "KM2475EI"},   {0x12000632, 33, "KM2465EI"},   {0x12000631, 34, "KM2475HI"},
    {0x12000634, 35, "KM7261EI"},   {0x12000636, 36, "KM2457EI"},   {0x12000637, 37, "VB283HI"},
    {0x1200063B, 38, "KM5160EI"},   {0x1200063D, 42, "KM2463"},     {0x1200063E, 43, "KM2481"},
    {0x1200063F, 44, "KM2465X"},    {0x12000700, 45, "KM2420"},     {0x12000642, 46, "KM2465SI"},
};
constexpr uint32_t kUnknownDevice = 47;
constexpr uint32_t kChipPortsPerCard = 32;

bool Among(uint32_t value, std::initializer_list<uint32_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// In each layout the run to stack with comes last.
std::optional<Layout> LayoutOfBoard(uint32_t board_type) {
  switch (board_type) {
    case 0x12000609:
      return Layout{{kGE, 24, 1}, {kGE, 24, 1, 1, 25}, {k10GE, 2, 28}, {k10GE, 2, 28, 1, 3}};
    case 0x12000611:
      return Layout{{k10GE, 48, 1}};
    case 0x12000618:
    case 0x12000619:
    case 0x12000621:
    case 0x12000624:
      return Layout{{k10GE, 24, 1}, {k40GE, 2, 25}};
    case 0x1200061A:
      return Layout{{kGE, 24, 1},         {kGE, 24, 1, 1, 25}, {k40GE, 1, 46, 1},
                    {k40GE, 1, 42, 0, 2}, {k10GE, 2, 46},      {k10GE, 2, 42, 1, 3}};
    case 0x1200061B:
      return Layout{{kGE, 40, 1}, {k40GE, 1, 42}, {k40GE, 1, 50, 0, 2}, {k10GE, 4, 46}};
    case 0x12000625:
      return Layout{{k10GE, 24, 1}, {k100GE, 6, 49}};
    case 0x12000627:
      return Layout{{k25GE, 48, 1}, {k100GE, 18, 49}};
    case 0x12000629:
      return Layout{{k25GE, 48, 1}, {k100GE, 8, 49}};
    default:
      return std::nullopt;
  }
}

Layout LayoutOfDevice(uint32_t type) {
  if (type == 2) return {{kGE, 48, 1}, {k10GE, 4, 50}, {k40GE, 2, 54, 0, 1, 1}};
  if (type == 9) return {{kGE, 48, 1}, {k10GE, 4, 49}, {k40GE, 2, 53}};
  if (type == 22) return {{k25GE, 48, 1}, {k100GE, 6, 49}};
  if (type == 24) return {{k10GE, 2, 129}, {k100GE, 32, 1}};
  if (type == 30) return {{k10GE, 8, 129}, {k40GE, 2, 137}};
  if (type == 37) return {{k100GE, 6, 129}};
  if (Among(type, {3, 10, 12})) return {{k10GE, 48, 1}, {k40GE, 4, 49}};
  if (Among(type, {8, 16})) return {{kGE, 24, 1}, {k10GE, 4, 26}};
  if (Among(type, {11, 23})) return {{k40GE, 32, 1}};
  if (Among(type, {13, 18, 20, 31})) return {{k10GE, 48, 1}, {k40GE, 6, 49}};
  if (Among(type, {19, 35, 38})) return {};
  if (Among(type, {21, 36})) return {{k10GE, 48, 1}, {k100GE, 6, 49}};
  if (Among(type, {32, 34})) return {{k10GE, 48, 1}, {k100GE, 4, 49}};
  if (Among(type, {33, 44, 46})) return {{k25GE, 48, 1}, {k100GE, 8, 49}};
  return {{k10GE, 48, 1}, {k25GE, 16, 97}, {kGE, 8, 113}, {k100GE, 6, 73}, {k40GE, 6, 49}};
}

Layout LayoutOfCard(uint32_t card_type) {
  if (Among(card_type, {0x18000001, 0x1800000E})) return {{k25GE, 24, 1}, {k100GE, 2, 25}};
  if (card_type == 0x18000002) return {{k10GE, 24, 1}, {k100GE, 2, 25}};
  if (card_type == 0x18000003) return {{k40GE, 16, 1, 0, 1, 2}};
  if (Among(card_type, {0x18000012, 0x18000014})) return {{k40GE, 8, 1}};
  return {{k100GE, 8, 1}};
}

std::vector<uint32_t> UsualCards(uint32_t type) {
  if (Among(type, {19, 35, 38})) return {0x18000004, 0x18000003, 0x18000001, 0x18000002};
  if (type == 30) return {0x18000012, 0x18000014};
  if (type == 37) return {0x18000031, 0x18000032};
  return {};
}

std::vector<FrontPort> Expand(const Layout& layout, uint32_t card) {
  const uint32_t base = card == 0 ? 0 : (card - 1) * kChipPortsPerCard;
  std::vector<FrontPort> ports;
  for (const Run& run : layout) {
    for (uint32_t i = 0; i < run.Count; ++i) {
      ports.push_back({{run.Type, card, run.FirstNumber + i}, {run.Unit, base + run.FirstChipPort + i * run.Stride}});
    }
  }
  return ports;
}

std::vector<platform::PortName> StackPortsOf(const Model& model) {
  const std::vector<FrontPort> ports = model.Ports.empty() ? PortsOfCard(1, model.Cards.front()) : model.Ports;
  std::vector<platform::PortName> names;
  for (const FrontPort& port : ports) {
    if (port.Name.Type == ports.back().Name.Type) names.push_back(port.Name);
  }
  // A leaf with 10GE ports alone has its uplinks on the last eight.
  constexpr size_t kUplinks = 8;
  if (names.front().Type == k10GE && names.size() > kUplinks) names.erase(names.begin(), names.end() - kUplinks);
  return names;
}

}  // namespace

uint32_t UsualBoardType(uint32_t device_type) {
  for (const BoardRow& row : kBoards) {
    if (row.DeviceType == device_type) return row.BoardType;
  }
  return kUnknownBoard;
}

std::optional<uint32_t> BoardTypeNamed(std::string_view name) {
  for (const BoardRow& row : kBoards) {
    if (row.Name == name) return row.BoardType;
  }
  return std::nullopt;
}

Model ModelOf(uint32_t board_type) {
  Model model{.BoardType = board_type, .DeviceType = kUnknownDevice};
  for (const BoardRow& row : kBoards) {
    if (row.BoardType != board_type) continue;
    model.DeviceType = row.DeviceType;
    model.Name = row.Name;
  }
  const uint32_t type = model.DeviceType;
  model.Units = Among(board_type, {0x12000609, 0x1200061A}) || Among(type, {42, 43}) ? 2 : 1;
  model.Modules = Among(type, {11, 13, 18, 19, 20, 22, 23, 24, 30, 31}) ? 2 : model.Units;
  model.ModuleLimit = type == 8 ? 64 : Among(type, {25, 42, 43, 45}) ? 128 : 68;
  model.CellFabric = Among(type, {21, 32, 34});
  model.Ports = Expand(LayoutOfBoard(board_type).value_or(LayoutOfDevice(type)), 0);
  model.Cards = UsualCards(type);
  model.StackPorts = StackPortsOf(model);
  return model;
}

std::vector<FrontPort> PortsOfCard(uint32_t card, uint32_t card_type) { return Expand(LayoutOfCard(card_type), card); }

std::string InterfaceName(uint32_t member, const platform::PortName& name) {
  constexpr const char* kPrefixes[] = {"GE", "10GE", "40GE", "100GE", "?", "25GE"};
  return (name.Type < std::size(kPrefixes) ? kPrefixes[name.Type] : "?") + std::to_string(member) + "/" +
         std::to_string(name.Card) + "/" + std::to_string(name.Port);
}

}  // namespace standin
