#pragma once

#include <QPixmap>
#include <QWidget>

namespace lumaplan {

// The application logo: a rounded square picture ("assets/lumaplan_logo.png"), sized from the width
// its parent gives it: width × widthFactor × scale, kept within smallest … largest. Without the
// picture it draws a square in the highest surface-container colour with an open book.
class AppLogo : public QWidget {
    Q_OBJECT

public:
    struct Options {
        double widthFactor = 0.48;
        double smallest = 150;
        double largest = 200;
        double scale = 1.0;
        QString asset = QStringLiteral("assets/lumaplan_logo.png");
    };

    explicit AppLogo(QWidget* parent = nullptr);
    AppLogo(Options options, QWidget* parent = nullptr);

    // The side for an available width (the screen's width when the layout gives none).
    static double sizeFor(double availableWidth, const Options& options);
    // Sizes the logo for the available width.
    void setAvailableWidth(double width);
    bool hasPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options m_options;
    QPixmap m_picture;
    int m_side;
};

}  // namespace lumaplan
