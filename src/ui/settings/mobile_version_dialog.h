#pragma once

#include <QDialog>

#include "ui/settings/settings_services.h"

class QPushButton;

namespace lumaplan {

// "모바일 버전": the project page's address as selectable text in a rounded box, with Close, Copy and
// Open. The dialog only says which was chosen; copying and opening are the page's.
class MobileVersionDialog : public QDialog {
    Q_OBJECT

public:
    MobileVersionDialog(const QString& address, QWidget* parent = nullptr);

    MobileVersionChoice choice() const { return m_choice; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* openButton() const { return m_open; }

    // Shows the dialog and waits for the choice (Close when it is closed otherwise).
    static MobileVersionChoice ask(QWidget* parent, const QString& address);

private:
    MobileVersionChoice m_choice = MobileVersionChoice::Close;
    QPushButton* m_close;
    QPushButton* m_copy;
    QPushButton* m_open;
};

}  // namespace lumaplan
