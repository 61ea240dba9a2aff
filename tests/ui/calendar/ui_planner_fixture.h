#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "planner/planner_environment.h"
#include "storage/app_folders.h"
#include "storage/box/box_store.h"
#include "storage/box/recurring_event_adapter.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "support/temp_dir.h"

namespace lumaplan::testing {

// The screens' world: preferences and boxes in a temporary folder, a fake clock (also the process
// default), a notice board drained by hand, and the guest scope.
class UiPlannerFixture : public ::testing::Test {
protected:
    explicit UiPlannerFixture(DateTime now = DateTime::local(2025, 3, 5, 10, 0))  // a Wednesday
        : m_clock(now), m_prefs(m_dir / "preferences.json"), m_notifier(m_dispatcher.dispatcher()) {
        setDefaultClock(&m_clock);
        LocalScope::setAccountSource({});
        AppFolders::setApplicationSupport(m_dir.path());
        AppFolders::setDocuments(m_dir / "Documents");
        m_boxes.setCurrentFolder((m_dir / "boxes").string());
    }
    ~UiPlannerFixture() override {
        setDefaultClock(nullptr);
        LocalScope::setAccountSource({});
    }

    PlannerEnvironment env() { return PlannerEnvironment{&m_boxes, &m_prefs, &m_notifier, &m_clock}; }
    // Delivers the queued change notices.
    void drain() {
        m_dispatcher.drain();
        QApplication::processEvents();
    }
    void advanceMs(int ms) { m_clock.advanceMilliseconds(ms); }

    TempDir m_dir;
    FakeClock m_clock;
    Preferences m_prefs;
    BoxStore m_boxes;
    ManualDispatcher m_dispatcher;
    LocalChangeNotifier m_notifier;
};

}  // namespace lumaplan::testing
