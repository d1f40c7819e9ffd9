#pragma once

#include "lab/runner/checks.h"
#include "lab/runner/scenario.h"

// Software packages, and the lines and checks of an upgrade.
namespace lab {

// What the boot loader does: it runs the package that the boot environment names, and notes what ran before.
void LoadPackage(Switch& device);

Action Group(Words& words);
Action Upgrade(Words& words);
Action RollbackTime(Words& words);
Action NextPackage(Words& words);
Action ChangeReport(Words& words);
Action ForgetKeys(Words& words);

// Facts of a switch, as a scenario writes them.
std::string VersionOf(Network& network, const Switch& device);
std::string StoredResultOf(Network& network, const Switch& device);
std::string StoredReportsOf(Network& network, const Switch& device);
std::string UpgradeFlagOf(Network& network, const Switch& device);

// A member's status in a switch's upgrade report file: 3 finished, 4 failed.
Check MemberStatusCheck(Words& words);
Check ServingCheck(Words& words);

}  // namespace lab
