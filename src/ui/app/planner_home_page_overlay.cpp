// Overlay mode of the planner home page: the app bar's overlay actions, entering and leaving overlay
// mode, click-through, the desktop snapshot and the wallpaper under a tint, the hit-test mask and the
// overlay look of the cards and the app bar.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVariantAnimation>
#include <cmath>
#include <exception>

#include "core/desktop/overlay_rules.h"
#include "core/log.h"
#include "desktop/desktop_capture_service.h"
#include "desktop/desktop_wallpaper_service.h"
#include "desktop/overlay_control_service.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"
#include "ui/app/planner_home_page.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// Object names of the card frames that _applyLook restyles. A name with no matching QFrame child
// is skipped, so the page works with any of these cards absent.
const char* kCardNames[] = {"calendarCard", "todoCard", "memoCard"};

// Formats a colour for a style sheet with all four channels as integers from 0 to 255, the form
// used in the card and app bar style sheets.
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Returns a copy with its alpha clamped to 0…1, so a value of 1.3 comes out fully opaque and a
// negative one fully transparent.
QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

// Blends each channel, alpha included, in a straight line. At t = 0 it gives a, at t = 1 it gives
// b, and halfway between alphas 0.2 and 1.0 gives 0.6. t is not clamped here; callers pass the
// animation progress.
QColor mix(const QColor& a, const QColor& b, double t) {
    const auto channel = [t](float x, float y) { return x + (y - x) * float(t); };
    QColor out;
    out.setRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()),
                channel(a.alphaF(), b.alphaF()));
    return out;
}

// A soft picture of the wallpaper (about a sigma of 1.5 at screen size): down to a third and back.
QImage softened(const QImage& image) {
    // Anything under 6 pixels on a side is returned unsoftened, because a third of it would be at
    // most a pixel (and below 3, an empty size).
    if (image.isNull() || image.width() < 6 || image.height() < 6)
        return image;
    const QSize size = image.size();
    // QSize division rounds, so 1920×1080 goes down to 640×360 and back to 1920×1080. Both smooth
    // scalings are what blur it.
    return image.scaled(size / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A control of the page that answers the mouse: buttons, sliders and what shows the click cursor (the
// month title).
bool takesClicks(const QWidget& widget) {
    // Hidden controls, and those the mouse passes through, never claim area in the hit-test mask.
    if (!widget.isVisible() || widget.testAttribute(Qt::WA_TransparentForMouseEvents))
        return false;
    // Buttons and sliders always count. Any other widget counts only if a pointing-hand cursor was
    // set on it directly; an inherited cursor does not set WA_SetCursor.
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget) ||
           (widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::PointingHandCursor);
}

}  // namespace

// Builds the app bar's overlay strip: hint, opacity icon, slider, percentage label, click-through
// toggle and exit button, from left to right. The slider position, the label text, the toggle's
// icon and which parts are visible are filled in only by _updateOverlayChrome.
QWidget* PlannerHomePage::buildOverlayActions(QWidget* bar) {
    auto* actions = new QWidget(bar);
    actions->setObjectName(QStringLiteral("overlayActions"));
    m_clickThroughHint = new QLabel(QStringLiteral("모드 해제: Ctrl + Shift + C"), actions);
    m_clickThroughHint->setObjectName(QStringLiteral("clickThroughHint"));
    auto* drop = new QLabel(actions);
    drop->setObjectName(QStringLiteral("opacityIcon"));
    ThemedIcon::set(drop, IconKind::Drop, IconRole::OnSurface, 20);
    m_opacitySlider = new QSlider(Qt::Horizontal, actions);
    m_opacitySlider->setObjectName(QStringLiteral("opacitySlider"));
    m_opacitySlider->setFixedWidth(140);
    // The slider works in whole steps. overlay::opacityAtSliderPosition and
    // overlay::opacitySliderPosition convert between a step and an opacity.
    m_opacitySlider->setRange(0, overlay::kOpacitySliderSteps);
    // With a page step of 1, a click on the groove moves the slider by one step, just like an
    // arrow key.
    m_opacitySlider->setPageStep(1);
    // valueChanged fires for drags, clicks and keys alike, so each of these repaints and restarts
    // the store timer. Only a drag ends in sliderReleased, which stores at once.
    connect(m_opacitySlider, &QSlider::valueChanged, this, &PlannerHomePage::_onOpacitySliderMoved);
    connect(m_opacitySlider, &QSlider::sliderReleased, this, &PlannerHomePage::_onOpacitySliderReleased);
    m_opacityLabel = new QLabel(actions);
    m_opacityLabel->setObjectName(QStringLiteral("opacityLabel"));
    // Reserves the width of the widest text so the row does not shift as the percentage changes
    // length.
    m_opacityLabel->setMinimumWidth(
        QFontMetrics(m_opacityLabel->font()).horizontalAdvance(QStringLiteral("100%")));
    m_clickThroughButton = new QToolButton(actions);
    m_clickThroughButton->setObjectName(QStringLiteral("clickThroughButton"));
    m_clickThroughButton->setToolTip(QStringLiteral("아이콘 클릭 모드 (Ctrl+Shift+C)"));
    m_clickThroughButton->setIconSize(QSize(22, 22));
    m_clickThroughButton->setCursor(Qt::PointingHandCursor);
    // Toggles click-through. _setOverlayClickThrough may refuse to turn it on, and then the state
    // stays as it was.
    connect(m_clickThroughButton, &QToolButton::clicked, this,
            [this] { _setOverlayClickThrough(!m_clickThrough); });
    m_exitOverlayButton = new QToolButton(actions);
    m_exitOverlayButton->setObjectName(QStringLiteral("exitOverlayButton"));
    m_exitOverlayButton->setToolTip(QStringLiteral("오버레이 모드 종료"));
    ThemedIcon::set(m_exitOverlayButton, IconKind::Tune, IconRole::OnSurface, 22);
    m_exitOverlayButton->setIconSize(QSize(22, 22));
    m_exitOverlayButton->setCursor(Qt::PointingHandCursor);
    // Leaving through _setOverlayMode also turns click-through off, releases the hotkey and drops
    // the snapshot.
    connect(m_exitOverlayButton, &QToolButton::clicked, this, [this] { _setOverlayMode(false); });
    auto* layout = new QHBoxLayout(actions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_clickThroughHint);
    layout->addWidget(drop);
    layout->addWidget(m_opacitySlider);
    layout->addWidget(m_opacityLabel);
    layout->addWidget(m_clickThroughButton);
    layout->addWidget(m_exitOverlayButton);
    return actions;
}

// What the app bar shows and the look the page animates to, from the present state.
void PlannerHomePage::_updateOverlayChrome() {
    const Theme& theme = activeTheme();
    // An empty reason means overlay mode can be entered. Otherwise the entry button is disabled
    // and its tool tip adds the reason.
    const std::string reason = OverlayControlService::unavailableReason();
    // The entry button and the action strip are shown alternately; exactly one of them is visible.
    m_overlayButton->setVisible(!m_overlayMode);
    m_overlayButton->setEnabled(reason.empty());
    m_overlayButton->setToolTip(reason.empty() ? QStringLiteral("오버레이 모드 진입")
                                               : QStringLiteral("오버레이 모드 진입 — ") +
                                                     QString::fromStdString(reason));
    m_overlayActions->setVisible(m_overlayMode);
    // The hint shows only while clicks pass through, when the hotkey is the way to switch it back.
    m_clickThroughHint->setVisible(m_overlayMode && m_clickThrough);
    {
        // Blocks the slider's signals, so setting its position from m_opacity does not call
        // _onOpacitySliderMoved, which would set the opacity again and restart the store timer.
        const QSignalBlocker block(m_opacitySlider);
        m_opacitySlider->setValue(overlay::opacitySliderPosition(m_opacity));
    }
    m_opacityLabel->setText(QString::number(overlay::opacityPercent(m_opacity)) + u'%');
    ThemedIcon::set(m_clickThroughButton, IconKind::Mouse,
                    m_clickThrough ? IconRole::Primary : IconRole::OnSurface, 22);

    // The overlay look follows the opacity and the theme's darkness. The normal look keeps the
    // theme card colour but fades the border and app bar to alpha 0, so leaving overlay mode fades
    // rather than jumps.
    Look target;
    if (m_overlayMode) {
        const overlay::OverlayLook look = overlay::overlayLook(m_opacity, theme.isDark());
        target.card = withAlpha(theme.scheme.surface, look.cardAlpha);
        target.border = withAlpha(theme.scheme.outline, look.cardBorderAlpha);
        target.appBar = withAlpha(theme.scheme.surface, look.appBarAlpha);
    } else {
        target.card = theme.cardColor;
        target.border = withAlpha(theme.scheme.outline, 0);
        target.appBar = withAlpha(theme.scheme.surface, 0);
    }
    // Only a changed target restarts the fade. Calls that leave the target as it is let a running
    // fade go on undisturbed.
    if (target.card != m_lookTo.card || target.border != m_lookTo.border ||
        target.appBar != m_lookTo.appBar) {
        m_lookTo = target;
        _startLookAnimation();
    }
    // Repaints the backdrop, whose tint paintEvent derives from m_opacity.
    update();
}

void PlannerHomePage::_startLookAnimation() {
    // The fade starts from the look as it stands now, so reversing halfway continues from the
    // blended colours.
    m_lookFrom = m_lookNow;
    m_lookAnimation->stop();
    // m_lookNow has invalid colours until a look is first applied. In that case the target is
    // applied at once, with no fade.
    if (!m_lookFrom.card.isValid()) {
        _applyLook(1.0);
        return;
    }
    m_lookAnimation->start();
}

void PlannerHomePage::finishLookAnimation() {
    // Stops the animation first, so none of its later values can overwrite the end state.
    m_lookAnimation->stop();
    _applyLook(1.0);
}

void PlannerHomePage::_applyLook(double progress) {
    // Each colour blends from its start to the target by progress, and a start colour that was
    // never set begins at the target. Example: card alpha from 1.0 to 0.4 at progress 0.5 gives
    // 0.7.
    m_lookNow = {
        mix(m_lookFrom.card.isValid() ? m_lookFrom.card : m_lookTo.card, m_lookTo.card, progress),
        mix(m_lookFrom.border.isValid() ? m_lookFrom.border : m_lookTo.border, m_lookTo.border, progress),
        mix(m_lookFrom.appBar.isValid() ? m_lookFrom.appBar : m_lookTo.appBar, m_lookTo.appBar, progress)};
    // The page's own style sheets are removed only once a fade back to normal has finished. Until
    // then, the overlay style draws the blended colours.
    const bool normal = !m_overlayMode && progress >= 1.0;
    // During the fade back, the cards take the theme's radius; in overlay mode they take 16 px.
    const int radius = activeTheme().metrics.cardRadius;
    for (const char* name : kCardNames) {
        // Cards are found by name among all descendants on every call, so cards added after
        // construction are restyled too.
        auto* card = findChild<QFrame*>(QLatin1String(name));
        if (!card)
            continue;
        // Back in normal mode the theme's style sheet draws the cards again.
        card->setStyleSheet(normal
                                ? QString()
                                : QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; "
                                                 "border-radius: %4px; }")
                                      .arg(QLatin1String(name), rgba(m_lookNow.card), rgba(m_lookNow.border))
                                      .arg(m_overlayMode ? 16 : radius));
    }
    m_appBar->setStyleSheet(normal ? QString()
                                   : QStringLiteral("QWidget#appBar { background: %1; border-radius: 12px; }")
                                         .arg(rgba(m_lookNow.appBar)));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground. The attribute
    // is therefore set while the app bar carries the rgba background and cleared along with it.
    m_appBar->setAttribute(Qt::WA_StyledBackground, !normal);
}

void PlannerHomePage::paintEvent(QPaintEvent* event) {
    // Outside overlay mode, and while the mask is being rendered, the page paints as a plain
    // widget with no backdrop.
    if (!m_overlayMode || m_renderingMask) {
        QWidget::paintEvent(event);
        return;
    }
    const Theme& theme = activeTheme();
    QPainter painter(this);
    // Backdrop by preference: the desktop snapshot, then the softened wallpaper, then the theme's
    // page background.
    if (!m_snapshot.isNull()) {
        // The snapshot is of the whole window; the page may sit inside it.
        const QPoint offset = mapTo(window(), QPoint(0, 0));
        // A page placed at (8, 40) in its window draws the window-sized snapshot from (-8, -40),
        // so the page shows exactly its own part of the snapshot.
        painter.drawImage(QRect(-offset, window()->size()), m_snapshot);
    } else if (!m_wallpaper.isNull()) {
        // Covering the page, aligned to the top centre.
        const QSize size = m_wallpaper.size().scaled(this->size(), Qt::KeepAspectRatioByExpanding);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // For a 1000-pixel-wide page and a wallpaper scaled to 1200 wide, x is -100, cropping 100
        // on each side; any extra height hangs off the bottom.
        painter.drawImage(QRect(QPoint((width() - size.width()) / 2, 0), size), m_wallpaper);
    } else {
        painter.fillRect(rect(), theme.pageBackground);
    }
    // The tint goes over whichever backdrop was drawn, with its alpha taken from the present
    // opacity. Dark themes use overlay::kDarkTint; light themes use the surface colour.
    const overlay::OverlayLook look = overlay::overlayLook(m_opacity, theme.isDark());
    const QColor tint = theme.isDark() ? QColor(QRgb(overlay::kDarkTint)) : theme.scheme.surface;
    painter.fillRect(rect(), withAlpha(tint, look.tintAlpha));
}

void PlannerHomePage::_writeClickThroughPreference() {
    try {
        // Stored under the local-scope key for click-through. A thrown write is swallowed, so the
        // toggle that called this still completes.
        m_env.prefs().setBool(LocalScope::boxName(LocalScope::kOverlayClickThrough), m_clickThrough);
    } catch (const std::exception&) {
        // Preference writes of the page fail silently.
    }
}

void PlannerHomePage::_setOpacity(double opacity) {
    // Clamps the value and refreshes the strip and the look only. Telling the overlay service is
    // left to the timer and the slider's release.
    m_opacity = overlay::clampOpacity(opacity);
    _updateOverlayChrome();
}

void PlannerHomePage::_dropSnapshot() {
    // Also stops a scheduled capture.
    m_snapshotTimer.stop();
    m_snapshot = QImage();
    update();
}

void PlannerHomePage::_setOverlayMode(bool enabled) {
    // Asking for the present state does nothing.
    if (enabled == m_overlayMode)
        return;
    if (enabled) {
        // When overlay mode is unavailable, the chrome is still refreshed so the button shows as
        // disabled with the reason, and the page stays normal.
        if (!OverlayControlService::unavailableReason().empty()) {
            _updateOverlayChrome();
            return;
        }
        m_overlayMode = true;
        // The opacity comes from the overlay service, so the strip shows the value stored there
        // rather than the page's previous one.
        m_opacity = OverlayControlService::backgroundOpacity();
        _loadOverlayWallpaper();
        // The service is given the window handle before the hotkey is registered and overlay mode
        // is entered.
        OverlayControlService::setMainWindow(window()->winId());
        m_hotKeyRegistered = OverlayControlService::setOverlayHotKeyEnabled(true);
        if (!m_hotKeyRegistered)
            showFloatingMessage(QStringLiteral("Ctrl+Shift+C 단축키 등록 실패 (다른 앱과 충돌일 수 있어요)"));
        // Every entry starts with click-through off, and that is stored, whatever the preference
        // said before.
        if (m_clickThrough) {
            m_clickThrough = false;
            _writeClickThroughPreference();
        }
        _updateOverlayChrome();
        // If entering fails, the call with false undoes the flag, the hotkey, the snapshot and the
        // service state; the reason then appears as a message.
        if (!OverlayControlService::enterOverlayMode()) {
            // The window system refused: back to a normal window, and the button says why.
            _setOverlayMode(false);
            showFloatingMessage(QString::fromStdString(OverlayControlService::unavailableReason()));
            return;
        }
        // The desktop capture waits 600 ms, while the mask is rebuilt on the next turn of the
        // event loop.
        _scheduleDesktopSnapshotUpdate(600);
        _scheduleHitTestMaskUpdate(0);
        return;
    }
    // Flags are cleared first, so the final chrome update shows the entry button and fades the
    // look back to normal.
    m_overlayMode = false;
    if (m_clickThrough) {
        m_clickThrough = false;
        _writeClickThroughPreference();
    }
    m_hotKeyRegistered = false;
    OverlayControlService::setOverlayHotKeyEnabled(false);
    _dropSnapshot();
    // Forgetting the saved opacity lets the next click-through session record the opacity at its
    // own start.
    m_opacityBeforeClickThrough.reset();
    OverlayControlService::exitOverlayMode();
    OverlayControlService::clearHitTestMask();
    _updateOverlayChrome();
}

void PlannerHomePage::_setOverlayClickThrough(bool enabled) {
    if (enabled == m_clickThrough)
        return;
    logLine("🧩 _setOverlayClickThrough enabled=" + std::string(enabled ? "true" : "false") + " current=" +
            (m_clickThrough ? "true" : "false") + " overlay=" + (m_overlayMode ? "true" : "false"));
    // Outside overlay mode, only the stored preference changes; nothing is applied to the window.
    if (!m_overlayMode) {
        m_clickThrough = enabled;
        _writeClickThroughPreference();
        return;
    }
    if (enabled) {
        // Click-through is refused without a registered hotkey, because the hotkey is what
        // switches it back, as the hint shows.
        if (!m_hotKeyRegistered) {
            showFloatingMessage(QStringLiteral("단축키 등록이 안돼 아이콘 클릭 모드를 켤 수 없어요."));
            return;
        }
        m_clickThrough = true;
        _writeClickThroughPreference();
        // Keeps an opacity that is already saved. After an off, the saved value has been cleared,
        // so the opacity at the next on is saved.
        if (!m_opacityBeforeClickThrough)
            m_opacityBeforeClickThrough = m_opacity;
        // Takes a snapshot at once if there is none, so the desktop shows behind the page as soon
        // as clicks pass through.
        if (m_snapshot.isNull())
            _refreshDesktopSnapshot();
        OverlayControlService::setClickThrough(true);
        logLine("🧩 click-through ON applied");
        _scheduleHitTestMaskUpdate(0);
        // Above the cap, the opacity is lowered both here and in the service. A page at 1.0 drops
        // to the cap, and 1.0 is brought back when click-through ends.
        if (m_opacity > overlay::kClickThroughOpacityCap) {
            m_opacity = overlay::kClickThroughOpacityCap;
            OverlayControlService::setBackgroundOpacity(overlay::kClickThroughOpacityCap);
        }
        showFloatingMessage(QStringLiteral("아이콘 클릭 모드 ON (Ctrl+Shift+C로 토글)"));
    } else {
        m_clickThrough = false;
        _writeClickThroughPreference();
        OverlayControlService::setClickThrough(false);
        logLine("🧩 click-through OFF applied");
        if (m_opacityBeforeClickThrough) {
            // Restores the saved opacity, clamped, and tells the service so the two agree.
            m_opacity = overlay::clampOpacity(*m_opacityBeforeClickThrough);
            m_opacityBeforeClickThrough.reset();
            OverlayControlService::setBackgroundOpacity(m_opacity);
        }
        // Dropping the snapshot sends the backdrop back to the wallpaper or the page background.
        _dropSnapshot();
    }
    _updateOverlayChrome();
    // Runs after the chrome update, so the mask reflects the strip's new state. With click-through
    // on, the update clears the mask instead.
    _scheduleHitTestMaskUpdate(0);
}

void PlannerHomePage::_onOverlayHotKey() {
    // Ignored while hidden or outside overlay mode, so a hotkey press then cannot flip the stored
    // preference.
    if (!isVisible() || !m_overlayMode)
        return;
    logLine("🧩 overlay hotkey fired (overlay=" + std::string(m_overlayMode ? "true" : "false") +
            ", clickThrough=" + (m_clickThrough ? "true" : "false") + ")");
    _setOverlayClickThrough(!m_clickThrough);
}

void PlannerHomePage::_onOpacitySliderMoved(int position) {
    _setOpacity(overlay::opacityAtSliderPosition(position));
    // Each step paints at once. Restarting m_opacityTimer stores the value only after the slider
    // pauses.
    m_opacityTimer.start();
}

void PlannerHomePage::_onOpacitySliderReleased() {
    // The release stores at once and cancels the timer's pending store.
    m_opacityTimer.stop();
    OverlayControlService::setBackgroundOpacity(m_opacity);
}

void PlannerHomePage::_loadOverlayWallpaper() {
    // Ignores a call made while a load is in progress.
    if (m_wallpaperLoading)
        return;
    m_wallpaperLoading = true;
    const auto path = DesktopWallpaperService::getCurrentPath();
    std::optional<QImage> image;
    if (path)
        image = DesktopWallpaperService::buildImageProvider(*path);
    // With no path or no image, both are cleared, so paintEvent falls back to the snapshot or the
    // page background.
    if (!image) {
        m_wallpaper = QImage();
        m_wallpaperPath.clear();
    } else if (*path != m_wallpaperPath || m_wallpaper.isNull()) {
        m_wallpaperPath = *path;
        m_wallpaper = softened(*image);
    }
    m_wallpaperLoading = false;
    update();
}

void PlannerHomePage::_scheduleDesktopSnapshotUpdate(int delayMs) {
    if (!m_overlayMode)
        return;
    // Restarting the timer replaces any earlier schedule, so a burst of requests yields one
    // capture.
    m_snapshotTimer.start(delayMs);
}

void PlannerHomePage::_refreshDesktopSnapshot() {
    // Skips a capture while one is running or outside overlay mode.
    if (m_snapshotRunning || !m_overlayMode)
        return;
    m_snapshotRunning = true;
    try {
        // Captures at physical size: a 1280×720 window at ratio 1.5 asks for 1920×1080.
        const qreal ratio = window()->devicePixelRatioF();
        const QSize size = window()->size();
        const auto result = DesktopCaptureService::captureDesktop(int(std::lround(size.width() * ratio)),
                                                                  int(std::lround(size.height() * ratio)));
        if (!result) {
            logLine("🧪 desktop snapshot failed");
            _dropSnapshot();
        } else {
            logLine("🧪 desktop snapshot " + std::to_string(result->width) + "x" +
                    std::to_string(result->height) + " bytes=" + std::to_string(result->pixels.size()));
            // Blue, green, red and a fourth byte: what RGB32 holds on a little-endian machine.
            QImage image(reinterpret_cast<const uchar*>(result->pixels.data()), result->width, result->height,
                         result->width * 4, QImage::Format_RGB32);
            // The QImage above wraps the result's buffer without owning it, so the copy must be
            // made before result goes out of scope.
            m_snapshot = image.copy();
            // Marks the image as physical pixels, so its logical size matches the window's.
            m_snapshot.setDevicePixelRatio(ratio);
            update();
            OverlayControlService::moveBelowAllWindows();
        }
    } catch (const std::exception&) {
        // A failed snapshot leaves the backdrop as it was.
    }
    // Cleared after the try, so a thrown capture does not block later ones.
    m_snapshotRunning = false;
}

void PlannerHomePage::_scheduleHitTestMaskUpdate(int delayMs) {
    // Restarting merges repeated requests into one mask update after the last delay.
    m_maskTimer.start(delayMs);
}

void PlannerHomePage::_updateHitTestMaskNow() {
    // In normal mode, or while clicks pass through, there is no mask: the test copy is emptied and
    // the service's mask is cleared.
    if (!m_overlayMode || m_clickThrough) {
        m_lastMask.clear();
        m_lastMaskSize = {};
        OverlayControlService::clearHitTestMask();
        return;
    }
    // Skips the update while one is rendering, or when the page has no area.
    if (m_maskRunning || width() <= 0 || height() <= 0)
        return;
    m_maskRunning = true;
    try {
        // What the page shows, without its backdrop, at a quarter of its physical size.
        const qreal scale = overlay::kMaskScale * devicePixelRatioF();
        const QSize size(std::max(1, int(std::lround(width() * scale))),
                         std::max(1, int(std::lround(height() * scale))));
        QImage image(size, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        // paintEvent sees this flag and skips the backdrop, so only cards and controls leave alpha
        // in the image.
        m_renderingMask = true;
        {
            QPainter painter(&image);
            painter.scale(scale, scale);
            // Only DrawChildren is passed, without DrawWindowBackground, so the page's own
            // background is not filled either.
            render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        m_renderingMask = false;
        // Returns no mask if it cannot build one; the service's mask is then left as it was.
        auto mask =
            overlay::hitTestMaskFromRgba(image.constBits(), std::size_t(image.sizeInBytes()), image.width(),
                                         image.height(), std::size_t(image.bytesPerLine()));
        if (mask) {
            // Every control on show takes the mouse over the whole of it: at a quarter of the size the
            // alpha of a line icon, a slider's groove or a bare label's text falls below the threshold.
            for (const QWidget* control : findChildren<QWidget*>()) {
                if (!takesClicks(*control))
                    continue;
                // visibleRegion drops any parts that are clipped or covered. Its bounding box,
                // mapped into page coordinates, is marked at the mask's scale.
                const QRect shown = control->visibleRegion().boundingRect();
                if (shown.isEmpty())
                    continue;
                const QPoint at = control->mapTo(this, shown.topLeft());
                overlay::markRectangle(*mask, {at.x(), at.y(), shown.width(), shown.height()}, scale);
            }
            // The mask is of the page; the window's client area may be larger (margins around the page).
            overlay::HitTestMask windowMask = *mask;
            const QPoint offset = mapTo(window(), QPoint(0, 0));
            // Only when the page does not fill its window. The page mask is copied into a zeroed
            // window-sized mask at the page's offset: a page at (10, 20) with scale 0.5 lands at
            // (5, 10), and cells past the right or bottom edge are dropped.
            if (window() != this && (offset != QPoint(0, 0) || window()->size() != this->size())) {
                const int w = std::max(1, int(std::lround(window()->width() * scale)));
                const int h = std::max(1, int(std::lround(window()->height() * scale)));
                const int dx = int(std::lround(offset.x() * scale));
                const int dy = int(std::lround(offset.y() * scale));
                windowMask = {w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h), 0)};
                for (int y = 0; y < mask->height; ++y)
                    for (int x = 0; x < mask->width; ++x)
                        if (x + dx < w && y + dy < h)
                            windowMask.bits[std::size_t(y + dy) * std::size_t(w) + std::size_t(x + dx)] =
                                mask->bits[std::size_t(y) * std::size_t(mask->width) + std::size_t(x)];
            }
            logLine("🧭 hit-test mask=" + std::to_string(windowMask.width) + "x" +
                    std::to_string(windowMask.height) + " alpha>" +
                    std::to_string(overlay::kMaskAlphaThreshold) + " scale=0.25");
            // Kept for the test accessors, then handed to the service at the window's mask size.
            m_lastMask = windowMask.bits;
            m_lastMaskSize = QSize(windowMask.width, windowMask.height);
            OverlayControlService::setHitTestMask(windowMask.bits, windowMask.width, windowMask.height);
        }
    } catch (const std::exception& e) {
        // Resets the flag, because a throw during render would otherwise leave the backdrop
        // unpainted.
        m_renderingMask = false;
        logLine(std::string("⚠️ hit-test mask failed: ") + e.what());
    }
    // Cleared outside the try, so a failed update does not block the next one.
    m_maskRunning = false;
}

}  // namespace lumaplan
