#include "ParseDump.h"
