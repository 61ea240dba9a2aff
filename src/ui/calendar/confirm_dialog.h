#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lumaplan {

// A yes/no question with a red warning icon, a plain "no" button and a red filled "yes" button with
// a delete icon; dark grey #1E1E1E in the dark theme, white otherwise.
struct ConfirmRequest {
    QString title;
    QString text;
    QString noText;
    QString yesText;
};

// Answers a question; true for yes. The screens ask through this, so tests can answer for the user.
using Confirmer = std::function<bool(QWidget* parent, const ConfirmRequest& request)>;

// The dialog itself.
bool askConfirmation(QWidget* parent, const ConfirmRequest& request);

}  // namespace lumaplan
