#include "app/ui/FontStart.h"

#include <pango/pangocairo.h>

PangoFontMap* StartFontConfiguration()
{
    // The default map, not a map of our own: it is the one the toolkit's widgets use on this
    // thread, and it is made only once.
    return pango_cairo_font_map_get_default();
}
