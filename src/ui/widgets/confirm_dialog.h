#pragma once

#include <QString>

class QWidget;

namespace lumaplan {

// A small modal question with a title, a text and two buttons: the first answers no, the second yes.
// True only when the second button was pressed.
bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& noText,
                  const QString& yesText, bool destructive = false);

}  // namespace lumaplan
