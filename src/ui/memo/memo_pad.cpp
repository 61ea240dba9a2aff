/*
 * Builds the memo editor widget, a formatting toolbar over a rich-text editor, and ties it to
 * storage. Edits travel from contentsChanged through _onChanged and _scheduleSave into a
 * single-shot timer. On the environment clock, _onSaveTimer either rearms the timer or calls
 * _saveNow. _saveNow encodes the document with MemoPadCodec and writes it through StorageService
 * when it differs from m_lastSavedText. _loadMemo goes the other way, guarded by m_loading so that
 * loading never schedules a save.
 */
#include "ui/memo/memo_pad.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "core/clock.h"
#include "core/log.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "ui/memo/memo_pad_codec.h"

namespace lumaplan {

namespace {

// Drawn at twice the logical size with a device pixel ratio of 2 so the circle stays sharp on
// high-density screens; the 1-pixel inset keeps the antialiased edge off the pixmap's border.
QIcon swatchIcon(const QColor& colour, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    return QIcon(pixmap);
}

QToolButton* toolButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFixedSize(32, 32);
    // A click formats the text and leaves the keyboard in the editor; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

MemoPad::MemoPad(PlannerEnvironment environment, QWidget* parent)
    : QWidget(parent), m_env(environment), m_storage(environment) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(2);
    m_bold = toolButton(QStringLiteral("B"), this);
    QFont bold = m_bold->font();
    bold.setBold(true);
    m_bold->setFont(bold);
    m_italic = toolButton(QStringLiteral("I"), this);
    QFont italic = m_italic->font();
    italic.setItalic(true);
    m_italic->setFont(italic);
    m_strike = toolButton(QStringLiteral("S"), this);
    QFont strike = m_strike->font();
    strike.setStrikeOut(true);
    m_strike->setFont(strike);
    m_color = toolButton(QString(), this);
    // The colour button shows a swatch of the palette's first colour instead of text.
    m_color->setIcon(swatchIcon(QColor(0xFF, 0x52, 0x52), 18));
    for (QToolButton* button : {m_bold, m_italic, m_strike, m_color})
        toolbar->addWidget(button);
    toolbar->addStretch(1);
    layout->addLayout(toolbar);

    m_editor = new QTextEdit(this);
    m_editor->setObjectName(QStringLiteral("memoPadEditor"));
    m_editor->setAcceptRichText(false);  // pasted text comes in plain; formats come from the toolbar
    m_editor->setFrameShape(QFrame::NoFrame);
    // Tab leaves the pad like every other field, so the keyboard is never caught in it.
    m_editor->setTabChangesFocus(true);
    layout->addWidget(m_editor, 1);

    // After a toolbar button (and the colour dialog) the keyboard is back in the editor.
    connect(m_bold, &QToolButton::clicked, this, [this] {
        _toggleStyle(QStringLiteral("bold"));
        m_editor->setFocus(Qt::OtherFocusReason);
    });
    connect(m_italic, &QToolButton::clicked, this, [this] {
        _toggleStyle(QStringLiteral("italic"));
        m_editor->setFocus(Qt::OtherFocusReason);
    });
    connect(m_strike, &QToolButton::clicked, this, [this] {
        _toggleStyle(QStringLiteral("strike"));
        m_editor->setFocus(Qt::OtherFocusReason);
    });
    connect(m_color, &QToolButton::clicked, this, [this] {
        _pickColorAndApply();
        m_editor->setFocus(Qt::OtherFocusReason);
    });
    // The editor's usual formatting keys.
    auto shortcut = [this](const QKeySequence& keys, const QString& attribute) {
        auto* action = new QAction(m_editor);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, attribute] { _toggleStyle(attribute); });
        m_editor->addAction(action);
    };
    shortcut(QKeySequence::Bold, QStringLiteral("bold"));
    shortcut(QKeySequence::Italic, QStringLiteral("italic"));
    // Underline has this shortcut but no toolbar button.
    shortcut(QKeySequence::Underline, QStringLiteral("underline"));
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), QStringLiteral("strike"));

    // Single-shot: each edit restarts it instead of letting it fire repeatedly.
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &MemoPad::_onSaveTimer);
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, &MemoPad::_onChanged);

    _retranslate();
    // m_scope is also set inside _loadMemo, but setting it here gives it a value even when that
    // load throws.
    m_scope = LocalScope::scopeSuffix();
    _loadMemo();
    // A storage notice reloads the memo only while the editor lacks focus, so text being typed is
    // never replaced by the stored copy.
    m_subscription = m_env.notices().stream([this](const std::string& topic) {
        if (topic == ChangeTopic::kStorage && !m_editor->hasFocus())
            _loadMemo();
    });
    // The registration lets a program-wide flush write a waiting edit at exit.
    m_pendingSave = PendingSaves::instance().add([this] { flushPendingSave(); });
}

// The registration is cancelled first, so the shared flush can no longer call into a pad being
// destroyed. Then any waiting edit is written, and only after that does the pad stop listening for
// storage notices.
MemoPad::~MemoPad() {
    m_pendingSave.cancel();
    flushPendingSave();
    m_subscription.cancel();
}

void MemoPad::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
    QWidget::changeEvent(event);
}

void MemoPad::_retranslate() {
    m_editor->setPlaceholderText(tr("Write a memo..."));
    m_bold->setToolTip(tr("Bold"));
    m_italic->setToolTip(tr("Italic"));
    m_strike->setToolTip(tr("Strike"));
    m_color->setToolTip(tr("Color"));
}

void MemoPad::_loadMemo() {
    try {
        // A missing memo loads as an empty string, which decodes to an empty document.
        const QString stored = QString::fromStdString(m_storage.loadMemo().value_or(std::string()));
        // m_loading is raised only around the decode, so the contentsChanged signals it causes do
        // not schedule a save. Setting m_lastSavedText to the stored text means an unchanged
        // reload is never written back.
        m_loading = true;
        MemoPadCodec::decodeToDocument(stored, *m_editor->document());
        m_lastSavedText = stored;
        m_scope = LocalScope::scopeSuffix();
        m_loading = false;
    } catch (const std::exception& e) {
        // The flag is lowered on failure too; otherwise every later edit would be ignored by
        // _onChanged.
        m_loading = false;
        logLine(std::string("[MemoPad] load failed: ") + e.what());
    }
}

void MemoPad::_onChanged() {
    if (m_loading)
        return;
    _scheduleSave();
}

void MemoPad::_scheduleSave() {
    // The last edit's time is recorded on the environment clock; restarting the timer only
    // guarantees a later check.
    m_lastChangeMicros = m_env.time().nowMicroseconds();
    m_saveTimer.start(kSaveDelayMs);
}

void MemoPad::_onSaveTimer() {
    // For example, with the last edit at 10 000 000 µs and now at 10 500 000 µs, waited is 500 ms,
    // so the timer is rearmed for the remaining 300 ms.
    const std::int64_t waited = (m_env.time().nowMicroseconds() - m_lastChangeMicros) / 1000;
    if (waited < kSaveDelayMs) {
        m_saveTimer.start(static_cast<int>(kSaveDelayMs - waited));
        return;
    }
    _saveNow();
}

void MemoPad::flushPendingSave() {
    // An active timer is the only sign that an edit is waiting. _saveNow stops the timer, so a
    // second flush does nothing.
    if (m_saveTimer.isActive())
        _saveNow();
}

void MemoPad::_saveNow() {
    // The timer is stopped before any early return, so a dropped save also clears the waiting
    // state.
    m_saveTimer.stop();
    // If the signed-in account changed since the load, writing now would put the earlier account's
    // text into the new account's memo.
    if (LocalScope::scopeSuffix() != m_scope) {
        logLine("[MemoPad] the account changed: an unsaved edit of the previous account is dropped");
        return;
    }
    try {
        const QString text = MemoPadCodec::encodeDocument(*m_editor->document());
        // Identical text is not written, for example after edits are undone back to the saved
        // content.
        if (text == m_lastSavedText)
            return;
        m_lastSavedText = text;
        m_storage.saveMemo(text.toStdString(), m_env.time().now().toUtc());
    } catch (const std::exception& e) {
        logLine(std::string("[MemoPad] save failed: ") + e.what());
    }
}

void MemoPad::_toggleStyle(const QString& attribute) {
    // The format at the cursor decides the direction. For bold, any weight above Normal counts as
    // set, so a DemiBold run toggles to Normal. Merging a format that holds only the changed
    // property leaves the other attributes untouched. An unknown attribute name changes nothing.
    const QTextCharFormat current = m_editor->currentCharFormat();
    QTextCharFormat change;
    if (attribute == QLatin1String("bold"))
        change.setFontWeight(current.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    else if (attribute == QLatin1String("italic"))
        change.setFontItalic(!current.fontItalic());
    else if (attribute == QLatin1String("underline"))
        change.setFontUnderline(!current.fontUnderline());
    else if (attribute == QLatin1String("strike"))
        change.setFontStrikeOut(!current.fontStrikeOut());
    else
        return;
    m_editor->mergeCurrentCharFormat(change);
}

// Nine opaque colours, then a translucent black last; the colour dialog lays them out five to a
// row.
const QList<QColor>& MemoPad::swatchColors() {
    static const QList<QColor> colours = {
        QColor(0xFF, 0x52, 0x52),       QColor(0xFF, 0xAB, 0x40), QColor(0xFF, 0xC1, 0x07),
        QColor(0x4C, 0xAF, 0x50),       QColor(0x00, 0x96, 0x88), QColor(0x44, 0x8A, 0xFF),
        QColor(0x3F, 0x51, 0xB5),       QColor(0xE0, 0x40, 0xFB), QColor(0xFF, 0x40, 0x81),
        QColor(0x00, 0x00, 0x00, 0xDD),
    };
    return colours;
}

// For example, QColor(0x44, 0x8A, 0xFF) gives "#448AFF". The last swatch's alpha is not part of
// the text, so it is stored as "#000000".
QString MemoPad::colorTextOf(const QColor& colour) {
    return QStringLiteral("#%1%2%3")
        .arg(colour.red(), 2, 16, QLatin1Char('0'))
        .arg(colour.green(), 2, 16, QLatin1Char('0'))
        .arg(colour.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void MemoPad::_applyColor(const QColor& colour) {
    QTextCharFormat change;
    const QString text = colorTextOf(colour);
    // The foreground is rebuilt from the colour text so the editor shows what will be stored; the
    // translucent black swatch is therefore applied as opaque black.
    change.setForeground(QColor(text));
    m_editor->mergeCurrentCharFormat(change);
}

void MemoPad::_pickColorAndApply() {
    // The dialog is modal and lives on the stack. The swatch lambdas capture it and picked by
    // reference, which holds because exec() returns before either goes out of scope.
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Text color"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QGridLayout;
    QColor picked;
    const QList<QColor>& colours = swatchColors();
    for (int i = 0; i < colours.size(); ++i) {
        auto* swatch = new QToolButton(&dialog);
        swatch->setObjectName(QStringLiteral("swatch%1").arg(i));
        swatch->setAutoRaise(true);
        swatch->setIcon(swatchIcon(colours[i], 32));
        swatch->setIconSize(QSize(32, 32));
        connect(swatch, &QToolButton::clicked, &dialog, [&dialog, &picked, colour = colours[i]] {
            picked = colour;
            dialog.accept();
        });
        // Five columns: i = 7 lands in row 1, column 2.
        grid->addWidget(swatch, i / 5, i % 5);
    }
    layout->addLayout(grid);
    auto* cancel = new QPushButton(tr("Cancel"), &dialog);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // picked stays invalid unless a swatch set it, so closing the dialog any other way applies
    // nothing.
    if (dialog.exec() == QDialog::Accepted && picked.isValid())
        _applyColor(picked);
}

}  // namespace lumaplan
