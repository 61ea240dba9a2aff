#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "planner/planner_environment.h"
#include "planner/storage_service.h"
#include "state/pending_saves.h"
#include "storage/local_change_notifier.h"

class QTextEdit;
class QToolButton;

namespace lumaplan {

// The memo pad: one rich-text document per account scope (bold, italic, underline, strike, colour),
// stored through StorageService as the operation list of MemoPadCodec.
//
// Saving is debounced: each edit restarts an 800 ms wait, measured on the environment's clock, and
// the document is written once the clock shows 800 ms without an edit (the timer only wakes the
// check; tests drive it through _onSaveTimer()). Text equal to the last saved text is not written.
// On the change notice "storage" the stored text is loaded again, but only while the editor does not
// have the keyboard focus, so text being typed is never replaced. A load does not schedule a save.
// A save that is still waiting is done at once when the program ends (PendingSaves) and when the pad
// goes, but only into the account scope the text was loaded from: after a change of account the
// waiting edit belongs to nobody signed in and is dropped.
class MemoPad : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSaveDelayMs = 800;

    explicit MemoPad(PlannerEnvironment environment = {}, QWidget* parent = nullptr);
    ~MemoPad() override;

    QTextEdit* editor() const { return m_editor; }
    const QTimer& saveTimer() const { return m_saveTimer; }
    const QString& lastSavedText() const { return m_lastSavedText; }

    // The ten colours of the colour dialog, in order.
    static const QList<QColor>& swatchColors();
    // The stored colour text of a picked colour: "#" and the upper-case red, green and blue digits
    // (the alpha is dropped).
    static QString colorTextOf(const QColor& colour);

    void _loadMemo();
    // What the save timer runs: saves when the clock shows the debounce has passed, else waits on.
    void _onSaveTimer();
    // Saves a waiting edit now; nothing when none waits.
    void flushPendingSave();
    // Bold, italic, underline or strike ("bold", "italic", "underline", "strike") on the selection:
    // removed when the selection already has it, applied otherwise.
    void _toggleStyle(const QString& attribute);
    void _applyColor(const QColor& colour);
    void _pickColorAndApply();

protected:
    void changeEvent(QEvent* event) override;

private:
    void _onChanged();
    void _scheduleSave();
    void _retranslate();
    void _saveNow();

    PlannerEnvironment m_env;
    StorageService m_storage;
    QTextEdit* m_editor = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_strike = nullptr;
    QToolButton* m_color = nullptr;
    QTimer m_saveTimer;
    std::int64_t m_lastChangeMicros = 0;
    bool m_loading = false;
    QString m_lastSavedText;
    // The account scope the shown text belongs to.
    std::string m_scope;
    LocalChangeNotifier::Subscription m_subscription;
    PendingSaves::Registration m_pendingSave;
};

}  // namespace lumaplan
