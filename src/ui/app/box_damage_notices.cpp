/*
 * Collects recovery reports from the box store and from the preferences into two pending queues,
 * and turns each report into one message for the user. The constructor installs both listeners and
 * the destructor clears them again. Each arriving report is queued and asks schedule() for a
 * single zero-delay timer, so reports met during one stretch of work are shown together once the
 * event loop runs. showPending() empties the preferences queue first, then the box queue, and
 * passes the title, text, technical details and error flag of each to the Show callback. The
 * message() overloads choose the text from the report's action, its backup path and whether data
 * was lost.
 */
#include "ui/app/box_damage_notices.h"

#include <QMessageBox>
#include <QTimer>

#include "storage/box/box_store.h"

namespace lumaplan {

namespace {

// exec() blocks in a nested event loop until Ok is pressed; the details go into the box's
// expandable detail area.
void showMessageBox(const QString& title, const QString& text, const QString& details, bool error) {
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.setDetailedText(details);
    box.exec();
}

}  // namespace

BoxDamageNotices::BoxDamageNotices(BoxStore& store, Show show) : m_store(store), m_show(std::move(show)) {
    // An empty Show falls back to the modal message box, so m_show always holds a callable by the
    // time it is used.
    if (!m_show)
        m_show = showMessageBox;
    // The listener captures this; the destructor clears it, so the store does not keep calling
    // into notices that are gone.
    m_store.setRecoveryListener([this](const BoxRecoveryReport& report) {
        m_pending.push_back(report);
        schedule();
    });
    // Set through the class rather than an instance; the destructor clears it the same way.
    Preferences::setRecoveryListener([this](const PreferencesRecoveryReport& report) {
        m_pendingPreferences.push_back(report);
        schedule();
    });
}

BoxDamageNotices::~BoxDamageNotices() {
    m_store.setRecoveryListener({});
    Preferences::setRecoveryListener({});
}

// The flag keeps one timer in flight: reports arriving before it fires join the same pass. For
// example, three damaged boxes opened in one call give one timer and three messages.
void BoxDamageNotices::schedule() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Boxes open, and the preferences are repaired, in the middle of other work: the message waits for
    // the event loop.
    QTimer::singleShot(0, this, [this] { showPending(); });
}

void BoxDamageNotices::showPending() {
    // Cleared first, so a report that arrives while a modal box runs its nested event loop
    // schedules a new pass instead of waiting for an unrelated one.
    m_scheduled = false;
    // std::exchange moves the queue out and leaves it empty, so the loop walks a snapshot while
    // new reports go to the fresh queue.
    for (const PreferencesRecoveryReport& report : std::exchange(m_pendingPreferences, {})) {
        const QString details = QStringLiteral("%1: not a JSON object; %2")
                                    .arg(QString::fromStdString(report.file),
                                         report.backup.empty() ? QStringLiteral("left as it is")
                                                               : QStringLiteral("kept at ") +
                                                                     QString::fromStdString(report.backup));
        // Damage to the preferences is shown as a warning, never as an error.
        m_show(tr("A data file was damaged"), message(report), details, false);
    }
    auto reports = std::exchange(m_pending, {});
    for (const BoxRecoveryReport& report : reports) {
        // Only NotOpened is shown as an error; Repaired and LeftAsIs share the warning title.
        const bool error = report.action == BoxRecoveryReport::Action::NotOpened;
        const QString title = error ? tr("Lumaplan cannot read a data file") : tr("A data file was damaged");
        m_show(title, message(report), QString::fromStdString(describe(report)), error);
    }
}

QString BoxDamageNotices::message(const PreferencesRecoveryReport& report) {
    const QString file = QString::fromStdString(report.file);
    // An empty backup path means no copy exists and the file was left in place; the text says so
    // instead of naming a copy.
    if (report.backup.empty()) {
        return tr("The settings file %1 is damaged and could not be read, so Lumaplan uses its default "
                  "settings. It could not keep a copy of the file, so it left the file as it is. Your "
                  "to-dos, memos and quests are kept in files of their own.")
            .arg(file);
    }
    return tr("The settings file %1 was damaged and could not be read, so Lumaplan started with its "
              "default settings (theme, window, layout). Your to-dos, memos and quests are kept in files "
              "of their own and were not affected.\n\nThe damaged file is kept, as it was, at:\n%2")
        .arg(file, QString::fromStdString(report.backup));
}

QString BoxDamageNotices::message(const BoxRecoveryReport& report) {
    const QString file = QString::fromStdString(report.file);
    const QString backup = QString::fromStdString(report.backup);
    switch (report.action) {
        case BoxRecoveryReport::Action::Repaired:
            // lostData() separates a removed unfinished tail, where nothing saved was lost, from
            // damage inside the records.
            if (!report.lostData()) {
                return tr("%1 ended in an unfinished write, left by a crash or a power cut. Lumaplan removed "
                          "it; nothing you saved was lost.\n\nThe file as it was is kept at:\n%2")
                    .arg(file, backup);
            }
            return tr("Part of %1 was damaged and could not be read. Lumaplan kept everything else and "
                      "repaired the file; some of your records or changes may be missing.\n\nThe damaged "
                      "file "
                      "is kept, as it was, at:\n%2")
                .arg(file, backup);
        case BoxRecoveryReport::Action::LeftAsIs:
            return tr("Part of %1 is damaged. Lumaplan could not keep a copy of it, so it left the file as "
                      "it is; changes to these records cannot be saved until it can.")
                .arg(file);
        case BoxRecoveryReport::Action::NotOpened:
            // With no copy kept, the path is left out of the text.
            if (backup.isEmpty()) {
                return tr("Lumaplan cannot read %1. It was probably written by a newer version of Lumaplan, "
                          "which can read it, so the file was left as it is.")
                    .arg(file);
            }
            return tr("Lumaplan cannot read %1. It was probably written by a newer version of Lumaplan, "
                      "which can read it, so the file was left as it is.\n\nA copy is kept at:\n%2")
                .arg(file, backup);
    }
    // Reached only for an action outside the cases above; the text is then empty.
    return {};
}

}  // namespace lumaplan
