/*
 * Animates a centred loading label: a 500 ms timer, started at construction, steps the dot count
 * and rebuilds the text.
 */
#include "ui/widgets/loading_text.h"

#include "ui/theme/theme_fonts.h"

namespace lumaplan {

LoadingText::LoadingText(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("loadingText"));
    setAlignment(Qt::AlignCenter);
    ThemeFonts::setTextSize(this, 16, QFont::Medium);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &LoadingText::advance);
    m_timer.start();
    render();
}

void LoadingText::advance() {
    // Cycles 1 → 2 → 3 → 1, since 3 % 3 + 1 is 1.
    m_dots = m_dots % 3 + 1;
    render();
}

void LoadingText::render() {
    setText(QStringLiteral("오늘 하루를 준비하는 중") + QString(m_dots, QLatin1Char('.')));
}

}  // namespace lumaplan
