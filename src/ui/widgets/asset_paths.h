#pragma once

#include <QString>

namespace lumaplan {

// Finds a file of the program's assets ("assets/…" relative names): beside the program, one level up,
// or in the source tree of a build. Returns "" when no copy exists.
QString findAsset(const QString& relativePath);

}  // namespace lumaplan
