#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lumaplan {

// The language picker: a title, the choices System (""), Korean ("ko"), English ("en") and Japanese
// ("ja") as radio entries, then Cancel and OK. Choosing an entry only moves the selection; OK closes
// with the selected tag, Cancel with none. Texts follow a language switch while it is open.
class LanguagePickerDialog final : public QDialog {
    Q_OBJECT

public:
    explicit LanguagePickerDialog(const QString& currentTag, QWidget* parent = nullptr);

    QString selectedTag() const;
    void setSelectedTag(const QString& tag);
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* m_title;
    QButtonGroup* m_choices;
    QRadioButton* m_radios[4];
    QDialogButtonBox* m_buttons;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Opens the picker over parent with the current tag selected and waits for it. Returns the tag chosen
// with OK (none for Cancel); when that tag differs from the current one, onChanged runs once with it
// before returning (storing the preference and telling the main window are the caller's).
std::optional<QString> showLanguagePickerDialog(QWidget* parent, const QString& currentTag,
                                                const std::function<void(const QString&)>& onChanged);

}  // namespace lumaplan
