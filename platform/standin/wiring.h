#pragma once

// How the parts of the stand-in reach each other. Tests and the lab have no need of it.

#include <optional>
#include <string>

#include "standin/board.h"
#include "standin/folder.h"

namespace standin {

void LoadEnvironment(const Folder& folder);
void ResetDriver();
void ResetPorts(const Model& model);
void ResetChips(const Model& model, uint32_t acl_pipes);

// Keeps closed service ports closed, or lets those open that the host has asked for.
void HoldServicePorts(bool hold);

bool IsDriverNode(const std::string& path);
// The node on which a descriptor was opened, if it is one of the driver's.
std::optional<std::string> DriverNodeOf(int descriptor);

// Each answers an ioctl with 0 or an errno value.
int ServeDriverRequest(const std::string& node, unsigned long request, void* argument);
int ServeInterfaceRequest(unsigned long request, void* argument);

// The next key typed at the console, or '\0'.
char TakeKey();

}  // namespace standin
