/*
 * Drives overlay mode on the shared backend. Entering saves the maximized flag and bounds and
 * prepares the window, then schedules a frame step at 300 ms, a push to the bottom at 200 ms and
 * an 800 ms z-order watcher. Each entry and exit raises the generation; every delayed step carries
 * the token it was scheduled with and does nothing once that token is stale or overlay mode is
 * off. Backend failures are caught and logged step by step.
 */
#include "desktop/overlay_control_service.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "core/log.h"
#include "desktop/desktop_platform.h"

namespace lumaplan {

namespace {

std::string boolText(bool value) {
    return value ? "true" : "false";
}

// Native window messages (Win32 WM_HOTKEY) go to the backend first.
class NativeMessages final : public QAbstractNativeEventFilter {
public:
    // Only Win32 generic messages reach the backend; answering true keeps Qt from handling a
    // message the backend consumed.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "windows_generic_MSG")
            return false;
        return DesktopPlatform::backend().handleNativeMessage(message);
    }
};

// savedBounds and wasMaximized are read on entry and used on exit; refused holds the reason of the
// last failed entry, which unavailableReason reports when the backend has none of its own.
struct State {
    bool active = false;
    overlay::Generation generation;
    std::optional<WindowBounds> savedBounds;
    bool wasMaximized = false;
    bool clickThrough = false;
    double opacity = 1.0;
    std::function<void()> hotKeyHandler;
    std::string refused;
    NativeWindow window = 0;

    QTimer frameTimer;
    // The timers' lambdas read these tokens when they fire, not when they were connected.
    overlay::Generation::Token frameGeneration = 0;
    QTimer zOrderWatcher;
    overlay::Generation::Token watcherGeneration = 0;
    std::unique_ptr<QSocketNotifier> events;
    std::unique_ptr<NativeMessages> nativeMessages;
    // Every single-shot step is bound to this object, so that resetForTests drops the pending ones.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    State() {
        frameTimer.setSingleShot(true);
        frameTimer.setInterval(300);
        QObject::connect(&frameTimer, &QTimer::timeout,
                         [this] { OverlayControlService::_applyOverlayFrame(frameGeneration); });
        zOrderWatcher.setInterval(800);
        QObject::connect(&zOrderWatcher, &QTimer::timeout,
                         [this] { OverlayControlService::_zOrderTick(watcherGeneration); });
    }
};

State& state() {
    static auto* s = new State;
    return *s;
}

DesktopBackend& backend() {
    return DesktopPlatform::backend();
}

bool usable() {
    return backend().unavailableReason().empty();
}

// Xlib may have read key presses while waiting for a step's answers; they would wait for the next
// event on the connection otherwise.
void drainEvents() {
    if (usable())
        backend().processEvents();
}

// Restarting resets the interval, so the first tick comes a full 800 ms after each call, checked
// against the token given here.
void startZOrderWatcher(overlay::Generation::Token generation) {
    State& s = state();
    s.zOrderWatcher.stop();
    s.watcherGeneration = generation;
    s.zOrderWatcher.start();
}

}  // namespace

// Wires the backend's hot key and event delivery; the native filter and the socket notifier are
// created once, while the hot-key handler is set on each call. The handler reads
// state().hotKeyHandler at press time, so a later setOnOverlayHotKey needs no re-registering.
void OverlayControlService::init() {
    State& s = state();
    if (!usable())
        return;
    DesktopBackend& b = backend();
    b.setHotKeyHandler([] {
        if (auto handler = state().hotKeyHandler)
            handler();
    });
    // With no application yet, the filter is skipped and installed by a later call.
    if (QCoreApplication* app = QCoreApplication::instance(); app && !s.nativeMessages) {
        s.nativeMessages = std::make_unique<NativeMessages>();
        app->installNativeEventFilter(s.nativeMessages.get());
    }
    if (!s.events && b.eventDescriptor() >= 0) {
        s.events = std::make_unique<QSocketNotifier>(b.eventDescriptor(), QSocketNotifier::Read);
        QObject::connect(s.events.get(), &QSocketNotifier::activated, [] { backend().processEvents(); });
    }
}

void OverlayControlService::setMainWindow(NativeWindow window) {
    state().window = window;
    backend().setMainWindow(window);
}

std::string OverlayControlService::unavailableReason() {
    const std::string reason = backend().unavailableReason();
    // The backend's own reason wins; a refused entry's reason shows only while the backend is
    // usable.
    return reason.empty() ? state().refused : reason;
}

void OverlayControlService::setOnOverlayHotKey(std::function<void()> handler) {
    state().hotKeyHandler = std::move(handler);
    init();
}

bool OverlayControlService::setOverlayHotKeyEnabled(bool enabled) {
    init();
    if (!usable())
        return false;
    try {
        const bool registered = backend().setHotKeyEnabled(enabled);
        drainEvents();
        return registered;
    } catch (const std::exception& e) {
        logLine(std::string("⚠️ setOverlayHotKey 실패: ") + e.what());
        return false;
    }
}

// active is set and the generation raised before any backend call, so steps left by an earlier
// entry are voided even when this one fails; on failure the reason goes into refused and the
// window is restored.
bool OverlayControlService::enterOverlayMode() {
    State& s = state();
    logLine("🪟 오버레이 모드 진입 중...");
    s.active = true;
    const auto generation = s.generation.raise();
    s.frameTimer.stop();
    try {
        if (!usable())
            throw DesktopError(backend().unavailableReason());
        DesktopBackend& b = backend();
        // Read before prepareOverlay, which restores a maximized window and so would change both.
        s.wasMaximized = b.isMaximized();
        s.savedBounds = b.windowBounds();
        b.prepareOverlay();
        s.frameGeneration = generation;
        s.frameTimer.start();
        // Bound to context, so resetForTests can drop it before it fires.
        QTimer::singleShot(200, s.context.get(), [generation] { _pushBelowAfterEntry(generation); });
        startZOrderWatcher(generation);
        drainEvents();
        logLine("✅ 오버레이 모드 전환 완료");
        return true;
    } catch (const std::exception& e) {
        logLine(std::string("❌ 오버레이 모드 전환 실패: ") + e.what());
        s.refused = std::string("The window system refused overlay mode: ") + e.what();
    }
    // Never a window that claims a mode it is not in.
    exitOverlayMode();
    return false;
}

// The delayed frame step: after the frame changes, the window is pushed down again and the watcher
// restarted, so its next tick comes 800 ms after the new frame. Without saved bounds it is given a
// default WindowBounds.
void OverlayControlService::_applyOverlayFrame(overlay::Generation::Token generation) {
    State& s = state();
    if (!s.active || !s.generation.isCurrent(generation))
        return;
    try {
        backend().applyOverlayFrame(s.savedBounds.value_or(WindowBounds{}));
        moveBelowAllWindows();
        startZOrderWatcher(generation);
    } catch (const std::exception& e) {
        logLine(std::string("❌ 오버레이 프레임 적용 실패: ") + e.what());
    }
    drainEvents();
}

void OverlayControlService::_pushBelowAfterEntry(overlay::Generation::Token generation) {
    State& s = state();
    if (s.active && s.generation.isCurrent(generation))
        moveBelowAllWindows();
}

// While the token is current, pushes the window down on each tick, except while it is attached to
// the desktop layer.
void OverlayControlService::_zOrderTick(overlay::Generation::Token generation) {
    State& s = state();
    if (s.active && s.generation.isCurrent(generation) && !backend().attachedToDesktopLayer())
        moveBelowAllWindows();
}

// Works from any state, also after a failed entry: raising the generation and stopping both timers
// voids every pending step. Click-through is reset even when the backend is unavailable, but the
// window is restored only when it is usable.
void OverlayControlService::exitOverlayMode() {
    State& s = state();
    logLine("↩️ 일반 모드 복귀 중...");
    s.active = false;
    s.generation.raise();
    s.frameTimer.stop();
    s.zOrderWatcher.stop();
    setClickThrough(false);
    if (!usable())
        return;
    try {
        backend().restoreNormalWindow(s.savedBounds, s.wasMaximized);
        logLine("✅ 일반 모드 복귀 완료");
    } catch (const std::exception& e) {
        logLine(std::string("❌ 일반 모드 복귀 실패: ") + e.what());
    }
    drainEvents();
}

bool OverlayControlService::overlayActive() {
    return state().active;
}

// Enabling clears any hit-test mask and forces transparency before the native click-through, so no
// masked region still takes clicks. The stored flag is then replaced by what clickThroughEnabled
// reads back, which is the window system's answer whenever a window is known.
void OverlayControlService::setClickThrough(bool enabled) {
    State& s = state();
    s.clickThrough = enabled;
    logLine("🧪 setClickThrough enabled=" + boolText(enabled));
    if (!usable())
        return;
    if (enabled)
        clearHitTestMask();
    setForceHitTestTransparent(enabled);
    try {
        backend().applyClickThrough(enabled);
        if (s.active)
            moveBelowAllWindows();
    } catch (const std::exception& e) {
        logLine(std::string("❌ Win32 click-through 설정 실패: ") + e.what());
    }
    s.clickThrough = clickThroughEnabled();
    logLine("🧪 [after setClickThrough] window=" + std::to_string(s.window) +
            " transparent=" + boolText(s.clickThrough));
    drainEvents();
}

// Falls back to the last requested flag when the backend is unavailable, no window is known, or
// the read throws.
bool OverlayControlService::clickThroughEnabled() {
    if (!usable() || state().window == 0)
        return state().clickThrough;
    try {
        return backend().clickThroughEnabled();
    } catch (const std::exception&) {
        return state().clickThrough;
    }
}

// Skipped while attached to the desktop layer, where the backend's own step would do nothing; with
// no window known it only logs.
void OverlayControlService::moveBelowAllWindows() {
    if (!usable() || backend().attachedToDesktopLayer())
        return;
    if (state().window == 0) {
        logLine("⚠️ HWND 탐색 실패: 창 핸들을 찾지 못했습니다.");
        return;
    }
    try {
        backend().moveBelowAllWindows();
        logLine("🪟 창을 바탕화면 바로 위로 이동 완료 (HWND=" +
                std::to_string(state().window) + ")");
    } catch (const std::exception& e) {
        logLine(std::string("❌ moveBelowAllWindows 실패: ") + e.what());
    }
}

void OverlayControlService::setBackgroundOpacity(double opacity) {
    State& s = state();
    s.opacity = overlay::clampOpacity(opacity);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s.opacity);
    logLine(std::string("🎛️ [배경 논리값] opacity=") + text);
}

double OverlayControlService::backgroundOpacity() {
    return state().opacity;
}

void OverlayControlService::setHitTestMask(const std::vector<std::uint8_t>& mask, int width, int height) {
    if (!usable())
        return;
    try {
        backend().setHitTestMask(width, height, mask);
    } catch (const std::exception& e) {
        logLine(std::string("⚠️ setHitTestMask 실패: ") + e.what());
    }
}

void OverlayControlService::clearHitTestMask() {
    if (!usable())
        return;
    try {
        backend().clearHitTestMask();
    } catch (const std::exception& e) {
        logLine(std::string("⚠️ clearHitTestMask 실패: ") + e.what());
    }
}

void OverlayControlService::setForceHitTestTransparent(bool enabled) {
    if (!usable())
        return;
    try {
        backend().setForceHitTestTransparent(enabled);
        logLine("🧪 setForceHitTestTransparent=" + boolText(enabled));
    } catch (const std::exception& e) {
        logLine(std::string("⚠️ setForceHitTestTransparent 실패: ") + e.what());
    }
}

overlay::Generation::Token OverlayControlService::generation() {
    return state().generation.current();
}

bool OverlayControlService::frameTimerActive() {
    return state().frameTimer.isActive();
}

bool OverlayControlService::zOrderWatcherActive() {
    return state().zOrderWatcher.isActive();
}

// Replacing context deletes the old QObject and with it every pending single-shot step. The
// generation is not reset, so its tokens keep rising across tests, and the native filter stays
// installed.
void OverlayControlService::resetForTests() {
    State& s = state();
    s.frameTimer.stop();
    s.zOrderWatcher.stop();
    s.context = std::make_unique<QObject>();
    s.events.reset();
    s.active = false;
    s.savedBounds.reset();
    s.wasMaximized = false;
    s.clickThrough = false;
    s.opacity = 1.0;
    s.hotKeyHandler = {};
    s.refused.clear();
    s.window = 0;
}

}  // namespace lumaplan
