/*
 * A modal language chooser with four radio buttons in one group, whose ids 0..3 index kTags so
 * selectedTag can turn the checked id back into a tag. Texts are set only in retranslate, which
 * runs at construction and on each LanguageChange, so an open dialog follows a switch at once.
 * showLanguagePickerDialog runs the dialog, giving nullopt on cancel and otherwise the chosen tag,
 * after calling onChanged when that tag differs from the current one.
 */
#include "ui/l10n/language_picker_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/l10n/app_localizations.h"

namespace lumaplan {

namespace {

// Index order is radio order: the empty tag (follow the system) first, then "ko", "en" and "ja".
const char* const kTags[4] = {"", "ko", "en", "ja"};

}  // namespace

LanguagePickerDialog::LanguagePickerDialog(const QString& currentTag, QWidget* parent)
    : QDialog(parent),
      m_title(new QLabel(this)),
      m_choices(new QButtonGroup(this)),
      m_buttons(new QDialogButtonBox(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName("languagePickerDialog");
    m_title->setProperty("lumaRole", "title");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 14);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    layout->addSpacing(10);
    // Each button's id equals its index in m_radios and kTags.
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(this);
        m_choices->addButton(m_radios[i], i);
        layout->addWidget(m_radios[i]);
    }
    layout->addSpacing(8);
    // Buttons of our own rather than standard ones: the box would put Qt's texts back on a language change.
    m_buttons->addButton(m_cancel, QDialogButtonBox::RejectRole);
    m_buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    m_ok->setProperty("lumaRole", "text");
    m_cancel->setProperty("lumaRole", "text");
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The choice is set before the texts; retranslate changes only labels, never which button is
    // checked.
    setSelectedTag(currentTag);
    retranslate();
    setMinimumWidth(300);
}

QString LanguagePickerDialog::selectedTag() const {
    const int id = m_choices->checkedId();
    // An id of -1, no button checked, gives the empty tag, the same as System.
    return id < 0 ? QString() : QString::fromLatin1(kTags[id]);
}

void LanguagePickerDialog::setSelectedTag(const QString& tag) {
    int selected = 0;  // an unknown tag shows as System, which is what it means
    for (int i = 0; i < 4; ++i) {
        if (tag == QLatin1String(kTags[i]))
            selected = i;
    }
    // One radio is checked after this: the matching one, or System at index 0 when no tag matched.
    m_radios[selected]->setChecked(true);
}

QPushButton* LanguagePickerDialog::okButton() const {
    return m_ok;
}
QPushButton* LanguagePickerDialog::cancelButton() const {
    return m_cancel;
}

void LanguagePickerDialog::changeEvent(QEvent* event) {
    // The texts are replaced before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void LanguagePickerDialog::retranslate() {
    setWindowTitle(AppLocalizations::chooseLanguage());
    m_title->setText(AppLocalizations::chooseLanguage());
    m_radios[0]->setText(AppLocalizations::languageSystem());
    m_radios[1]->setText(AppLocalizations::languageKorean());
    m_radios[2]->setText(AppLocalizations::languageEnglish());
    m_radios[3]->setText(AppLocalizations::languageJapanese());
    okButton()->setText(AppLocalizations::ok());
    cancelButton()->setText(AppLocalizations::cancel());
}

std::optional<QString> showLanguagePickerDialog(QWidget* parent, const QString& currentTag,
                                                const std::function<void(const QString&)>& onChanged) {
    LanguagePickerDialog dialog(currentTag, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString chosen = dialog.selectedTag();
    // onChanged runs only for a real change and only when one was given; the chosen tag is still
    // returned when unchanged, so the caller can tell accept from cancel.
    if (chosen != currentTag && onChanged)
        onChanged(chosen);
    return chosen;
}

}  // namespace lumaplan
