#pragma once

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace lumaplan {

// A small modal question with a title, a text and two buttons: the first answers no, the second yes.
// True only when the second button was pressed.
// A destructive question has a red warning icon before its title, a red filled yes button with a delete
// icon and, in the dark theme, a dark grey (#1E1E1E) background.
bool askToConfirm(QWidget* parent, const QString& title, const QString& text, const QString& noText,
                  const QString& yesText, bool destructive = false);

// A question as the screens that let tests answer for the user pass it on.
struct ConfirmRequest {
    QString title;
    QString text;
    QString noText;
    QString yesText;
    bool destructive = true;
};

// Answers a question; true for yes.
using Confirmer = std::function<bool(QWidget* parent, const ConfirmRequest& request)>;

// The dialog above, as a Confirmer.
bool askToConfirm(QWidget* parent, const ConfirmRequest& request);

// The dialog itself, not yet shown (accepted for yes), for callers that show it their own way.
std::unique_ptr<QDialog> makeConfirmDialog(QWidget* parent, const ConfirmRequest& request);

}  // namespace lumaplan
