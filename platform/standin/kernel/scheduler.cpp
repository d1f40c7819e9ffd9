#include "standin/kernel/kernel.h"
