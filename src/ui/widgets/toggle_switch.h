#pragma once

#include <QAbstractButton>

namespace lumaplan {

// An on/off switch: a rounded track with a round thumb, in the primary colour when on. Checkable;
// clicking or space toggles it (toggled() / clicked()).
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumaplan
