#pragma once

#include <QString>

namespace lumaplan {

// Finds a file of the program's assets ("assets/…" relative names) among the resources compiled into
// the program, so that it runs from any folder. Returns the resource path (":/assets/…"), or "" when
// the program carries no such file.
QString findAsset(const QString& relativePath);

}  // namespace lumaplan
