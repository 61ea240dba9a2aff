#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace lumaplan {

class FloatingMessage;

// A page of the settings window: a title bar (a back button while the page sits above another in a
// PageStack, the title in the middle, room for an action on the right) over a scrolling column of
// content, with a short message at the bottom for 4 seconds. Pages add their content to column() and
// set their texts in retranslate(), which runs again when the language changes; restyle() runs again
// when the theme changes.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    // The widest the content column gets.
    static constexpr int kColumnWidth = 560;

    explicit SettingsPage(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QToolButton* backButton() const { return m_back; }
    FloatingMessage* message() const { return m_message; }
    // Shows a short message at the bottom of the page.
    void showMessage(const QString& text);

protected:
    QVBoxLayout* column() const { return m_column; }
    // Puts a widget at the right end of the title bar.
    void setTitleAction(QWidget* action);
    // A section heading in the column, returned so that retranslate() can set its text.
    QLabel* addSectionHeading();
    virtual void retranslate() {}
    virtual void restyle() {}
    // Calls retranslate() and restyle() once the page is built (from the end of a subclass's constructor).
    void finishSetUp();

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void goBack();

    QToolButton* m_back;
    QLabel* m_title;
    QHBoxLayout* m_bar;
    QWidget* m_actionSpace;
    QVBoxLayout* m_column;
    QScrollArea* m_scroll;
    FloatingMessage* m_message;
};

}  // namespace lumaplan
