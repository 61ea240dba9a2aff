#pragma once

#include <QObject>
#include <QTimer>

#include "state/pending_saves.h"

class QScreen;
class QWidget;

namespace lumaplan {

class Preferences;
struct FrameRect;

// Keeps the main window's frame in the preferences: once after the first frame is drawn, 300 ms
// after the last move or resize, whenever the window is deactivated and when it closes; a save still
// waiting on the 300 ms is done at once when the program ends (PendingSaves).
class WindowFrameKeeper final : public QObject {
    Q_OBJECT

public:
    WindowFrameKeeper(QWidget* window, Preferences& preferences);

    // The window's frame as stored: frame position and window size; of a maximised (or full-screen)
    // window, the frame it comes back to when restored.
    static FrameRect frameOf(const QWidget* window);
    // Applies a frame computed by restoredFrame().
    static void applyFrame(QWidget* window, const FrameRect& frame);
    // Puts the window in its stored frame (restoredFrame) on `screen`, fitted to the screen's
    // available area (fitFrame); the window's minimum size is lowered to that area where it is larger,
    // so that the window can always be made to fit. Nothing is moved without a screen and a frame.
    static void restoreFrame(QWidget* window, Preferences& preferences, const QScreen* screen);

    // Saves the current frame now.
    void saveWindowSizeDirect();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Once shown, when the window system's frame around the window reaches past the screen's available
    // area, the window shrinks and moves so that the whole frame is inside.
    void keepFrameOnScreen();

    QWidget* m_window;
    Preferences& m_preferences;
    QTimer m_debounce;
    bool m_firstFrameSeen = false;
    PendingSaves::Registration m_pendingSave;
};

}  // namespace lumaplan
