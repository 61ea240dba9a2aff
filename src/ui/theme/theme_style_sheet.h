#pragma once

#include <QPalette>
#include <QString>

#include "ui/theme/theme.h"

namespace lumaplan {

// Turns a theme into what Qt draws with: a palette and an application style sheet.
//
// Widgets choose a component look with the dynamic property "lumaRole" (kRoleProperty):
//   QPushButton: none (filled), "outlined", "tonal", "text", "fab"; QToolButton: "icon" (any tool
//   button is an icon button); QFrame: "card", "dialog" (a dialog-like panel), "divider";
//   QLabel: "display", "title", "subtitle", "caption", "overline".
// Text fields (QLineEdit) are drawn by ThemeStyle, not by the style sheet, so that the focused border
// can be 1.4 px wide.
class ThemeStyleSheet {
public:
    static constexpr const char* kRoleProperty = "lumaRole";

    static QPalette palette(const Theme& theme);
    // textScale multiplies every font size the sheet sets.
    static QString styleSheet(const Theme& theme, double textScale = 1.0);
    // The primary colour as text, outline or ring on the card and the page (text buttons, overlines,
    // indicators, focus rings): itself when it reads there at 4.5:1, otherwise the same hue made darker
    // (light theme) or lighter (dark theme) until it does. Pale accents of fixed-surface presets stay
    // the fill of filled components.
    static QColor accentText(const Theme& theme);
    // The one fill of whatever is selected — the calendar's selected day, the picked day of a date
    // picker, the selected row of a list or a drop-down — with text in the surface's text colour on it:
    // the theme's selected-day colour (the primary container at 70 % where the theme gives none), made
    // fainter where that text would not read on it over the card or the page.
    static QColor selectionFill(const Theme& theme);
    // A translucent fill made fainter, step by step, until the surface's text colour reads on it at
    // 4.5:1 laid over the card and over the page (on a mid-tone page, as in sunset's dark side, a fill
    // can take away what little contrast there is).
    static QColor fillUnderText(QColor fill, const Theme& theme);
    // A colour in style-sheet form, alpha included: "rgba(r, g, b, a)".
    static QString css(const QColor& colour);
};

}  // namespace lumaplan
