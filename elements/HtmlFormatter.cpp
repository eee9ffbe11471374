#include "elements/HtmlFormatter.h"
