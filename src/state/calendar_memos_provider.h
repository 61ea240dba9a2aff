#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "core/records/calendar_memo.h"
#include "planner/calendar_memo_store.h"
#include "planner/planner_environment.h"
#include "storage/local_change_notifier.h"

namespace lumaplan {

// The calendar memos of the signed-in scope, by the date key of each memo's first day, as
// CalendarMemoStore keeps them. Adds, edits and deletions change the copy held here and store the whole
// map; a deletion keeps the memo, marked deleted and dated now, so that it travels with the next sync.
// Another writer's "memos" notice reads the store again; this provider's own writes are not heard.
//
// The first load happens at construction, or (FirstLoad::Later) at the first reload(), which a
// screen calls once its first frame is up. A change asked for before any load succeeded loads first;
// if the store still cannot be read the change is refused with failed(), since storing the memos held
// here would remove every day they lack.
//
// changed() follows every change of the memos; failed() carries a short message for the user when a
// store write fails (the copy here keeps the change). Time comes from the environment's clock. UI
// thread only.
class CalendarMemosProvider : public QObject {
    Q_OBJECT

public:
    enum class FirstLoad { Now, Later };

    explicit CalendarMemosProvider(PlannerEnvironment environment = {}, QObject* parent = nullptr,
                                   FirstLoad firstLoad = FirstLoad::Now);
    ~CalendarMemosProvider() override;

    bool isLoaded() const { return m_loaded; }

    const MemosByDate& memosByStartKey() const { return m_memos; }

    void reload();
    void addForDay(const QDate& day, const QString& text, const QString& colour);
    // A memo over the days from the earlier to the later of the two.
    void addForRange(const QDate& start, const QDate& end, const QString& text, const QString& colour);
    // Replaces the first memo with the memo's id (nothing when there is none), dated now.
    void update(const CalendarMemo& memo);
    void remove(const std::string& id);

signals:
    void changed();
    void failed(const QString& message);

private:
    CalendarMemo _newMemo(const QString& text, const QString& colour) const;
    void _append(const CalendarMemo& memo);
    CalendarMemo* _find(const std::string& id);
    bool _ensureLoaded();
    void _save();
    void _subscribe();

    PlannerEnvironment m_env;
    CalendarMemoStore m_store;
    MemosByDate m_memos;
    bool m_loaded = false;
    LocalChangeNotifier::Subscription m_notices;
};

}  // namespace lumaplan
