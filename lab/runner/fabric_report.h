#pragma once

#include <string>

#include "lab/runner/network.h"

// What a switch knows of its fabric, in words. Lists are joined by commas, and an empty one is "none".
namespace lab {

// The module IDs that the table of `viewer` gives to `owner`.
std::string DescribeModules(const Switch& viewer, const Switch& owner);

// The leaves on a parent's list, in the order in which they were declared. A record that differs from what its leaf
// really has is marked.
std::string DescribeLeaves(Network& network, const Switch& parent);

// The parent that floods to the leaf, as `parent` sees it.
std::string DescribeForwarder(Network& network, const Switch& parent, const Switch& leaf);

// A line for each leaf on a master's list.
void ShowLeaves(Network& network);

}  // namespace lab
