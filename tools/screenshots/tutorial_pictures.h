#pragma once

#include <QString>

namespace lumaplan::screenshots {

// Makes the tutorial's five pictures (tuto1.png … tuto5.png in `outDir`) from the Korean screens already
// rendered into `shotsDir`: the home page; the weekly to-do dialog and the category picker, each over
// the dimmed home page; the PC link page; the home page in the dark theme. Returns how many were
// written; a missing screen leaves its picture out and says so on standard error.
int writeTutorialPictures(const QString& shotsDir, const QString& outDir);

}  // namespace lumaplan::screenshots
