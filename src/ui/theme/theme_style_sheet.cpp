/*
 * Turns a Theme into a QPalette and a Qt style sheet string, together with the helper colours both
 * need. accentText and selectionFill adjust theme colours with Contrast so that text stays legible
 * over the card and page backgrounds. styleSheet builds rules per widget family by filling
 * QString::arg placeholders with css() output and ThemeMetrics values. Only font sizes pass
 * through the px lambda, so textScale changes type sizes while paddings and radii stay fixed.
 */
#include "ui/theme/theme_style_sheet.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/contrast.h"
#include "ui/theme/hct_color.h"
#include "ui/theme/theme_builder.h"

namespace lumaplan {

namespace {

// A colour at a fraction of its opacity: the state layers of hovered and pressed components.
QColor withAlpha(const QColor& colour, double opacity) {
    // Multiplies the existing alpha rather than replacing it. For example, a colour already at 0.5
    // with opacity 0.08 ends at 0.04.
    QColor result = colour;
    result.setAlphaF(colour.alphaF() * opacity);
    return result;
}

// The colour of a filled component under a state layer of its content colour.
QColor overlay(const QColor& base, const QColor& layer, double opacity) {
    // Used for filled buttons: styleSheet passes 0.08 for the hover state and 0.12 for the pressed
    // state.
    return lerpColor(base, layer, opacity);
}

// The tick of a checked box in the accent's contrast colour, which is white or black: two pictures
// compiled in (32 pixels, a round-capped line 4 wide through (6.5, 16.5), (13, 23), (25.5, 9.5)).
// (Written out at start, it took the image writer, which loads every image format plug-in.)
QString checkMarkImage(const QColor& colour) {
    // Compares for exact equality, so any colour other than opaque white, an off-white included,
    // selects the black picture.
    return colour == QColor(Qt::white) ? QStringLiteral(":/assets/theme/check-white.png")
                                       : QStringLiteral(":/assets/theme/check-black.png");
}

}  // namespace

// Alternates card then page for three rounds, so the last adjustment is always made against
// pageBackground. Repeating lets a change made for one background be checked again against the
// other.
QColor ThemeStyleSheet::accentText(const Theme& theme) {
    QColor colour = theme.scheme.primary;
    for (int pass = 0; pass < 3; ++pass)
        for (const QColor& background : {theme.cardColor, theme.pageBackground})
            colour = Contrast::legibleOn(colour, background);
    return colour;
}

// Fades the fill by 0.02 of alpha at a time until onSurface text over the fill, laid on the base,
// reaches kBodyText. The page is checked first and then the card, starting from the already-faded
// fill. For example, a failing fill at 0.26 tries 0.24, 0.22 and so on. If contrast is never met,
// the loop stops once alpha is at or below 0.02.
QColor ThemeStyleSheet::fillUnderText(QColor fill, const Theme& theme) {
    for (const QColor& base : {theme.pageBackground, theme.cardColor})
        while (fill.alphaF() > 0.02 &&
               Contrast::ratio(theme.scheme.onSurface, Contrast::laidOver(fill, base)) < Contrast::kBodyText)
            fill.setAlphaF(fill.alphaF() - 0.02f);
    return fill;
}

// Uses the preset's selected-day colour when it is valid, and otherwise primaryContainer at 70 %
// opacity. Either way the colour goes through fillUnderText, so selected rows keep body-text
// contrast.
QColor ThemeStyleSheet::selectionFill(const Theme& theme) {
    return fillUnderText(theme.extraColors.selectedDayFill.isValid()
                             ? theme.extraColors.selectedDayFill
                             : withAlpha(theme.scheme.primaryContainer, 0.70),
                         theme);
}

// Sets the same roles in all three groups, so Inactive matches Active and losing focus changes no
// colours. The Disabled group differs only in text, placeholder, button text and highlight, which
// take 0.38 or 0.12 opacity.
QPalette ThemeStyleSheet::palette(const Theme& theme) {
    const ColorScheme& s = theme.scheme;
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? withAlpha(s.onSurface, 0.38) : s.onSurface;
        p.setColor(group, QPalette::Window, theme.pageBackground);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, theme.cardColor);
        p.setColor(group, QPalette::AlternateBase, s.surfaceContainerLow);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, withAlpha(s.onSurfaceVariant, disabled ? 0.38 : 1.0));
        p.setColor(group, QPalette::Button, s.surfaceContainerHigh);
        p.setColor(group, QPalette::ButtonText, disabled ? withAlpha(s.onSurface, 0.38) : s.primary);
        p.setColor(group, QPalette::BrightText, s.error);
        p.setColor(group, QPalette::Highlight, disabled ? withAlpha(s.onSurface, 0.12) : s.primary);
        p.setColor(group, QPalette::HighlightedText, s.onPrimary);
        p.setColor(group, QPalette::Link, s.primary);
        p.setColor(group, QPalette::LinkVisited, s.tertiary);
        p.setColor(group, QPalette::ToolTipBase, s.inverseSurface);
        p.setColor(group, QPalette::ToolTipText, s.onInverseSurface);
        p.setColor(group, QPalette::Light, s.surfaceBright);
        p.setColor(group, QPalette::Midlight, s.surfaceContainerHighest);
        p.setColor(group, QPalette::Mid, s.outlineVariant);
        p.setColor(group, QPalette::Dark, s.outline);
        p.setColor(group, QPalette::Shadow, s.shadow);
    }
    return p;
}

QString ThemeStyleSheet::styleSheet(const Theme& theme, double textScale) {
    const ColorScheme& s = theme.scheme;
    const ThemeMetrics& m = theme.metrics;
    // Rounds each scaled size to whole pixels. For example, 14 at textScale 1.15 is 16.1 and
    // becomes "16px".
    auto px = [textScale](double size) { return QString::number(std::lround(size * textScale)) + "px"; };

    // Computed once and reused wherever the accent sits on card or page: overline labels, outlined
    // and text buttons, focus borders and checked indicators.
    const QColor accentText = ThemeStyleSheet::accentText(theme);

    QString sheet;
    auto add = [&sheet](const QString& rule) { sheet += rule + '\n'; };

    // Title bars and menus share the page background; nothing is raised.
    add(QStringLiteral("QMainWindow, QToolBar, QMenuBar, QStatusBar { background: %1; border: none; }")
            .arg(css(theme.pageBackground)));
    add(QStringLiteral("QToolBar { spacing: 6px; padding: 6px 8px; }"));
    add(QStringLiteral("QMenuBar::item { padding: 6px 10px; border-radius: 8px; background: transparent; }"
                       "QMenuBar::item:selected { background: %1; }")
            .arg(css(withAlpha(s.onSurface, 0.08))));
    add(QStringLiteral(
            "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 12px; padding: 6px; }"
            "QMenu::item { padding: 8px 18px; border-radius: 8px; }"
            "QMenu::item:selected { background: %4; }"
            "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
            .arg(css(s.surfaceContainer), css(s.onSurface), css(s.outlineVariant),
                 css(withAlpha(s.onSurface, 0.08))));
    add(QStringLiteral("QDialog { background: %1; }").arg(css(theme.cardColor)));

    // Cards and dialog panels: flat, in the card colour.
    // Where cards share the page's colour a hairline keeps their shape visible.
    const QString cardBorder = theme.cardColor == theme.pageBackground
                                   ? QStringLiteral("1px solid %1").arg(css(withAlpha(s.outlineVariant, 0.7)))
                                   : QStringLiteral("none");
    // QString::arg(a, b) fills the lowest-numbered placeholders, so the first call fills %1 and %2
    // and the chained call puts the integer radius into %3.
    add(QStringLiteral("QFrame[lumaRole=\"card\"] { background: %1; border: %2; border-radius: %3px; }")
            .arg(css(theme.cardColor), cardBorder)
            .arg(m.cardRadius));
    add(QStringLiteral("QFrame[lumaRole=\"dialog\"] { background: %1; border: %2; border-radius: %3px; }")
            .arg(css(theme.cardColor), cardBorder)
            .arg(m.dialogRadius));
    add(QStringLiteral("QFrame[lumaRole=\"divider\"] { background: %1; border: none; max-height: 1px; "
                       "min-height: 1px; }")
            .arg(css(s.outlineVariant)));

    // Typography roles.
    add(QStringLiteral("QLabel { background: transparent; }"));
    add(QStringLiteral("QLabel[lumaRole=\"display\"] { font-size: %1; font-weight: 700; color: %2; }")
            .arg(px(26), css(s.onSurface)));
    add(QStringLiteral("QLabel[lumaRole=\"title\"] { font-size: %1; font-weight: 700; color: %2; }")
            .arg(px(19), css(s.onSurface)));
    add(QStringLiteral("QLabel[lumaRole=\"subtitle\"] { font-size: %1; font-weight: 600; color: %2; }")
            .arg(px(15), css(s.onSurface)));
    add(QStringLiteral("QLabel[lumaRole=\"caption\"] { font-size: %1; color: %2; }")
            .arg(px(12), css(s.onSurfaceVariant)));
    add(QStringLiteral("QLabel[lumaRole=\"overline\"] { font-size: %1; font-weight: 700; color: %2; "
                       "letter-spacing: 1px; }")
            .arg(px(11), css(accentText)));

    // Buttons: filled by default.
    const QString buttonPadding = QStringLiteral("%1px %2px").arg(m.buttonPaddingY).arg(m.buttonPaddingX);
    // The arg chain fills %1–%2, then %3, then %4–%9. While focused, the 2 px border takes the
    // place of no border and the padding drops by 2 on each axis, so the button keeps its outer
    // size.
    add(QStringLiteral(
            "QPushButton { background: %1; color: %2; border: none; border-radius: %3px; padding: %4; "
            "font-weight: 600; font-size: %5; outline: none; }"
            "QPushButton:hover { background: %6; }"
            "QPushButton:pressed { background: %7; }"
            "QPushButton:focus { border: 2px solid %8; padding: %9; }")
            .arg(css(s.primary), css(s.onPrimary))
            .arg(m.buttonRadius)
            .arg(buttonPadding, px(14), css(overlay(s.primary, s.onPrimary, 0.08)),
                 css(overlay(s.primary, s.onPrimary, 0.12)), css(s.primaryContainer),
                 QStringLiteral("%1px %2px").arg(m.buttonPaddingY - 2).arg(m.buttonPaddingX - 2)));
    add(QStringLiteral("QPushButton:disabled { background: %1; color: %2; }")
            .arg(css(withAlpha(s.onSurface, 0.12)), css(withAlpha(s.onSurface, 0.38))));
    add(QStringLiteral("QPushButton[lumaRole=\"tonal\"] { background: %1; color: %2; }"
                       "QPushButton[lumaRole=\"tonal\"]:hover { background: %3; }"
                       "QPushButton[lumaRole=\"tonal\"]:pressed { background: %4; }")
            .arg(css(s.secondaryContainer), css(s.onSecondaryContainer),
                 css(overlay(s.secondaryContainer, s.onSecondaryContainer, 0.08)),
                 css(overlay(s.secondaryContainer, s.onSecondaryContainer, 0.12))));
    // Padding is one less than a filled button's to make room for the 1 px border, and two less
    // under the 2 px focus border. All three states therefore match a filled button's outer size.
    add(QStringLiteral("QPushButton[lumaRole=\"outlined\"] { background: transparent; color: %1; "
                       "border: 1px solid %2; padding: %3; }"
                       "QPushButton[lumaRole=\"outlined\"]:hover { background: %4; }"
                       "QPushButton[lumaRole=\"outlined\"]:pressed { background: %5; }"
                       "QPushButton[lumaRole=\"outlined\"]:focus { border: 2px solid %1; padding: %6; }")
            .arg(css(accentText), css(s.outlineVariant),
                 QStringLiteral("%1px %2px").arg(m.buttonPaddingY - 1).arg(m.buttonPaddingX - 1),
                 css(withAlpha(s.primary, 0.08)), css(withAlpha(s.primary, 0.12)),
                 QStringLiteral("%1px %2px").arg(m.buttonPaddingY - 2).arg(m.buttonPaddingX - 2)));
    // %1 and %4 are each used twice, so focus shows the accentText border over the hover layer.
    // The padding drops by 2 to absorb that border.
    add(QStringLiteral("QPushButton[lumaRole=\"text\"] { background: transparent; color: %1; border: none; "
                       "padding: %2px %3px; }"
                       "QPushButton[lumaRole=\"text\"]:hover { background: %4; }"
                       "QPushButton[lumaRole=\"text\"]:pressed { background: %5; }"
                       "QPushButton[lumaRole=\"text\"]:focus { background: %4; border: 2px solid %1; "
                       "padding: %6px %7px; }")
            .arg(css(accentText))
            .arg(m.textButtonPaddingY)
            .arg(m.textButtonPaddingX)
            .arg(css(withAlpha(s.primary, 0.08)), css(withAlpha(s.primary, 0.12)))
            .arg(m.textButtonPaddingY - 2)
            .arg(m.textButtonPaddingX - 2));
    add(QStringLiteral("QPushButton[lumaRole=\"outlined\"]:disabled, QPushButton[lumaRole=\"text\"]:disabled "
                       "{ background: transparent; color: %1; }")
            .arg(css(withAlpha(s.onSurface, 0.38))));
    add(QStringLiteral("QPushButton[lumaRole=\"fab\"] { background: %1; color: %2; border-radius: 16px; "
                       "padding: 16px 20px; }"
                       "QPushButton[lumaRole=\"fab\"]:hover { background: %3; }"
                       "QPushButton[lumaRole=\"fab\"]:pressed { background: %4; }")
            .arg(css(s.secondary), css(s.onSecondary), css(overlay(s.secondary, s.onSecondary, 0.08)),
                 css(overlay(s.secondary, s.onSecondary, 0.12))));

    // Icon buttons: compact, rounded hover layer.
    add(QStringLiteral("QToolButton { background: transparent; color: %1; border: none; border-radius: %2px; "
                       "padding: %3px; font-size: %6; }"
                       "QToolButton:hover { background: %4; }"
                       "QToolButton:pressed, QToolButton:checked { background: %5; }"
                       "QToolButton:focus { border: 2px solid %7; padding: %8px; }")
            .arg(css(s.onSurfaceVariant))
            .arg(m.iconButtonRadius)
            .arg(m.iconButtonPadding)
            .arg(css(withAlpha(s.onSurface, 0.08)), css(withAlpha(s.onSurface, 0.12)), px(18),
                 css(accentText))
            .arg(std::max(0, m.iconButtonPadding - 2)));

    // Multi-line fields and combo boxes share the text field's outline (style sheets draw whole pixels,
    // so their focused border is 2 px with the padding taken in by one).
    const QString fieldPadding =
        QStringLiteral("%1px %2px").arg(m.textFieldPaddingY).arg(m.textFieldPaddingX);
    // For example, padding 8×12 becomes 7×11 while focused, so the 2 px border keeps the outer
    // size of the 1 px resting border.
    const QString focusPadding =
        QStringLiteral("%1px %2px").arg(m.textFieldPaddingY - 1).arg(m.textFieldPaddingX - 1);
    // Combo and spin boxes get their outline from this rule, which is why isStandaloneLineEdit
    // leaves their inner line edits to them.
    add(QStringLiteral("QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit { "
                       "background: transparent; color: %1; border: 1px solid %2; border-radius: %3px; "
                       "padding: %4; selection-background-color: %5; selection-color: %6; }"
                       "QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus, "
                       "QDoubleSpinBox:focus, QDateEdit:focus { border: 2px solid %7; padding: %8; }")
            .arg(css(s.onSurface), css(s.outlineVariant))
            .arg(m.textFieldRadius)
            .arg(fieldPadding, css(withAlpha(s.primary, 0.30)), css(s.onSurface), css(s.primary),
                 focusPadding));
    // The popup's selection uses selectionFill, whose alpha was lowered until onSurface, set here
    // as selection-color, stays readable.
    add(QStringLiteral(
            "QComboBox::drop-down { border: none; width: 24px; }"
            "QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3; "
            "border-radius: 10px; padding: 4px; selection-background-color: %4; selection-color: %5; "
            "outline: none; }")
            .arg(css(s.surfaceContainer), css(s.onSurface), css(s.outlineVariant), css(selectionFill(theme)),
                 css(s.onSurface)));

    // Radio buttons and check boxes: Material-sized indicators in the primary colour.
    add(QStringLiteral("QRadioButton, QCheckBox { color: %1; spacing: 12px; padding: 6px 2px; background: "
                       "transparent; border: 2px solid transparent; border-radius: 8px; }"
                       "QRadioButton:focus, QCheckBox:focus { border-color: %2; }")
            .arg(css(s.onSurface), css(accentText)));
    // A 16 px indicator plus a 2 px border on each side is 20 px across, so border-radius 10px
    // makes it a circle. The gradient fills the inner half with the accent and leaves a
    // transparent ring from 0.58 out to the border.
    add(QStringLiteral(
            "QRadioButton::indicator { width: 16px; height: 16px; border-radius: 10px; "
            "border: 2px solid %1; background: transparent; }"
            "QRadioButton::indicator:hover { border-color: %2; }"
            "QRadioButton::indicator:checked { border: 2px solid %2; background: qradialgradient("
            "cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 %2, stop:0.5 %2, stop:0.58 transparent, "
            "stop:1 transparent); }")
            .arg(css(s.onSurfaceVariant), css(accentText)));
    // The tick picture follows contrastColor of the same accentText used as the checked fill, so
    // the tick contrasts with the box it sits in.
    add(QStringLiteral(
            "QCheckBox::indicator { width: 16px; height: 16px; border-radius: 4px; border: 2px solid %1; "
            "background: transparent; }"
            "QCheckBox::indicator:hover { border-color: %2; }"
            "QCheckBox::indicator:checked { border: 2px solid %2; background: %2; image: url(%3); }")
            .arg(css(s.onSurfaceVariant), css(accentText),
                 checkMarkImage(ThemeBuilder::contrastColor(accentText))));

    // Lists, scroll bars, tool tips, progress.
    add(QStringLiteral(
            "QListView, QTreeView, QTableView { background: transparent; border: none; outline: none; "
            "color: %1; }"
            "QListView:focus, QTreeView:focus, QTableView:focus { border: 2px solid %5; border-radius: 10px; "
            "}"
            "QListView::item, QTreeView::item { padding: 6px; border-radius: 10px; }"
            "QListView::item:hover, QTreeView::item:hover { background: %2; }"
            "QListView::item:selected, QTreeView::item:selected { background: %3; color: %4; }")
            .arg(css(s.onSurface), css(withAlpha(s.onSurface, 0.06)), css(selectionFill(theme)),
                 css(s.onSurface), css(accentText)));
    add(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    // The arrow buttons collapse to zero size and the page areas stay transparent, so only the
    // rounded handle shows. Its 32 px minimum keeps it large enough to grab on long content.
    add(QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
            "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
            "QScrollBar::handle { background: %1; border-radius: 3px; min-height: 32px; min-width: 32px; }"
            "QScrollBar::handle:hover { background: %2; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(css(s.outlineVariant), css(s.outline)));
    add(QStringLiteral(
            "QToolTip { background: %1; color: %2; border: none; border-radius: 6px; padding: 6px 8px; }")
            .arg(css(s.inverseSurface), css(s.onInverseSurface)));
    // Text is made transparent and the height is fixed at 6 px, so the bar shows as a thin
    // primaryContainer track with a primary chunk.
    add(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; max-height: 6px; "
                       "min-height: 6px; text-align: center; color: transparent; }"
                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(css(s.primaryContainer), css(s.primary)));
    return sheet;
}

// Alpha is written as an integer from 0 to 255, the form Qt style sheets read for rgba(), not as a
// CSS fraction.
QString ThemeStyleSheet::css(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

}  // namespace lumaplan
