#include "TableTestUtil.h"
