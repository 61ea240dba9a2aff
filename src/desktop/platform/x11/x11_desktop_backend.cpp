/*
 * Carries out the desktop backend for X11 with Xlib, EWMH messages to the window manager, the
 * Motif hints property and the Shape extension. Impl holds the display connection, the root and
 * main windows, the hot-key grab, the hit-test state and the window's own Motif hints from before
 * overlay mode. Each public step checks the window, opens an ErrorTrap, sends its requests through
 * Impl's helpers, and turns the first X error of that span into a DesktopError. Overlay mode is a
 * set of window states (below, sticky, off the taskbar and pager) plus Motif hints without
 * resizing; click-through and the hit-test mask are input shapes on the window and on a same-sized
 * frame around it.
 */
#include "desktop/platform/x11/x11_desktop_backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "desktop/platform/x11/linux_wallpaper_settings.h"

// Xlib last: its macros (None, Bool, Status, …) must not meet other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace lumaplan {

namespace {

// Xlib reports errors through one process-wide handler; a trap installs its own for the span of a
// step and collects the first error code.
int g_trappedError = 0;

// Only the first error of a span is kept. Because the handler returns, an error does not end the
// process the way Xlib's default handler does.
int trapError(Display*, XErrorEvent* event) {
    if (g_trappedError == 0)
        g_trappedError = event->error_code;
    return 0;
}

class ErrorTrap {
public:
    // Syncing first sends errors from earlier requests to the previous handler, so they are not
    // counted in this span.
    explicit ErrorTrap(Display* display) : m_display(display) {
        XSync(m_display, False);
        g_trappedError = 0;
        m_previous = XSetErrorHandler(trapError);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // If a step throws before end, the destructor still puts back the previous handler.
    ~ErrorTrap() {
        if (m_active)
            end();
    }
    // Waits for the server's answers; the first error code of the span, 0 for none.
    int end() {
        // Syncing makes the server answer every request of the span, so all their errors arrive
        // before the handler is put back.
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
        m_active = false;
        return g_trappedError;
    }
    // Ends the span and throws when the server refused a request.
    void check(const char* step) {
        // The span is ended before the throw, so the previous handler is back in place when the
        // error propagates.
        if (const int code = end()) {
            char text[128] = {};
            XGetErrorText(m_display, code, text, sizeof text);
            throw DesktopError(std::string(step) + ": X error " + std::to_string(code) + " (" + text + ")");
        }
    }

private:
    Display* m_display;
    XErrorHandler m_previous = nullptr;
    bool m_active = true;
};

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMwmHintsFunctions = 1;
constexpr long kMwmHintsDecorations = 2;
constexpr long kMwmFuncMove = 4;
constexpr long kMwmFuncMinimize = 8;
constexpr long kMwmFuncClose = 32;
constexpr long kMwmDecorAll = 1;

// The action values of a _NET_WM_STATE client message under EWMH.
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
// Requests on behalf of the application (EWMH source indication).
constexpr long kSourceApplication = 1;

}  // namespace

// The Xlib state behind the backend, with the helpers the public steps share. window stays 0 until
// setMainWindow; keyC is 0 when the keyboard map has no key for c, and then the hot-key steps give
// up.
struct X11DesktopBackend::Impl {
    Display* display = nullptr;
    ::Window root = 0;
    ::Window window = 0;
    KeyCode keyC = 0;
    bool hotKeyGrabbed = false;
    bool forceTransparent = false;
    std::optional<overlay::HitTestMask> mask;
    // The window's own _MOTIF_WM_HINTS before overlay mode changed them (empty: it had none).
    bool motifSaved = false;
    std::vector<long> savedMotif;

    // With only_if_exists False, the server creates a name it does not know yet, so the answer is
    // never None.
    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    void requireWindow() const {
        if (window == 0)
            throw DesktopError("no main window");
    }

    // IsViewable requires the window and all its ancestors to be mapped; a failed query counts as
    // not mapped.
    bool mapped(::Window w) const {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable;
    }

    // The window and its ancestors below the root (the window manager's frame around it).
    std::vector<::Window> chain() const {
        // Walks up to the root. For example, a client inside a decoration frame gives {client,
        // frame}; a failed query ends the walk with what it has collected so far.
        std::vector<::Window> out;
        ::Window current = window;
        while (current != 0 && current != root) {
            out.push_back(current);
            ::Window rootReturn = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display, current, &rootReturn, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            current = parent;
        }
        return out;
    }

    std::vector<Atom> netWmState() const {
        std::vector<Atom> out;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // At most 64 atoms are read (the length counts 32-bit units); any further states are
        // ignored.
        if (XGetWindowProperty(display, window, atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            // Xlib hands format-32 data to the client as longs, so the buffer is read as count
            // Atom values.
            if (format == 32) {
                const auto* atoms = reinterpret_cast<const Atom*>(data);
                out.assign(atoms, atoms + count);
            }
            XFree(data);
        }
        return out;
    }

    bool hasState(const char* name) const {
        const Atom wanted = atom(name);
        for (Atom a : netWmState())
            if (a == wanted)
                return true;
        return false;
    }

    // Asks the window manager to add or remove states; on a window that is not mapped the property
    // itself is written (what the window manager reads when it maps it).
    void changeState(long action, const char* first, const char* second = nullptr) {
        const Atom a = atom(first);
        // With no second state, b is 0; the unmapped path skips it, and the client message sends 0
        // in that slot.
        const Atom b = second ? atom(second) : 0;
        if (!mapped(window)) {
            std::vector<Atom> states = netWmState();
            for (Atom s : {a, b}) {
                if (s == 0)
                    continue;
                // Erasing before adding means an add never duplicates a state and a remove takes
                // out every copy.
                std::erase(states, s);
                if (action == kNetWmStateAdd)
                    states.push_back(s);
            }
            XChangeProperty(display, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
            return;
        }
        // The EWMH message carries the action, the two states and the source indication.
        sendToRoot("_NET_WM_STATE", {action, long(a), long(b), kSourceApplication, 0});
    }

    // EWMH requires messages to the window manager to go to the root with the substructure
    // redirect and notify masks.
    void sendToRoot(const char* message, std::initializer_list<long> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom(message);
        event.xclient.format = 32;
        // data.l has room for five longs; every caller passes exactly five.
        int i = 0;
        for (long value : data)
            event.xclient.data.l[i++] = value;
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    void setDesktop(unsigned long desktop) {
        // A mapped window is under the window manager, so it is asked; otherwise the property is
        // written, and the manager reads it at mapping.
        if (mapped(window)) {
            sendToRoot("_NET_WM_DESKTOP", {long(desktop), kSourceApplication, 0, 0, 0});
        } else {
            const long value = long(desktop);
            XChangeProperty(display, window, atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        }
    }

    // The answer is 0 when the property is missing or malformed.
    unsigned long currentDesktop() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        unsigned long desktop = 0;
        if (XGetWindowProperty(display, root, atom("_NET_CURRENT_DESKTOP"), 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            if (format == 32 && count == 1)
                desktop = *reinterpret_cast<const unsigned long*>(data);
            XFree(data);
        }
        return desktop;
    }

    std::optional<std::vector<long>> readMotif() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom hints = atom("_MOTIF_WM_HINTS");
        std::optional<std::vector<long>> out;
        // Up to five longs are read, one for each hints field; the property's type is the hints
        // atom itself. No property gives an empty optional.
        if (XGetWindowProperty(display, window, hints, 0, 5, False, hints, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (format == 32) {
                const auto* values = reinterpret_cast<const long*>(data);
                out = std::vector<long>(values, values + count);
            }
            XFree(data);
        }
        return out;
    }

    void writeMotif(const std::vector<long>& values) {
        const Atom hints = atom("_MOTIF_WM_HINTS");
        XChangeProperty(display, window, hints, hints, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
    }

    // Only the first call of a session reads the hints; a later call would read the overlay hints
    // back as the window's own.
    void saveMotifOnce() {
        if (motifSaved)
            return;
        savedMotif = readMotif().value_or(std::vector<long>{});
        motifSaved = true;
    }

    // Overlay hints: moving, minimising and closing only (no resizing); with or without a frame.
    void writeOverlayMotif(bool framed) {
        long decorations = kMwmDecorAll;
        // The window's own decorations are kept when its hints have the decorations flag set in
        // field 0; otherwise the window gets all decorations.
        if (savedMotif.size() >= 3 && (savedMotif[0] & kMwmHintsDecorations))
            decorations = savedMotif[2];
        // The functions leave out resize and maximize, so the manager offers neither; framed false
        // sets 0 decorations, which makes the window frameless.
        writeMotif({kMwmHintsFunctions | kMwmHintsDecorations,
                    kMwmFuncMove | kMwmFuncMinimize | kMwmFuncClose, framed ? decorations : 0, 0, 0});
    }

    void restoreMotif() {
        if (!motifSaved)
            return;
        // If the window had no hints, the property is deleted so the manager's default applies; in
        // both cases the next session saves the hints again.
        if (savedMotif.empty())
            XDeleteProperty(display, window, atom("_MOTIF_WM_HINTS"));
        else
            writeMotif(savedMotif);
        motifSaved = false;
    }

    // The content's position on screen and its size.
    std::optional<WindowBounds> clientBounds() const {
        if (window == 0)
            return std::nullopt;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes))
            return std::nullopt;
        int x = 0;
        int y = 0;
        ::Window child = 0;
        // The window's own corner is translated to root coordinates, so the frame is left out; the
        // size is the window's own.
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        return WindowBounds{x, y, attributes.width, attributes.height};
    }

    // Moves the content to `bounds`. The window manager places a window by its frame and gravity, so
    // the request is checked once the manager has acted and corrected by what it was off.
    void place(const WindowBounds& bounds) {
        // A size of zero or less moves nothing.
        if (bounds.width <= 0 || bounds.height <= 0)
            return;
        const auto settle = [this](const WindowBounds& wanted) {
            std::optional<WindowBounds> seen;
            // The loop checks up to 12 times, 15 ms apart (about 180 ms), and stops as soon as the
            // bounds match; it answers the last bounds seen, which may be none.
            for (int i = 0; i < 12; ++i) {
                XSync(display, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                seen = clientBounds();
                if (seen && *seen == wanted)
                    break;
            }
            return seen;
        };
        XMoveResizeWindow(display, window, bounds.left, bounds.top, unsigned(bounds.width),
                          unsigned(bounds.height));
        const auto seen = settle(bounds);
        if (!seen || *seen == bounds)
            return;
        // The request is corrected by the error. For example, left 100 asked and 110 seen gives a
        // new request at 90, so the content lands at 100; only one correction is made.
        XMoveResizeWindow(display, window, bounds.left - (seen->left - bounds.left),
                          bounds.top - (seen->top - bounds.top), unsigned(bounds.width),
                          unsigned(bounds.height));
        settle(bounds);
    }

    // The windows whose shapes follow the content's: the window and a frame of the same size around
    // it (a frameless window's frame); a frame with decorations keeps its own.
    std::vector<std::pair<::Window, XPoint>> shapedChain() const {
        std::vector<std::pair<::Window, XPoint>> out;
        const auto own = clientBounds();
        if (!own)
            return out;
        // The walk stops at the first ancestor whose size differs; each offset is the content's
        // corner in that ancestor's coordinates, which shifts the content rectangles into it.
        for (::Window w : chain()) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display, w, &attributes))
                break;
            if (w != window && (attributes.width != own->width || attributes.height != own->height))
                break;
            int x = 0;
            int y = 0;
            ::Window child = 0;
            XTranslateCoordinates(display, window, w, 0, 0, &x, &y, &child);
            out.push_back({w, XPoint{short(x), short(y)}});
        }
        return out;
    }

    void applyInputShape() {
        const auto own = clientBounds();
        if (!own)
            return;
        std::optional<std::vector<overlay::MaskRect>> rects;  // none: the whole window
        // Forced transparency gives an empty list, so the window takes no clicks; a mask gives its
        // rectangles at the current size; with neither, the input shape is reset to the whole
        // window.
        if (forceTransparent)
            rects.emplace();
        else if (mask)
            rects = overlay::hitTestRectangles(*mask, own->width, own->height);
        std::vector<XRectangle> xrects;
        if (rects)
            for (const auto& r : *rects)
                xrects.push_back(XRectangle{short(r.x), short(r.y), (unsigned short)(r.width),
                                            (unsigned short)(r.height)});
        // The frame first: for a moment the content may take clicks the frame already lets through,
        // never the other way round.
        auto windows = shapedChain();
        // chain lists the window first, so the reverse order starts at the outermost frame.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (rects)
                XShapeCombineRectangles(display, it->first, ShapeInput, it->second.x, it->second.y,
                                        xrects.data(), int(xrects.size()), ShapeSet, Unsorted);
            else
                XShapeCombineMask(display, it->first, ShapeInput, 0, 0, 0, ShapeSet);
        }
    }

    void resetShapes() {
        // Both the input shape and the bounding shape are reset on the window and on the
        // same-sized frame.
        for (const auto& [w, offset] : shapedChain()) {
            XShapeCombineMask(display, w, ShapeInput, 0, 0, 0, ShapeSet);
            XShapeCombineMask(display, w, ShapeBounding, 0, 0, 0, ShapeSet);
        }
    }

    void ungrabHotKey() {
        // The four combinations let the key work with Caps Lock and with Mod2, which commonly
        // carries Num Lock.
        for (unsigned extra : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
            XUngrabKey(display, keyC, ControlMask | ShiftMask | extra, root);
    }
};

// m_reason is set when the display cannot be opened or Shape is older than 1.1; the version is
// compared as major*100+minor, so 1.1 is 101 and 1.0 (100) is refused.
X11DesktopBackend::X11DesktopBackend() : d(std::make_unique<Impl>()) {
    d->display = XOpenDisplay(nullptr);
    if (!d->display) {
        m_reason = "Overlay mode could not reach the X11 display.";
        return;
    }
    d->root = DefaultRootWindow(d->display);
    d->keyC = XKeysymToKeycode(d->display, XK_c);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XShapeQueryExtension(d->display, &event, &error) ||
        !XShapeQueryVersion(d->display, &major, &minor) || major * 100 + minor < 101)
        m_reason = "The X server lacks the Shape extension (1.1) that click-through needs.";
}

// Without a display there is nothing to release; otherwise the grabs are dropped before the
// connection closes.
X11DesktopBackend::~X11DesktopBackend() {
    if (!d->display)
        return;
    if (d->hotKeyGrabbed)
        d->ungrabHotKey();
    XCloseDisplay(d->display);
}

void X11DesktopBackend::setMainWindow(NativeWindow window) {
    // The native handle is taken as the X window id without any check.
    d->window = ::Window(window);
}

std::optional<WindowBounds> X11DesktopBackend::windowBounds() {
    if (!d->display)
        return std::nullopt;
    return d->clientBounds();
}

bool X11DesktopBackend::isMaximized() {
    if (!d->display || d->window == 0)
        return false;
    // Both maximized states are required; a window maximized in only one direction counts as not
    // maximized.
    return d->hasState("_NET_WM_STATE_MAXIMIZED_VERT") && d->hasState("_NET_WM_STATE_MAXIMIZED_HORZ");
}

void X11DesktopBackend::prepareOverlay() {
    d->requireWindow();
    ErrorTrap trap(d->display);
    // States are changed in this order: not maximized, not above or fullscreen, off the taskbar
    // and pager, sticky, on every desktop, below; then hints keep the frame but allow no resizing.
    // Errors are checked once, at the end.
    d->changeState(kNetWmStateRemove, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    d->changeState(kNetWmStateRemove, "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN");
    d->changeState(kNetWmStateAdd, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
    d->changeState(kNetWmStateAdd, "_NET_WM_STATE_STICKY");
    // Under EWMH, 0xFFFFFFFF on _NET_WM_DESKTOP means every desktop.
    d->setDesktop(0xFFFFFFFFul);
    d->changeState(kNetWmStateAdd, "_NET_WM_STATE_BELOW");
    // The hints are saved before they are first overwritten.
    d->saveMotifOnce();
    d->writeOverlayMotif(true);
    trap.check("prepare overlay");
    log("🧭 x11 overlay states set (HWND=" + std::to_string(d->window) + ")");
}

void X11DesktopBackend::applyOverlayFrame(const WindowBounds& bounds) {
    d->requireWindow();
    ErrorTrap trap(d->display);
    d->saveMotifOnce();
    d->writeOverlayMotif(false);
    // Syncing lets the manager see the frameless hints before placing, so place corrects against
    // the frameless offsets.
    XSync(d->display, False);
    d->place(bounds);
    trap.check("overlay frame");
}

void X11DesktopBackend::moveBelowAllWindows() {
    d->requireWindow();
    ErrorTrap trap(d->display);
    // The below state is added only if it is missing; XLowerWindow then lowers the window within
    // its stacking layer.
    if (!d->hasState("_NET_WM_STATE_BELOW"))
        d->changeState(kNetWmStateAdd, "_NET_WM_STATE_BELOW");
    XLowerWindow(d->display, d->window);
    trap.check("move below");
}

void X11DesktopBackend::restoreNormalWindow(const std::optional<WindowBounds>& bounds, bool maximize) {
    d->requireWindow();
    ErrorTrap trap(d->display);
    // Forced transparency and the mask are cleared before the shapes are reset, so the whole
    // window takes clicks again.
    d->forceTransparent = false;
    d->mask.reset();
    d->resetShapes();
    d->changeState(kNetWmStateRemove, "_NET_WM_STATE_BELOW", "_NET_WM_STATE_ABOVE");
    d->changeState(kNetWmStateRemove, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
    d->changeState(kNetWmStateRemove, "_NET_WM_STATE_STICKY");
    // The window goes back from every desktop to the current one.
    d->setDesktop(d->currentDesktop());
    d->restoreMotif();
    XSync(d->display, False);
    // Placing after the hints are restored makes the correction in place account for the window's
    // own frame.
    if (bounds)
        d->place(*bounds);
    if (maximize)
        d->changeState(kNetWmStateAdd, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    XRaiseWindow(d->display, d->window);
    // The manager is asked to activate the window, with the application as the source and
    // CurrentTime.
    d->sendToRoot("_NET_ACTIVE_WINDOW", {kSourceApplication, CurrentTime, 0, 0, 0});
    trap.check("restore window");
}

void X11DesktopBackend::applyClickThrough(bool enabled) {
    d->requireWindow();
    ErrorTrap trap(d->display);
    // On, the input shape is emptied; off, it becomes the mask when one is set, else the whole
    // window.
    d->forceTransparent = enabled;
    d->applyInputShape();
    trap.check("input shape");
}

bool X11DesktopBackend::clickThroughEnabled() {
    if (!d->display || d->window == 0)
        return false;
    ErrorTrap trap(d->display);
    int count = 0;
    int ordering = 0;
    // A whole-window input shape reports one rectangle, so a count of 0 means the window takes no
    // clicks; a query that errors counts as off.
    XRectangle* rects = XShapeGetRectangles(d->display, d->window, ShapeInput, &count, &ordering);
    if (rects)
        XFree(rects);
    return trap.end() == 0 && count == 0;
}

void X11DesktopBackend::setHitTestMask(int width, int height, const std::vector<std::uint8_t>& mask) {
    d->requireWindow();
    ErrorTrap trap(d->display);
    // The mask is stored even while transparency is forced; applyInputShape lets forcing win until
    // it ends.
    d->mask = overlay::HitTestMask{width, height, mask};
    d->applyInputShape();
    trap.check("hit-test mask");
}

void X11DesktopBackend::clearHitTestMask() {
    d->requireWindow();
    ErrorTrap trap(d->display);
    d->mask.reset();
    d->applyInputShape();
    trap.check("clear hit-test mask");
}

void X11DesktopBackend::setForceHitTestTransparent(bool enabled) {
    // Forcing transparency is the same step as click-through here.
    applyClickThrough(enabled);
}

bool X11DesktopBackend::setHotKeyEnabled(bool enabled) {
    // Without a display or a key for c, the hot key cannot be had.
    if (!d->display || d->keyC == 0)
        return false;
    if (!enabled) {
        if (d->hotKeyGrabbed) {
            ErrorTrap trap(d->display);
            d->ungrabHotKey();
            trap.end();
        }
        // Disabling always answers false and marks the key as not grabbed.
        d->hotKeyGrabbed = false;
        return false;
    }
    // If the key is already grabbed, it answers true without grabbing again.
    if (d->hotKeyGrabbed)
        return true;
    ErrorTrap trap(d->display);
    for (unsigned extra : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(d->display, d->keyC, ControlMask | ShiftMask | extra, d->root, False, GrabModeAsync,
                 GrabModeAsync);
    // Any failed grab of the four drops all four; errors from ungrabbing combinations that were
    // never held are swallowed by the second trap.
    if (const int code = trap.end()) {
        // BadAccess: another client holds the key. Drop what this one got.
        ErrorTrap undo(d->display);
        d->ungrabHotKey();
        undo.end();
        log("⚠️ Ctrl+Shift+C grab refused: X error " + std::to_string(code));
        return false;
    }
    d->hotKeyGrabbed = true;
    return true;
}

int X11DesktopBackend::eventDescriptor() const {
    // The connection's file descriptor, or -1 without a display.
    return d->display ? ConnectionNumber(d->display) : -1;
}

void X11DesktopBackend::processEvents() {
    if (!d->display)
        return;
    // Drains every queued event. Only Ctrl+Shift+C presses while grabbed reach hotKeyPressed;
    // extra lock modifiers pass because only those two bits are tested, and other events are
    // dropped.
    while (XPending(d->display) > 0) {
        XEvent event{};
        XNextEvent(d->display, &event);
        if (event.type == KeyPress && event.xkey.keycode == d->keyC &&
            (event.xkey.state & (ControlMask | ShiftMask)) == (ControlMask | ShiftMask) && d->hotKeyGrabbed)
            hotKeyPressed();
    }
}

std::optional<DesktopPicture> X11DesktopBackend::captureDesktop(int width, int height) {
    if (!d->display)
        return std::nullopt;
    // The capture uses the window's place and size; without a window, it starts at 0,0.
    const auto own = d->window ? d->clientBounds() : std::nullopt;
    const auto size = overlay::captureSize(width, height, own ? own->width : 0, own ? own->height : 0);
    // captureSize derives the size from the request and the window's size; no size means no
    // capture.
    if (!size)
        return std::nullopt;
    const int originX = own ? own->left : 0;
    const int originY = own ? own->top : 0;

    ErrorTrap trap(d->display);
    // Hidden by an empty bounding shape: still mapped, so the window manager keeps its place and
    // states, and the server repaints what it covered.
    const auto hidden = d->window ? d->shapedChain() : decltype(d->shapedChain()){};
    // An empty bounding shape hides each window of the same-sized chain.
    for (const auto& [w, offset] : hidden)
        XShapeCombineRectangles(d->display, w, ShapeBounding, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XSync(d->display, False);
    // Waits 90 ms so the uncovered area can repaint before the root is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(90));

    DesktopPicture picture;
    picture.width = size->width;
    picture.height = size->height;
    picture.pixels.assign(std::size_t(size->width) * std::size_t(size->height) * 4, 0);
    // Only the part on the screen can be read; the rest stays black.
    const int screenW = DisplayWidth(d->display, DefaultScreen(d->display));
    const int screenH = DisplayHeight(d->display, DefaultScreen(d->display));
    // For example, origin -100,0 with 800 x 600 on a 1920 x 1080 screen gives x0 0 and x1 700; 700
    // columns are read and placed from column 100 of the picture.
    const int x0 = std::max(originX, 0);
    const int y0 = std::max(originY, 0);
    const int x1 = std::min(originX + size->width, screenW);
    const int y1 = std::min(originY + size->height, screenH);
    bool read = false;
    if (x1 > x0 && y1 > y0) {
        if (XImage* image = XGetImage(d->display, d->root, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0),
                                      AllPlanes, ZPixmap)) {
            // Little-endian 32-bit pixels with red at 0xFF0000 already sit in memory as blue,
            // green, red, so rows are copied whole.
            const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                                image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                                image->blue_mask == 0xFF;
            for (int y = 0; y < y1 - y0; ++y) {
                std::uint8_t* out =
                    picture.pixels.data() +
                    (std::size_t(y + y0 - originY) * std::size_t(size->width) + std::size_t(x0 - originX)) *
                        4;
                if (direct) {
                    std::memcpy(out, image->data + std::size_t(y) * std::size_t(image->bytes_per_line),
                                std::size_t(x1 - x0) * 4);
                    continue;
                }
                for (int x = 0; x < x1 - x0; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    // Each channel is scaled to 0..255 by its mask. For example, mask 0xF800 gives
                    // shift 11 and max 31, so value 16 becomes 16*255/31 = 131.
                    const auto channel = [pixel](unsigned long m) {
                        if (m == 0)
                            return std::uint8_t(0);
                        int shift = 0;
                        while (!((m >> shift) & 1))
                            ++shift;
                        const unsigned long v = (pixel & m) >> shift;
                        const unsigned long max = m >> shift;
                        return std::uint8_t(v * 255 / max);
                    };
                    out[x * 4] = channel(image->blue_mask);
                    out[x * 4 + 1] = channel(image->green_mask);
                    out[x * 4 + 2] = channel(image->red_mask);
                    out[x * 4 + 3] = 255;
                }
            }
            XDestroyImage(image);
            read = true;
        }
    }
    // Shown again whatever happened.
    for (const auto& [w, offset] : hidden)
        XShapeCombineMask(d->display, w, ShapeBounding, 0, 0, 0, ShapeSet);
    // The flush sends the restored shapes at once, without waiting for a reply.
    XFlush(d->display);
    // X errors are only logged here, because the shapes have already been restored and the picture
    // may still be usable.
    if (const int code = trap.end())
        log("⚠️ x11 capture: X error " + std::to_string(code));
    // Nothing read, or a picture that looks blank, gives no picture.
    if (!read || overlay::isLikelyBlank(picture.pixels))
        return std::nullopt;
    return picture;
}

std::vector<std::string> X11DesktopBackend::wallpaperCandidates() {
    // The Linux candidates come from the desktop settings, in that reader's order.
    return LinuxWallpaperSettings::candidates();
}

}  // namespace lumaplan
