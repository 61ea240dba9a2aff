#include "ui/memo/memo_pad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <functional>
#include <utility>
#include <vector>

#include "planner/storage_service.h"
#include "state/pending_saves.h"
#include "storage/local_scope.h"
#include "ui/calendar/ui_planner_fixture.h"

namespace lumaplan {
namespace {

class MemoPadTest : public testing::UiPlannerFixture {
protected:
    StorageService storage() { return StorageService(env()); }

    std::unique_ptr<MemoPad> makePad() {
        auto pad = std::make_unique<MemoPad>(env());
        pad->resize(400, 300);
        return pad;
    }

    // A pad shown in the active window with the keyboard in its editor.
    std::unique_ptr<MemoPad> makeFocusedPad() {
        auto pad = makePad();
        pad->show();
        QApplication::setActiveWindow(pad.get());
        pad->activateWindow();
        pad->editor()->setFocus();
        QApplication::processEvents();
        return pad;
    }

    static void type(MemoPad& pad, const QString& text) {
        QTextCursor cursor(pad.editor()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }

    // The number of saves so far: each raises one "storage" notice.
    int saves() {
        int count = 0;
        while (m_dispatcher.pending() > 0) {
            m_dispatcher.drain();
        }
        count = m_saves;
        return count;
    }

    void countSaves() {
        m_subscription =
            m_notifier.stream([this](const std::string& topic) { m_saves += topic == "storage"; });
    }

    int m_saves = 0;
    LocalChangeNotifier::Subscription m_subscription;
};

TEST_F(MemoPadTest, EditsAreSavedOnceWhenTheClockShowsEightHundredQuietMilliseconds) {
    auto pad = makePad();
    countSaves();
    type(*pad, QStringLiteral("a"));
    ASSERT_TRUE(pad->saveTimer().isActive());
    EXPECT_EQ(pad->saveTimer().interval(), 800);
    advanceMs(500);
    type(*pad, QStringLiteral("b"));
    advanceMs(500);
    pad->_onSaveTimer();  // 500 ms since the last edit: waits on for the rest
    EXPECT_EQ(saves(), 0);
    EXPECT_TRUE(pad->saveTimer().isActive());
    EXPECT_EQ(pad->saveTimer().interval(), 300);
    advanceMs(300);
    pad->_onSaveTimer();
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(storage().loadMemo(), std::optional<std::string>(R"([{"insert":"ab\n"}])"));
    EXPECT_EQ(storage().loadMemoUpdatedAt()->microsecondsSinceEpoch(), m_clock.nowMicroseconds());

    // Typing that restores the saved text writes nothing.
    type(*pad, QStringLiteral("c"));
    QTextCursor cursor(pad->editor()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
    advanceMs(800);
    pad->_onSaveTimer();
    EXPECT_EQ(saves(), 1);
}

TEST_F(MemoPadTest, LoadingNeitherSchedulesASaveNorLosesAnUnreadableText) {
    storage().saveMemo("not json at all", m_clock.now());
    m_dispatcher.drain();
    auto pad = makePad();
    EXPECT_FALSE(pad->saveTimer().isActive());
    EXPECT_EQ(pad->editor()->toPlainText(), QStringLiteral("not json at all"));
    EXPECT_EQ(pad->lastSavedText(), QStringLiteral("not json at all"));
    // Stored white space: an empty editor, and the first edit saves the operation list.
    storage().saveMemo("  \n ", m_clock.now());
    m_dispatcher.drain();
    EXPECT_EQ(pad->editor()->toPlainText(), QString());
    EXPECT_FALSE(pad->saveTimer().isActive());
    type(*pad, QStringLiteral("x"));
    advanceMs(800);
    pad->_onSaveTimer();
    EXPECT_EQ(storage().loadMemo(), std::optional<std::string>(R"([{"insert":"x\n"}])"));
}

TEST_F(MemoPadTest, AStorageNoticeReloadsOnlyWhileTheEditorHasNoFocus) {
    auto pad = makeFocusedPad();
    ASSERT_TRUE(pad->editor()->hasFocus());
    type(*pad, QStringLiteral("typing"));

    storage().saveMemo(R"([{"insert":"from the cloud\n"}])", m_clock.now());
    m_dispatcher.drain();
    EXPECT_EQ(pad->editor()->toPlainText(), QStringLiteral("typing"));

    auto* other = new QLineEdit(pad.get());
    other->show();
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(pad->editor()->hasFocus());
    storage().saveMemo(R"([{"insert":"from the cloud\n"}])", m_clock.now());
    m_dispatcher.drain();
    EXPECT_EQ(pad->editor()->toPlainText(), QStringLiteral("from the cloud"));
}

// Clicking B, I or S formats the text and leaves the keyboard in the editor: typing goes on at once.
TEST_F(MemoPadTest, ToolbarClicksLeaveTheKeyboardInTheEditor) {
    auto pad = makeFocusedPad();
    ASSERT_TRUE(pad->editor()->hasFocus());
    for (QToolButton* button : pad->findChildren<QToolButton*>()) {
        if (button->toolTip() == "Color")
            continue;  // opens a dialog of its own
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(pad->editor()->hasFocus()) << button->toolTip().toStdString();
        EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);  // still reachable with Tab
        // Reached with Tab and pressed with Space, the keyboard goes back to the text as well.
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_TRUE(pad->editor()->hasFocus()) << button->toolTip().toStdString();
    }
}

TEST_F(MemoPadTest, ToolbarTogglesStylesAndColoursDropTheAlpha) {
    auto pad = makePad();
    type(*pad, QStringLiteral("word"));
    pad->editor()->selectAll();
    pad->_toggleStyle(QStringLiteral("bold"));
    pad->_toggleStyle(QStringLiteral("strike"));
    pad->_applyColor(MemoPad::swatchColors().last());
    advanceMs(800);
    pad->_onSaveTimer();
    EXPECT_EQ(
        storage().loadMemo(),
        std::optional<std::string>(
            R"([{"insert":"word","attributes":{"bold":true,"strike":true,"color":"#000000"}},{"insert":"\n"}])"));
    pad->editor()->selectAll();
    pad->_toggleStyle(QStringLiteral("bold"));
    advanceMs(800);
    pad->_onSaveTimer();
    EXPECT_EQ(storage().loadMemo(),
              std::optional<std::string>(
                  R"([{"insert":"word","attributes":{"strike":true,"color":"#000000"}},{"insert":"\n"}])"));

    EXPECT_EQ(MemoPad::swatchColors().size(), 10);
    EXPECT_EQ(MemoPad::colorTextOf(MemoPad::swatchColors().at(5)), QStringLiteral("#448AFF"));
    EXPECT_EQ(MemoPad::colorTextOf(QColor(0x00, 0x96, 0x88)), QStringLiteral("#009688"));
}

// Whatever ends the pad or the program saves the edit typed just before: nothing waits for a timer
// that will never fire.
TEST_F(MemoPadTest, AnEditTypedJustBeforeTheEndIsSaved) {
    const std::vector<std::pair<const char*, std::function<void(std::unique_ptr<MemoPad>&)>>> ends = {
        {"the pad goes", [](std::unique_ptr<MemoPad>& pad) { pad.reset(); }},
        {"the program ends", [](std::unique_ptr<MemoPad>&) { PendingSaves::instance().flushAll(); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        storage().saveMemo("", m_clock.now());
        auto pad = makePad();
        type(*pad, QStringLiteral("last words"));
        advanceMs(100);
        end(pad);
        EXPECT_EQ(storage().loadMemo(), std::optional<std::string>(R"([{"insert":"last words\n"}])"));
        if (pad) {
            EXPECT_FALSE(pad->saveTimer().isActive());
            advanceMs(2000);
            pad->_onSaveTimer();  // a late timer writes nothing more
            EXPECT_EQ(storage().loadMemoUpdatedAt()->microsecondsSinceEpoch(),
                      m_clock.nowMicroseconds() - 2000 * 1000);
        }
    }
}

// A waiting edit belongs to the account it was typed in: after a change of account it is not written
// into the new account's memo pad.
TEST_F(MemoPadTest, AWaitingEditIsNotSavedIntoAnotherAccount) {
    auto pad = makePad();
    type(*pad, QStringLiteral("guest's words"));
    LocalScope::setAccountSource([] { return AccountInfo{"someone", false}; });
    pad.reset();
    EXPECT_EQ(storage().loadMemo(), std::nullopt);
    LocalScope::setAccountSource({});
    EXPECT_EQ(storage().loadMemo(), std::nullopt);
}

}  // namespace
}  // namespace lumaplan
