#include "ui/app/multi_window_app.h"

#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace lumaplan {

MultiWindowApp::MultiWindowApp(const QJsonObject& windowArguments, QWidget* parent)
    : QWidget(parent), m_windowArguments(windowArguments) {
    setWindowTitle(QStringLiteral("Settings - Lumaplan"));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    const bool settings = windowArguments.value(QStringLiteral("page")).toString() == QStringLiteral("settings");
    auto* body = new QLabel(settings ? QStringLiteral("Settings") : QStringLiteral("Unknown window type"), this);
    body->setObjectName(QStringLiteral("pageBody"));
    body->setAlignment(Qt::AlignCenter);
    layout->addWidget(body);
    if (windowArguments.value(QStringLiteral("alwaysOnTop")).toBool()) setWindowFlag(Qt::WindowStaysOnTopHint);
}

bool MultiWindowApp::isSecondWindow(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QStringLiteral("multi_window");
}

QJsonObject MultiWindowApp::windowArgumentsOf(const QStringList& arguments) {
    QString text;
    if (arguments.size() >= 3) {
        text = arguments.at(2);
    } else if (arguments.size() == 2) {
        text = arguments.at(1);
    }
    if (text.isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
    return document.object();
}

}  // namespace lumaplan
