#pragma once

#include <QLabel>

namespace lumaplan {

// A one-line label that ends in "…" when its text is wider than the room it is given, and never asks
// for more room than a few letters (so long titles cannot push controls out of a row).
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override;
    // The text as painted at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumaplan
