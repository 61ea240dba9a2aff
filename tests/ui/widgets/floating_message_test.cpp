#include "ui/widgets/floating_message.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaplan {
namespace {

QRect inHost(const QWidget* widget, const QWidget* host) {
    return QRect(widget->mapTo(host, QPoint(0, 0)), widget->size());
}

// A message in a dialog never covers the dialog's buttons: it rises above them, whatever its length
// and the dialog's size; buttons inside a scrolled list are the list's and do not push it.
TEST(FloatingMessage, InADialogItStaysClearOfTheButtons) {
    struct Case {
        QSize size;
        QString text;
    };
    const Case cases[] = {
        {{420, 320}, QStringLiteral("Saved.")},
        {{360, 480},
         QStringLiteral("A longer message that takes two or three lines in a narrow dialog, "
                        "as an error from the disk may")},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new QListWidget(&dialog);
        layout->addWidget(list, 1);
        auto* inList = new QPushButton(QStringLiteral("Delete"));
        auto* item = new QListWidgetItem(list);
        list->setItemWidget(item, inList);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        auto* side = new QPushButton(QStringLiteral("Clear all"), &dialog);
        layout->addWidget(side);
        layout->addWidget(buttons);
        dialog.resize(c.size);
        dialog.show();
        QApplication::processEvents();

        FloatingMessage* message = FloatingMessage::of(&dialog);
        message->showMessage(c.text);
        const QRect shown = inHost(message, &dialog);
        ASSERT_TRUE(message->isVisible());
        for (QPushButton* button : buttons->findChildren<QPushButton*>())
            EXPECT_FALSE(shown.intersects(inHost(button, &dialog))) << button->text().toStdString();
        EXPECT_FALSE(shown.intersects(inHost(side, &dialog)));
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), dialog.height());
        dialog.hide();
    }
}

// Outside dialogs the message keeps to the bottom edge of its window.
TEST(FloatingMessage, InAWindowItKeepsToTheBottom) {
    QWidget window;
    window.resize(800, 600);
    auto* button = new QPushButton(QStringLiteral("Bottom"), &window);
    button->setGeometry(340, 560, 120, 30);
    window.show();
    FloatingMessage message(&window);
    message.showMessage(QStringLiteral("Sorted."));
    EXPECT_EQ(message.geometry().bottom(), 600 - 20 - 1);
}

}  // namespace
}  // namespace lumaplan
