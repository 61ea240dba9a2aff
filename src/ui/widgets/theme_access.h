#pragma once

#include "ui/theme/theme.h"

namespace lumaplan {

// The theme in force for painted widgets: the one last applied to the application, else the default
// light theme (a widget shown before any theme, as in a test).
const Theme& activeTheme();

// A colour at a fraction of its opacity.
QColor withOpacity(const QColor& colour, double opacity);

}  // namespace lumaplan
