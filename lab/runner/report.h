#pragma once

#include <string>

#include "lab/runner/network.h"

// The network in words.
namespace lab {

const char* NameOf(Role role);
const char* NameOf(State state);
const char* NameOf(Topology topology);

// "s1:2", or "s1:2.3" for the third of several cables there.
std::string NameOf(Network& network, const CableEnd& end);

std::string DescribeLink(const Cable& cable);

// What a port drops on entry: "none", "all", or the switches whose frames it drops, joined by commas.
std::string DescribeBlocks(Network& network, const CableEnd& end);

// The table of switches, each ring or chain drawn, and the blocks.
void Show(Network& network);

}  // namespace lab
