#pragma once

#include <QColor>
#include <QString>

namespace lumaplan {

// A colour text ("#" and six hexadecimal digits, or "#" and eight with alpha first) as a colour; any
// other text gives the theme's primary colour.
QColor memoColor(const QString& text);

// Material colours the screens name.
namespace MaterialColors {
inline const QColor redAccent{0xFF, 0x52, 0x52};
inline const QColor blueAccent{0x44, 0x8A, 0xFF};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor deepOrange{0xFF, 0x57, 0x22};
inline const QColor grey{0x9E, 0x9E, 0x9E};
inline const QColor grey400{0xBD, 0xBD, 0xBD};
inline const QColor grey600{0x75, 0x75, 0x75};
inline const QColor blueGrey{0x60, 0x7D, 0x8B};
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor darkDialog{0x1E, 0x1E, 0x1E};
}  // namespace MaterialColors

}  // namespace lumaplan
