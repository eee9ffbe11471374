#include "platform/html/HtmlFormatter.h"
