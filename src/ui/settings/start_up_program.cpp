/*
 * Shows one card with a start-up switch and a note with a refresh button, and drives it through
 * the StartupControl callbacks. The state lives in m_busy, m_enabled and m_error. load() and
 * setStartupEnabled() change it around a blocking call to the control, and showState() is the one
 * place that copies it into the widgets. m_busy starts true, so the page appears busy until the
 * deferred load() runs.
 */
#include "ui/settings/start_up_program.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/toggle_switch.h"

namespace lumaplan {

StartUpProgram::StartUpProgram(StartupControl control, QWidget* parent)
    : SettingsPage(parent), m_control(std::move(control)) {
    setObjectName(QStringLiteral("startUpProgramPage"));
    auto* card = new QFrame(this);
    card->setProperty(ThemeStyleSheet::kRoleProperty, "card");
    m_switchTitle = new QLabel(card);
    m_switchTitle->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    m_switchTitle->setWordWrap(true);
    m_description = new QLabel(card);
    m_description->setObjectName(QStringLiteral("startupDescription"));
    m_description->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    m_description->setWordWrap(true);
    m_switch = new ToggleSwitch(card);
    m_switch->setObjectName(QStringLiteral("startupSwitch"));
    auto* switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(2);
    switchTexts->addWidget(m_switchTitle);
    switchTexts->addWidget(m_description);
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(12);
    switchRow->addLayout(switchTexts, 1);
    switchRow->addWidget(m_switch, 0, Qt::AlignVCenter);

    m_noteTitle = new QLabel(card);
    m_noteTitle->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    m_noteText = new QLabel(card);
    m_noteText->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    m_noteText->setWordWrap(true);
    m_refresh = new QToolButton(card);
    m_refresh->setObjectName(QStringLiteral("startupRefresh"));
    m_refresh->setIconSize(QSize(20, 20));
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_spinner = new BusyCircle(card, 18);
    auto* noteTexts = new QVBoxLayout;
    noteTexts->setSpacing(2);
    noteTexts->addWidget(m_noteTitle);
    noteTexts->addWidget(m_noteText);
    auto* noteRow = new QHBoxLayout;
    noteRow->setSpacing(12);
    noteRow->addLayout(noteTexts, 1);
    noteRow->addWidget(m_spinner, 0, Qt::AlignVCenter);
    noteRow->addWidget(m_refresh, 0, Qt::AlignVCenter);

    auto* divider = new QFrame(card);
    divider->setProperty(ThemeStyleSheet::kRoleProperty, "divider");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 14, 14, 14);
    layout->setSpacing(12);
    layout->addLayout(switchRow);
    layout->addWidget(divider);
    layout->addLayout(noteRow);
    column()->addWidget(card);
    column()->addStretch(1);

    // The switch's own checked state is not kept: setStartupEnabled reads the state back, and
    // showState sets the switch to match it.
    connect(m_switch, &ToggleSwitch::clicked, this, [this](bool on) { setStartupEnabled(on); });
    connect(m_refresh, &QToolButton::clicked, this, &StartUpProgram::load);
    finishSetUp();
    // Shows the starting busy state, with the switch disabled and the spinner in place of the
    // refresh button.
    showState();
    // Read once the page is on show, so that it is seen busy meanwhile.
    QTimer::singleShot(0, this, &StartUpProgram::load);
}

void StartUpProgram::load() {
    m_busy = true;
    // A fresh read clears any earlier error, so a refresh that succeeds brings back the usual
    // description.
    m_error.clear();
    showState();
    try {
        if (m_control.init)
            m_control.init();
        // An empty isEnabled callback counts as off.
        m_enabled = m_control.isEnabled && m_control.isEnabled();
    } catch (const std::exception& e) {
        // On failure m_enabled keeps its last value, and the reason replaces the description under
        // the switch.
        m_error = QString::fromUtf8(e.what());
    }
    // m_busy is cleared on both paths, so the switch is enabled again even after a failure.
    m_busy = false;
    showState();
}

void StartUpProgram::setStartupEnabled(bool enabled) {
    m_busy = true;
    showState();
    try {
        if (m_control.setEnabled)
            m_control.setEnabled(enabled);
        m_enabled = m_control.isEnabled && m_control.isEnabled();
        // For example, if the system refuses to turn start-up on but does not throw, the state
        // reads back false. The message then appears and showState returns the switch to off.
        if (m_enabled != enabled)
            showMessage(tr("Couldn't apply the setting in this PC environment."));
    } catch (const std::exception& e) {
        // Errors here go to the floating message and not to m_error, so the description keeps
        // whatever the last load left.
        showMessage(tr("Failed to apply setting: ") + QString::fromUtf8(e.what()));
    }
    m_busy = false;
    showState();
}

void StartUpProgram::showState() {
    m_switch->setChecked(m_enabled);
    // Disabled while busy, so the switch cannot be toggled while a call is under way.
    m_switch->setEnabled(!m_busy);
    m_description->setText(m_error.isEmpty() ? tr("Launch automatically when Windows starts.")
                                             : tr("Failed to apply setting: ") + m_error);
    m_spinner->setVisible(m_busy);
    // The spinner takes the refresh button's place while busy.
    m_refresh->setVisible(!m_busy);
}

void StartUpProgram::retranslate() {
    titleLabel()->setText(tr("Startup settings"));
    m_switchTitle->setText(tr("Run at Windows startup"));
    m_switch->setAccessibleName(m_switchTitle->text());
    m_noteTitle->setText(tr("Note"));
    m_noteText->setText(
        tr("Due to installation method/permissions, this may not work in some environments."));
    m_refresh->setToolTip(tr("Refresh"));
    // Rebuilds the description, since its text is translated inside showState.
    showState();
}

void StartUpProgram::restyle() {
    const ColorScheme& s = activeTheme().scheme;
    m_refresh->setIcon(PaintedIcon::icon(IconKind::Renew, s.onSurfaceVariant, 20));
    m_spinner->setColour(s.primary);
}

}  // namespace lumaplan
