#include "platform/boot_env.h"

#include <cstring>

#include "standin/boot_env.h"
#include "standin/locked.h"
#include "standin/refusal.h"
#include "standin/wiring.h"

namespace standin {
namespace {

struct Store {
  std::optional<Folder> Home;
  Environment Saved;
  Environment PersistentChanges;
  Environment MemoryChanges;
};
using Copy = Environment Store::*;

std::string Find(const Store& store, std::initializer_list<Copy> copies, const std::string& key) {
  for (const Copy copy : copies) {
    if (const auto found = (store.*copy).find(key); found != (store.*copy).end()) return found->second;
  }
  return {};
}

int32_t Get(Copy copy, const char* key, char* value, uint32_t size) {
  const std::string found = Find(*Locked<Store>(), {copy, &Store::Saved}, key);
  if (found.empty() || found.size() >= size) return -1;
  std::memcpy(value, found.c_str(), found.size() + 1);
  return 0;
}

int32_t Set(Copy copy, const char* key, const char* value) {
  if (std::strpbrk(key, "=\n") != nullptr || std::strchr(value, '\n') != nullptr) return -1;
  Locked<Store> store;
  ((*store).*copy)[key] = value;
  return 0;
}

int32_t Write(const Store& store) { return !store.Home || store.Home->WriteEnvironment(store.Saved) ? 0 : -1; }

int32_t Save(Copy copy) {
  Locked<Store> store;
  for (auto& [key, value] : std::exchange((*store).*copy, {})) store->Saved[key] = value;
  return Write(*store);
}

}  // namespace

void LoadEnvironment(const Folder& folder) { *Locked<Store>() = {.Home = folder, .Saved = folder.ReadEnvironment()}; }

std::string SavedEnv(const std::string& key) { return Find(*Locked<Store>(), {&Store::Saved}, key); }

std::string Env(const std::string& key) {
  return Find(*Locked<Store>(), {&Store::MemoryChanges, &Store::PersistentChanges, &Store::Saved}, key);
}

void SetEnv(const std::string& key, const std::string& value) {
  Locked<Store> store;
  store->PersistentChanges.erase(key);
  store->MemoryChanges.erase(key);
  store->Saved[key] = value;
  Write(*store);
}

}  // namespace standin

using standin::Store;

int32_t bsp_getenv_safe(const char* key, char* value, uint32_t size) {
  STANDIN_ENTER();
  return standin::Get(&Store::PersistentChanges, key, value, size);
}

int32_t bsp_setenv(const char* key, const char* value) {
  STANDIN_ENTER();
  return standin::Set(&Store::PersistentChanges, key, value);
}

int32_t bsp_saveenv() {
  STANDIN_ENTER();
  return standin::Save(&Store::PersistentChanges);
}

int32_t bsp_getmemenv_safe(const char* key, char* value, uint32_t size) {
  STANDIN_ENTER();
  return standin::Get(&Store::MemoryChanges, key, value, size);
}

int32_t bsp_setmemenv(const char* key, const char* value) {
  STANDIN_ENTER();
  return standin::Set(&Store::MemoryChanges, key, value);
}

int32_t bsp_savememenv() {
  STANDIN_ENTER();
  return standin::Save(&Store::MemoryChanges);
}
