#include "standin/board.h"

#include <filesystem>

#include "standin/locked.h"
#include "standin/wiring.h"

namespace standin {
namespace {

struct Powered {
  Board Identity;
  std::optional<Folder> Home;
};

}  // namespace

void PowerOn(const std::string& folder, const Board& board) {
  const Folder home(folder);
  home.Create();
  std::filesystem::current_path(home.WorkingDirectory());
  *Locked<Powered>() = {board, home};

  const Model model = ModelOf(board.BoardType);
  LoadEnvironment(home);
  ResetDriver();
  ResetPorts(model);
  ResetChips(model, board.AclPipes);
}

Board CurrentBoard() { return Locked<Powered>()->Identity; }

void ChangeBoard(const std::function<void(Board&)>& change) { change(Locked<Powered>()->Identity); }

std::optional<Folder> CurrentFolder() { return Locked<Powered>()->Home; }

}  // namespace standin
