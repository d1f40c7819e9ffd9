#include <cstdio>

#include "lab/switch/lab_link.h"

int main(int argc, char** argv) {
  const std::optional<lab::Boot> boot = lab::Boot::FromArguments({argv + 1, argv + argc});
  if (!boot) {
    std::fputs("swarm-switch is one switch of the lab; swarm-lab starts it.\n", stderr);
    return 2;
  }
  lab::LabLink(*boot).Run();
}
