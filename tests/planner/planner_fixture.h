#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/time_text.h"
#include "planner/planner_environment.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/box/recurring_event_adapter.h"
#include "storage/box/weekly_todo_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan::testing {

// A planner world of its own: preferences file and box folder in a temporary folder, a fake clock
// (also the process default, which the records read), a notice board whose topics are collected,
// and the guest scope.
class PlannerFixture : public ::testing::Test {
protected:
    PlannerFixture()
        : m_clock(DateTime::local(2025, 3, 5, 10, 0)),  // a Wednesday
          m_prefs(m_dir / "preferences.json"),
          m_notifier(m_dispatcher.dispatcher()) {
        setDefaultClock(&m_clock);
        LocalScope::setAccountSource({});
        AppFolders::setApplicationSupport(m_dir.path());
        AppFolders::setDocuments(m_dir / "Documents");
        m_boxes.setCurrentFolder((m_dir / "boxes").string());
        m_boxes.registerAdapter(std::make_shared<WeeklyTodoAdapter>());
        m_subscription = m_notifier.stream([this](const std::string& topic) { m_topics.push_back(topic); });
    }
    ~PlannerFixture() override {
        setDefaultClock(nullptr);
        LocalScope::setAccountSource({});
    }

    PlannerEnvironment env() { return PlannerEnvironment{&m_boxes, &m_prefs, &m_notifier, &m_clock}; }

    // The topics announced since the last call.
    std::vector<std::string> topics() {
        m_dispatcher.drain();
        std::vector<std::string> out;
        out.swap(m_topics);
        return out;
    }

    void signIn(const std::string& uid) {
        LocalScope::setAccountSource([uid] { return std::optional<AccountInfo>(AccountInfo{uid, false}); });
    }

    TempDir m_dir;
    FakeClock m_clock;
    Preferences m_prefs;
    BoxStore m_boxes;
    ManualDispatcher m_dispatcher;
    LocalChangeNotifier m_notifier;
    LocalChangeNotifier::Subscription m_subscription;
    std::vector<std::string> m_topics;
};

}  // namespace lumaplan::testing
