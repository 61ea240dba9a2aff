#include "ui/quest/todo_quest_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "core/quests/todo_quest_engine.h"
#include "state/todo_quest_provider.h"
#include "ui/calendar/calendar_colors.h"
#include "ui/quest/quest_row.h"
#include "ui/quest/quest_texts.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/asset_paths.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// A nextXp above this value marks the last tier: the bar shows full, the EXP line drops its "/
// next" part, and no next tier is named.
constexpr std::int64_t kNoNextTier = 536870911;

// Draws the picture into a size×size square clipped to rounded corners. The backing pixmap is
// twice that size at device pixel ratio 2, so it stays sharp on high-density screens. A null
// source gets a placeholder: a frame crossed by a diagonal, drawn on the theme's highest surface
// colour.
QPixmap rounded(const QPixmap& source, int size, int radius) {
    QPixmap out(size * 2, size * 2);
    out.setDevicePixelRatio(2.0);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(path);
    if (source.isNull()) {
        painter.fillRect(QRectF(0, 0, size, size), activeTheme().scheme.surfaceContainerHighest);
        painter.setPen(QPen(activeTheme().scheme.onSurfaceVariant, 2));
        const QRectF frame(size * 0.3, size * 0.32, size * 0.4, size * 0.36);
        painter.drawRect(frame);
        painter.drawLine(frame.bottomLeft(), frame.topRight());  // a crossed picture: none to show
    } else {
        // The whole source is scaled into the square whatever its aspect ratio.
        painter.drawPixmap(QRectF(0, 0, size, size), source, source.rect());
    }
    return out;
}

QString label(std::string_view text) {
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The path built from the image key is tried first, and the path from the raw tier key is the
// fallback.
QStringList TodoQuestDialog::tierPictureCandidates(const QString& tierKey) {
    const QString imageKey =
        QString::fromStdString(TodoQuestEngine::tierImageKeyForTierKey(tierKey.toStdString()));
    return {QStringLiteral("assets/tiers/") + imageKey + QStringLiteral(".png"),
            QStringLiteral("assets/tiers/") + tierKey + QStringLiteral(".png")};
}

// Returns the first candidate that findAsset locates and that loads as a pixmap. When none does it
// returns a null pixmap, which rounded turns into the placeholder.
QPixmap TodoQuestDialog::tierPicture(const QString& tierKey) {
    for (const QString& candidate : tierPictureCandidates(tierKey)) {
        const QString path = findAsset(candidate);
        if (path.isEmpty())
            continue;
        QPixmap picture(path);
        if (!picture.isNull())
            return picture;
    }
    return {};
}

double TodoQuestDialog::tierFill(std::int64_t xp) {
    const TierMeta tier = TodoQuestEngine::_tierMetaForXpOnly(xp);
    if (tier.nextXp > kNoNextTier)
        return 1.0;
    // Returns the fraction of the way from the tier's start to the next tier, clamped to 0..1;
    // start 10, next 30 and xp 15 give 0.25.
    return std::clamp(
        static_cast<double>(xp - tier.startXp) / static_cast<double>(tier.nextXp - tier.startXp), 0.0, 1.0);
}

TodoQuestDialog::TodoQuestDialog(TodoQuestProvider& provider, std::optional<AuthUser> user, QWidget* parent)
    : QDialog(parent), m_provider(provider), m_user(std::move(user)) {
    setObjectName(QStringLiteral("todoQuestDialog"));
    if (parent) {
        const QSize window = parent->window()->size();
        // The size follows the parent's window: 92% of its width within 320..560 and 82% of its
        // height within 420..680. A 1000x800 window gives 560x656.
        resize(std::clamp(static_cast<int>(window.width() * 0.92), 320, 560),
               std::clamp(static_cast<int>(window.height() * 0.82), 420, 680));
    } else {
        resize(520, 640);
    }
    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(this);
    ThemeFonts::setTextSize(m_title, 20, QFont::Bold);
    titleRow->addWidget(m_title, 1);
    auto* manage = new QToolButton(this);
    manage->setObjectName(QStringLiteral("questManage"));
    ThemedIcon::set(manage, IconKind::Tune, IconRole::OnSurfaceVariant, 22);
    manage->setAutoRaise(true);
    manage->setToolTip(tr("Manage"));
    connect(manage, &QToolButton::clicked, this, &TodoQuestDialog::openManage);
    auto* help = new QToolButton(this);
    ThemedIcon::set(help, IconKind::Help, IconRole::OnSurfaceVariant, 22);
    help->setAutoRaise(true);
    help->setToolTip(tr("Help"));
    connect(help, &QToolButton::clicked, this, &TodoQuestDialog::openHelp);
    titleRow->addWidget(manage);
    titleRow->addWidget(help);
    layout->addLayout(titleRow);
    m_account = new QLabel(this);
    m_account->setObjectName(QStringLiteral("questAccount"));
    layout->addWidget(m_account);

    auto* tier = new QHBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("tierPicture"));
    m_picture->setFixedSize(96, 96);
    tier->addWidget(m_picture);
    auto* tierText = new QVBoxLayout;
    m_tierLabel = new QLabel(this);
    ThemeFonts::setTextSize(m_tierLabel, 18, QFont::Bold);
    tierText->addWidget(m_tierLabel);
    m_bar = new QProgressBar(this);
    // The range 0..1000 lets _rebuild map tierFill's fraction to steps of one per mille.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(10);
    tierText->addWidget(m_bar);
    auto* expRow = new QHBoxLayout;
    m_exp = new QLabel(this);
    m_exp->setObjectName(QStringLiteral("questExp"));
    m_next = new QLabel(this);
    m_next->setAlignment(Qt::AlignRight);
    expRow->addWidget(m_exp, 1);
    expRow->addWidget(m_next);
    tierText->addLayout(expRow);
    tier->addLayout(tierText, 1);
    layout->addLayout(tier);

    m_section = new QLabel(this);
    ThemeFonts::setTextSize(m_section, 18, QFont::Bold);
    layout->addWidget(m_section);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget(scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_listHost);
    layout->addWidget(scroll, 1);
    // The button gets its text in _rebuild, which finds it by the object name questClose, so a
    // language change retranslates it.
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("questClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Every provider change redraws the dialog, including changes made from the management dialog
    // or by ticking a row here.
    connect(&m_provider, &TodoQuestProvider::changed, this, &TodoQuestDialog::_rebuild);
    _rebuild();
}

void TodoQuestDialog::changeEvent(QEvent* event) {
    // The rebuild runs before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        _rebuild();
    QDialog::changeEvent(event);
}

QString TodoQuestDialog::accountText() const {
    return m_account->text();
}

QString TodoQuestDialog::expText() const {
    return m_exp->text();
}

// Rebuilds the whole dialog from the provider and the stored user, so it is safe to call any
// number of times: the header texts, the tier block and every quest row are produced fresh each
// time.
void TodoQuestDialog::_rebuild() {
    setWindowTitle(tr("To-do Quest"));
    m_title->setText(tr("To-do Quest"));
    m_account->setText(QuestTexts::accountLine(m_user));
    const std::int64_t xp = m_provider.xpRecord().xp;
    const TierMeta tier = TodoQuestEngine::_tierMetaForXpOnly(xp);
    const QString key = label(tier.key);
    m_picture->setPixmap(rounded(tierPicture(key), 96, 16));
    m_tierLabel->setText(label(tier.label));
    m_bar->setValue(static_cast<int>(tierFill(xp) * 1000));
    // The EXP line and the next-tier label both depend on whether this is the last tier.
    const bool last = tier.nextXp > kNoNextTier;
    m_exp->setText(last ? QStringLiteral("EXP %1").arg(xp)
                        : QStringLiteral("EXP %1 / %2").arg(xp).arg(tier.nextXp));
    // The next tier's name comes from looking up the tier at nextXp itself.
    m_next->setText(last ? tr("Max tier") : label(TodoQuestEngine::_tierMetaForXpOnly(tier.nextXp).label));
    m_section->setText(tr("This week"));
    if (auto* close = findChild<QPushButton*>(QStringLiteral("questClose")))
        close->setText(tr("Close"));

    // Each item is taken from the front until the layout is empty, which also removes the trailing
    // stretch. A spacer has no widget, so item->widget() is null there and deleting it does
    // nothing.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const DateTime now = m_provider.clock().now();
    std::vector<WeeklyQuest> quests = m_provider.activeWeeklyQuestsForDate(now);
    // Quests scheduled for deletion are left out of this week's list even while they are still
    // active.
    std::erase_if(quests, [](const WeeklyQuest& q) { return q.pendingDeletedAtWeekKey.has_value(); });
    if (quests.empty()) {
        auto* none =
            new QLabel(tr("No quests added.\nAdd them from the manage button in the top right."), m_listHost);
        none->setAlignment(Qt::AlignCenter);
        m_list->addWidget(none);
    }
    const std::string weekKey = TodoQuestEngine::weekKey(now);
    const std::string today = TodoQuestEngine::dateKey(now);
    for (const WeeklyQuest& quest : quests) {
        const WeeklyQuestProgress progress = m_provider.progressForWeek(quest, weekKey);
        // Complete takes precedence over done today, so a quest that reached its target shows the
        // filled check even if it was ticked today.
        const bool complete = progress.achievedCount >= progress.target;
        const bool doneToday = std::find(progress.doneDateKeys.begin(), progress.doneDateKeys.end(), today) !=
                               progress.doneDateKeys.end();
        // Every row here is tappable and 60 px high; the mark alone decides whether a tap does
        // anything.
        auto* row = new QuestRow(quest, progress,
                                 complete    ? QuestRow::Mark::Complete
                                 : doneToday ? QuestRow::Mark::DoneToday
                                             : QuestRow::Mark::Open,
                                 true, 60, m_listHost);
        connect(row, &QuestRow::tapped, this, [this](const QString& id) {
            // The message appears only when markDoneToday returns a result and this dialog is
            // still visible.
            const auto result = m_provider.markDoneToday(id.toStdString(), m_provider.clock().now());
            if (result && isVisible())
                FloatingMessage::of(this)->showMessage(QuestTexts::markDoneMessage(*result));
        });
        m_list->addWidget(row);
    }
    m_list->addStretch(1);
}

void TodoQuestDialog::openManage() {
    // The management dialog is modal and listens to the same provider, so its changes redraw both
    // dialogs.
    WeeklyQuestManageDialog dialog(m_provider, this);
    dialog.exec();
}

void TodoQuestDialog::openHelp() {
    QMessageBox box(this);
    box.setWindowTitle(tr("To-do Quest"));
    box.setText(
        tr("- Quests are managed separately from to-dos.\n- You can set weekly goals for each quest.\n"
           "- Each completion grants 1 EXP. Reaching the weekly goal grants bonus EXP based on the count.\n"
           "- You can only complete today's quests.\n- Deletions run every Sunday at 00:00."));
    box.addButton(tr("Close"), QMessageBox::AcceptRole);
    box.exec();
}

// ----- management -----

WeeklyQuestManageDialog::WeeklyQuestManageDialog(TodoQuestProvider& provider, QWidget* parent)
    : QDialog(parent), m_provider(provider) {
    // The width is fixed at 520 and the height is 72% of the parent window within 360..620.
    // Without a parent the height is taken as 700, which gives 504.
    setObjectName(QStringLiteral("weeklyQuestManageDialog"));
    setWindowTitle(tr("Quest management"));
    const int windowHeight = parent ? parent->window()->height() : 700;
    resize(520, std::clamp(static_cast<int>(windowHeight * 0.72), 360, 620));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("Quest management"), this);
    ThemeFonts::setTextSize(title, 20, QFont::Bold);
    layout->addWidget(title);
    auto* entry = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("newQuest"));
    m_field->setPlaceholderText(tr("New quest"));
    entry->addWidget(m_field, 1);
    auto* targetBox = new QVBoxLayout;
    targetBox->addWidget(new QLabel(tr("Per week"), this));
    m_target = new QComboBox(this);
    for (int n = 1; n <= 7; ++n)
        m_target->addItem(tr("%1x").arg(n), n);
    m_target->setCurrentIndex(2);
    targetBox->addWidget(m_target);
    entry->addLayout(targetBox);
    m_add = new QPushButton(tr("Add"), this);
    m_add->setObjectName(QStringLiteral("questAdd"));
    connect(m_add, &QPushButton::clicked, this, &WeeklyQuestManageDialog::_addQuest);
    connect(m_field, &QLineEdit::returnPressed, this, &WeeklyQuestManageDialog::_addQuest);
    entry->addWidget(m_add);
    layout->addLayout(entry);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("questInfo"));
    layout->addWidget(m_info);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget(scroll);
    m_list = new QVBoxLayout(m_listHost);
    scroll->setWidget(m_listHost);
    layout->addWidget(scroll, 1);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(&m_provider, &TodoQuestProvider::changed, this, &WeeklyQuestManageDialog::_rebuild);
    _rebuild();
}

void WeeklyQuestManageDialog::setNewQuest(const QString& title, int targetPerWeek) {
    m_field->setText(title);
    // The target is clamped to 1..7 and turned into an index, so 9 selects 7x and 0 selects 1x.
    m_target->setCurrentIndex(std::clamp(targetPerWeek, 1, 7) - 1);
}

bool WeeklyQuestManageDialog::canAdd() const {
    // Reports the Add button's enabled state, which _rebuild sets from the active quest count.
    return m_add->isEnabled();
}

QString WeeklyQuestManageDialog::infoText() const {
    return m_info->text();
}

QStringList WeeklyQuestManageDialog::entrySubtitles() const {
    return m_subtitles;
}

// Stores the last message so it can be read back, then shows it as a floating message.
void WeeklyQuestManageDialog::_say(const QString& text) {
    m_lastMessage = text;
    FloatingMessage::of(this)->showMessage(text);
}

void WeeklyQuestManageDialog::_addQuest() {
    const QString title = m_field->text().trimmed();
    // An empty or whitespace-only title is ignored without a message.
    if (title.isEmpty())
        return;
    try {
        // The field is cleared only on success. Any std::exception from addWeeklyQuest is reported
        // as the limit message, and the typed text stays in the field.
        m_provider.addWeeklyQuest(kLimit, m_target->currentData().toInt(), title.toStdString());
        m_field->clear();
        _say(tr("Quest added."));
    } catch (const std::exception&) {
        _say(QuestTexts::limitMessage(kLimit));
    }
}

void WeeklyQuestManageDialog::_rebuild() {
    // The active count for the current week both disables Add once it reaches kLimit and fills the
    // info line.
    const int active = m_provider.activeQuestCountForWeekKey(m_provider.currentWeekKey());
    m_add->setEnabled(active < kLimit);
    m_info->setText(QuestTexts::availableInfo(active, kLimit));
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // m_subtitles is rebuilt in the same order as the rows, one entry per listed quest.
    m_subtitles.clear();
    std::vector<WeeklyQuest> quests = m_provider.weeklyQuests();
    // Quests already marked deleted are dropped, while quests only pending deletion stay and get
    // an undo button.
    std::erase_if(quests, [](const WeeklyQuest& q) { return q.deleted; });
    if (quests.empty()) {
        m_list->addWidget(new QLabel(tr("No quests added."), m_listHost));
    }
    for (const WeeklyQuest& quest : quests) {
        QString subtitle = QuestTexts::weeklyTarget(quest.targetPerWeek);
        // A scheduled update adds its effective week key to the subtitle.
        if (quest.pendingEffectiveWeekKey)
            subtitle += QStringLiteral(" (") + tr("Legacy update scheduled: ") +
                        QString::fromStdString(*quest.pendingEffectiveWeekKey) + QLatin1Char(')');
        const bool pendingDelete = quest.pendingDeletedAtWeekKey.has_value();
        if (pendingDelete)
            subtitle += QStringLiteral(" (") + tr("Delete pending: ") +
                        QString::fromStdString(*quest.pendingDeletedAtWeekKey) + QStringLiteral(" 00:00)");
        m_subtitles << subtitle;
        auto* row = new QWidget(m_listHost);
        auto* rowLayout = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        auto* title = new QPushButton(QString::fromStdString(quest.title), row);
        title->setFlat(true);
        title->setProperty(ThemeStyleSheet::kRoleProperty, "text");
        title->setCursor(Qt::PointingHandCursor);
        title->setStyleSheet(
            QStringLiteral(
                "QPushButton { text-align: left; font-weight: bold; color: %1; padding-left: 0px; }")
                .arg(activeTheme().scheme.onSurface.name()));
        // A quest pending deletion gets a disabled title, and the rename handler is connected only
        // in the other branch.
        title->setEnabled(!pendingDelete);
        texts->addWidget(title);
        auto* sub = new QLabel(subtitle, row);
        sub->setObjectName(QStringLiteral("questSubtitle"));
        texts->addWidget(sub);
        rowLayout->addLayout(texts, 1);
        auto* action = new QToolButton(row);
        action->setAutoRaise(true);
        // The id is copied so the lambdas keep their own value after the quests vector is gone.
        const std::string id = quest.id;
        if (pendingDelete) {
            ThemedIcon::set(action, IconKind::Undo, IconRole::Primary);
            action->setToolTip(tr("Cancel delete"));
            connect(action, &QToolButton::clicked, this, [this, id] {
                m_provider.cancelDeleteWeeklyQuest(id);
                _say(tr("Deletion cancelled."));
            });
        } else {
            action->setIcon(PaintedIcon::icon(IconKind::Delete, MaterialColors::red));
            action->setToolTip(tr("Schedule delete"));
            const QString questTitle = QString::fromStdString(quest.title);
            connect(action, &QToolButton::clicked, this, [this, id, questTitle] {
                // The date in the prompt is the next week key, computed from the clock at click
                // time.
                const QString next =
                    QString::fromStdString(TodoQuestEngine::nextWeekKey(m_provider.clock().now()));
                ConfirmRequest request{
                    tr("Delete?"),
                    tr("Mark \"%1\" for deletion.\nIt will be deleted on %2 00:00 (Sunday).")
                        .arg(questTitle, next),
                    tr("Cancel"), tr("Schedule")};
                // Cancelling the prompt leaves the quest untouched.
                if (!askToConfirm(this, request))
                    return;
                m_provider.deleteWeeklyQuest(id);
                _say(tr("Deletion scheduled. (applies Sunday)"));
            });
            // The lambda holds a copy of the quest as it was at this rebuild, and the rename sends
            // that copy with only the title changed.
            connect(title, &QPushButton::clicked, this, [this, quest] {
                bool ok = false;
                const QString name =
                    QInputDialog::getText(this, tr("Edit quest"), tr("Quest name"), QLineEdit::Normal,
                                          QString::fromStdString(quest.title), &ok);
                // A cancelled dialog or a blank name keeps the old title. Otherwise the name is
                // trimmed before it is saved.
                if (!ok || name.trimmed().isEmpty())
                    return;
                WeeklyQuest changed = quest;
                changed.title = name.trimmed().toStdString();
                m_provider.updateWeeklyQuest(changed);
                _say(tr("Name updated."));
            });
        }
        rowLayout->addWidget(action);
        m_list->addWidget(row);
    }
    // The stretch keeps the rows packed at the top of the scroll area.
    m_list->addStretch(1);
}

}  // namespace lumaplan
