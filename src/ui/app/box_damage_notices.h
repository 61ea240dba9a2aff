#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "storage/box/box_recovery.h"
#include "storage/preferences.h"

namespace lumaplan {

class BoxStore;

// Tells the user, once, about each damaged or unreadable data file the box store meets, and each
// damaged preferences file: which file, what was lost, and where the file as it was is kept. Reports
// arrive from the recovery listeners of the store and of the preferences while boxes open and the
// preferences are repaired; they are shown one message each from the event loop, or at once by
// showPending() (when the program stops before its event loop runs).
//
// Lives on the UI thread, for as long as the store may open boxes; the store is borrowed and both
// listeners are removed again when the notices end.
class BoxDamageNotices : public QObject {
    Q_OBJECT
public:
    // How a message is shown: a warning, or an error when the program cannot go on with the file;
    // `details` is the technical line (offsets, bytes, copy) for support.
    using Show =
        std::function<void(const QString& title, const QString& text, const QString& details, bool error)>;

    // `show` defaults to a modal message box.
    explicit BoxDamageNotices(BoxStore& store, Show show = {});
    ~BoxDamageNotices() override;

    // Shows every report not shown yet, now.
    void showPending();

    // The message for one report.
    static QString message(const BoxRecoveryReport& report);
    static QString message(const PreferencesRecoveryReport& report);

private:
    void schedule();

    BoxStore& m_store;
    Show m_show;
    std::vector<BoxRecoveryReport> m_pending;
    std::vector<PreferencesRecoveryReport> m_pendingPreferences;
    bool m_scheduled = false;
};

}  // namespace lumaplan
