/*
 * Builds the two category dialogs and the colour area they share. HsvColorArea paints a
 * saturation-value square over a hue bar, turns mouse positions into an opaque colour and emits
 * colourPicked. CategoryCreateDialog keeps one colour, m_colour, and shows it in the area, the R,
 * G and B fields and the HEX field. Every edit from any of these goes through setColour, which
 * rewrites the other views while m_rewriting is set, so their change handlers return instead of
 * looping. CategoryPickerDialog loads the categories from its service, rebuilds one row per
 * category, and reloads after each add or delete.
 */
#include "ui/todo/category_dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/records/color_category.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"
#include "ui/widgets/themed_icon.h"

namespace lumaplan {

namespace {

// Height used to size the dialogs: the parent's top-level window, else the primary screen's
// available height, else 800 when there is no screen.
int windowHeight(QWidget* parent) {
    if (parent && parent->window())
        return parent->window()->height();
    const QScreen* screen = QApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 800;
}

// The category colour rule: "#" put in front when missing, upper case.
QColor colourOf(const std::string& text) {
    return QColor::fromRgba(static_cast<QRgb>(ColorCategory::fromHex(text)));
}

}  // namespace

// ---- colour area ----

HsvColorArea::HsvColorArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hsvColorArea"));
    // The square takes the height minus 30 px and the hue bar the bottom 20 px, leaving a 10 px
    // gap. At 300 × 230 the square spans y 0 … 199 and the bar y 210 … 229.
    setMinimumSize(300, 230);
    setCursor(Qt::CrossCursor);
}

// Alpha is forced to 255. For a grey, hsvHueF is negative, so the previous hue is kept and the
// square stays on the last hue shown. colourPicked is not emitted here.
void HsvColorArea::setColour(const QColor& colour) {
    m_colour = colour.toRgb();
    m_colour.setAlpha(255);
    if (m_colour.hsvHueF() >= 0)
        m_hue = m_colour.hsvHueF();
    update();
}

QRect HsvColorArea::squareRect() const {
    return QRect(0, 0, width(), height() - 30);
}

QRect HsvColorArea::hueRect() const {
    return QRect(0, height() - 20, width(), 20);
}

// The horizontal white-to-pure-hue gradient, then the vertical transparent-to-black one over it,
// make x the saturation and y the value (bright at the top). Both are clipped to a rounded square.
void HsvColorArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect sq = squareRect();
    QLinearGradient horizontal(sq.topLeft(), sq.topRight());
    horizontal.setColorAt(0, Qt::white);
    horizontal.setColorAt(1, QColor::fromHsvF(m_hue, 1, 1));
    QLinearGradient vertical(sq.topLeft(), sq.bottomLeft());
    vertical.setColorAt(0, QColor(0, 0, 0, 0));
    vertical.setColorAt(1, Qt::black);
    QPainterPath clip;
    clip.addRoundedRect(sq, 12, 12);
    p.setClipPath(clip);
    p.fillRect(sq, horizontal);
    p.fillRect(sq, vertical);
    p.setClipping(false);
    const QRect hue = hueRect();
    QLinearGradient hues(hue.topLeft(), hue.topRight());
    // Seven stops at 0, 1/6 … 1. The last stop is capped at 0.9999, the same cap pickAt puts on a
    // dragged hue.
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(std::min(i / 6.0, 0.9999), 1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawRoundedRect(hue, 10, 10);
    // Markers.
    const double s = std::max(0.0, double(m_colour.hsvSaturationF()));
    const double v = m_colour.valueF();
    const QPointF mark(sq.left() + s * sq.width(), sq.top() + (1 - v) * sq.height());
    p.setBrush(m_colour);
    p.setPen(QPen(Qt::white, 2.5));
    p.drawEllipse(mark, 8, 8);
    p.setBrush(QColor::fromHsvF(m_hue, 1, 1));
    // The hue knob sits at m_hue as a fraction of the bar's width.
    p.drawEllipse(QPointF(hue.left() + m_hue * hue.width(), hue.center().y() + 0.5), 9, 9);
}

void HsvColorArea::mousePressEvent(QMouseEvent* event) {
    // The press decides, for the whole drag, whether the hue bar or the square is being moved. The
    // bar counts 6 px above and below, so the lower 4 px of the 10 px gap drag the hue, and the
    // rest picks from the square with v clamped to 0.
    m_draggingHue = hueRect().adjusted(0, -6, 0, 6).contains(event->position().toPoint());
    pickAt(event->position().toPoint(), true);
}

void HsvColorArea::mouseMoveEvent(QMouseEvent* event) {
    // A press picks with any button; moving picks only while the left button is held.
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->position().toPoint(), false);
}

void HsvColorArea::pickAt(const QPoint& pos, bool) {
    if (m_draggingHue) {
        const QRect hue = hueRect();
        // The hue is the x fraction of the bar, clamped to 0 … 0.9999. max(1, width) avoids
        // dividing by zero on an empty widget. With a 300 px bar, x = 150 gives hue 0.5.
        // Saturation and value are kept from the current colour.
        m_hue = std::clamp(double(pos.x() - hue.left()) / std::max(1, hue.width()), 0.0, 0.9999);
        const double s = std::max(0.0, double(m_colour.hsvSaturationF()));
        m_colour = QColor::fromHsvF(m_hue, s, m_colour.valueF()).toRgb();
    } else {
        const QRect sq = squareRect();
        // The saturation is taken from x and the value from 1 minus the y fraction. With a 200 px
        // tall square, y = 50 gives v = 0.75. Positions outside the square are clamped to its
        // edges.
        const double s = std::clamp(double(pos.x() - sq.left()) / std::max(1, sq.width()), 0.0, 1.0);
        const double v = 1.0 - std::clamp(double(pos.y() - sq.top()) / std::max(1, sq.height()), 0.0, 1.0);
        m_colour = QColor::fromHsvF(m_hue, s, v).toRgb();
    }
    m_colour.setAlpha(255);
    update();
    // Emitted on every press and every drag step, including ones that leave the colour unchanged.
    emit colourPicked(m_colour);
}

// ---- category creation ----

CategoryCreateDialog::CategoryCreateDialog(TodoCategoryService& categories, QWidget* parent)
    : QDialog(parent), m_categories(categories) {
    setObjectName(QStringLiteral("categoryCreateDialog"));
    setWindowTitle(QStringLiteral("카테고리 추가"));
    setModal(true);
    setMaximumWidth(460);
    // The maximum height is 78 % of the window height, clamped to 420 … 700. A 600 px window gives
    // 468, and a 1000 px window gives 700.
    const int h = std::clamp(int(windowHeight(parent) * 0.78), 420, 700);
    setMaximumHeight(h);

    auto* title = new QLabel(QStringLiteral("카테고리 추가"), this);
    title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("categoryName"));
    m_name->setPlaceholderText(QStringLiteral("카테고리 이름"));
    m_name->setMaxLength(40);
    m_area = new HsvColorArea(this);
    // The fields accept zero to three digits, so an empty field or a value such as 999 can be
    // typed. parseRgb clamps the value, and an empty field simply produces no colour.
    auto digits = [this](const QString& label, const QString& name) {
        auto* field = new QLineEdit(this);
        field->setObjectName(name);
        field->setPlaceholderText(label);
        field->setMaxLength(3);
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), field));
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        return field;
    };
    m_r = digits(QStringLiteral("R"), QStringLiteral("redField"));
    m_g = digits(QStringLiteral("G"), QStringLiteral("greenField"));
    m_b = digits(QStringLiteral("B"), QStringLiteral("blueField"));
    m_hex = new QLineEdit(this);
    m_hex->setObjectName(QStringLiteral("hexField"));
    m_hex->setPlaceholderText(QStringLiteral("HEX"));
    // Seven characters leave room for a typed leading "#" before the six digits; parseHex drops
    // it.
    m_hex->setMaxLength(7);
    auto* hash = new QLabel(QStringLiteral("#"), this);

    // Each field is wide enough for its longest text in the font it is shown in ("255", "2196F3").
    const int padding = 2 * activeTheme().metrics.textFieldPaddingX + 12;  // inner padding, frame and caret
    const auto fitWidth = [padding](QLineEdit* field, const QString& longest) {
        // The field is polished first so that the font measured is the one the style sheet gives
        // it.
        field->ensurePolished();
        field->setMinimumWidth(QFontMetrics(field->font()).horizontalAdvance(longest) + padding);
    };
    for (QLineEdit* field : {m_r, m_g, m_b})
        fitWidth(field, QStringLiteral("888"));
    fitWidth(m_hex, QStringLiteral("DDDDDD"));
    auto* hexRow = new QHBoxLayout;
    hexRow->setSpacing(4);
    hexRow->addWidget(hash);
    hexRow->addWidget(m_hex, 1);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("R"), this), 0, 0);
    fields->addWidget(new QLabel(QStringLiteral("G"), this), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("B"), this), 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("HEX"), this), 0, 3);
    fields->addWidget(m_r, 1, 0);
    fields->addWidget(m_g, 1, 1);
    fields->addWidget(m_b, 1, 2);
    fields->addLayout(hexRow, 1, 3);
    // Stretch of 2 : 2 : 2 : 3 gives the HEX column the most room.
    for (int column = 0; column < 3; ++column)
        fields->setColumnStretch(column, 2);
    fields->setColumnStretch(3, 3);

    auto* save = new QPushButton(QStringLiteral("저장"), this);
    save->setObjectName(QStringLiteral("categorySave"));
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(m_name);
    layout->addWidget(m_area, 0, Qt::AlignHCenter);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Colours from the area pass m_area as the source, so the area is not written back while it is
    // being dragged.
    connect(m_area, &HsvColorArea::colourPicked, this, [this](const QColor& c) { setColour(c, m_area); });
    // The handler returns while setColour rewrites the fields. A colour is taken only when all
    // three fields read as integers, so clearing one field leaves the colour as it was.
    auto rgbChanged = [this](QObject* source) {
        if (m_rewriting)
            return;
        if (const auto colour = parseRgb(m_r->text(), m_g->text(), m_b->text()))
            setColour(*colour, source);
    };
    connect(m_r, &QLineEdit::textChanged, this, [this, rgbChanged] { rgbChanged(m_r); });
    connect(m_g, &QLineEdit::textChanged, this, [this, rgbChanged] { rgbChanged(m_g); });
    connect(m_b, &QLineEdit::textChanged, this, [this, rgbChanged] { rgbChanged(m_b); });
    connect(m_hex, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_rewriting)
            return;
        // Typing goes in upper case.
        if (text != text.toUpper()) {
            const int caret = m_hex->cursorPosition();
            m_rewriting = true;
            m_hex->setText(text.toUpper());
            m_hex->setCursorPosition(caret);
            m_rewriting = false;
        }
        // Only a full six-digit value changes the colour; partial input leaves it alone.
        if (const auto colour = parseHex(text))
            setColour(*colour, m_hex);
    });
    // An empty name makes _save return none and keeps the dialog open. A thrown error is shown in
    // the title instead of closing the dialog.
    connect(save, &QPushButton::clicked, this, [this, title] {
        try {
            if (_save())
                accept();
        } catch (const std::exception& e) {
            title->setText(QStringLiteral("저장 실패: ") + QString::fromUtf8(e.what()));
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // With a null source every view is written, so the area and all four fields start out showing
    // the default colour.
    setColour(m_colour, nullptr);
}

QString CategoryCreateDialog::toHex(const QColor& colour) {
    // name gives "#rrggbb" in lower case, so upper-casing yields, for example, "#2196F3".
    return colour.name(QColor::HexRgb).toUpper();
}

std::optional<QColor> CategoryCreateDialog::parseHex(const QString& text) {
    // For example, " #2196f3 " becomes "2196F3" and is read as 0x2196F3. "#FFF" or "2196F" give
    // none.
    QString value = text.trimmed().toUpper();
    if (value.startsWith('#'))
        value.remove(0, 1);
    static const QRegularExpression six(QStringLiteral("^[0-9A-F]{6}$"));
    if (!six.match(value).hasMatch())
        return std::nullopt;
    // The OR sets the alpha byte, so the parsed colour is opaque.
    return QColor::fromRgb(value.toUInt(nullptr, 16) | 0xFF000000u);
}

std::optional<QColor> CategoryCreateDialog::parseRgb(const QString& r, const QString& g, const QString& b) {
    bool okR = false, okG = false, okB = false;
    // An empty or non-numeric text fails toInt and gives none. A value that does read is clamped:
    // "300" gives 255 and "-5" gives 0.
    const int red = r.trimmed().toInt(&okR);
    const int green = g.trimmed().toInt(&okG);
    const int blue = b.trimmed().toInt(&okB);
    if (!okR || !okG || !okB)
        return std::nullopt;
    return QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

void CategoryCreateDialog::rewrite(QLineEdit* field, const QString& text) {
    field->setText(text);
    // The caret goes to the end of the new text.
    field->setCursorPosition(int(text.size()));
}

// m_rewriting is held across all the rewrites so the fields' change handlers ignore them. The view
// the change came from is not rewritten. An R, G or B source leaves all three fields alone, so
// typing "300" keeps that text while the colour uses 255. The HEX field gets the six digits
// without "#".
void CategoryCreateDialog::setColour(const QColor& colour, QObject* source) {
    m_colour = colour;
    m_colour.setAlpha(255);
    m_rewriting = true;
    if (source != m_area)
        m_area->setColour(m_colour);
    const bool fromRgb = source == m_r || source == m_g || source == m_b;
    if (!fromRgb) {
        rewrite(m_r, QString::number(m_colour.red()));
        rewrite(m_g, QString::number(m_colour.green()));
        rewrite(m_b, QString::number(m_colour.blue()));
    }
    if (source != m_hex)
        rewrite(m_hex, toHex(m_colour).mid(1));
    m_rewriting = false;
}

// A blank name returns none without calling the service. Otherwise the category is created with
// "#RRGGBB" and the trimmed name, and is kept in m_created. Errors from the service propagate to
// the caller.
std::optional<TodoCategory> CategoryCreateDialog::_save() {
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    m_created = m_categories.createCategory(toHex(m_colour).toStdString(), name.toStdString());
    return m_created;
}

// ---- category picker ----

CategoryPickerDialog::CategoryPickerDialog(PlannerEnvironment environment, const QString& currentColour,
                                           QWidget* parent)
    : QDialog(parent), m_service(environment), m_currentColour(currentColour.trimmed().toUpper()) {
    setObjectName(QStringLiteral("categoryPickerDialog"));
    setWindowTitle(QStringLiteral("카테고리 선택"));
    setModal(true);
    setFixedWidth(360);
    // The height is fixed at 60 % of the window height, clamped to 280 … 520. An 800 px window
    // gives 480.
    setFixedHeight(std::clamp(int(windowHeight(parent) * 0.6), 280, 520));

    auto* title = new QLabel(QStringLiteral("카테고리 선택"), this);
    title->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("categoryCount"));
    m_count->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_rows = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    scroll->setWidget(m_rows);

    m_add = new QPushButton(QStringLiteral("추가"), this);
    m_add->setObjectName(QStringLiteral("categoryAdd"));
    m_add->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    ThemedIcon::set(m_add, IconKind::Add, IconRole::Primary, 18);
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setProperty(ThemeStyleSheet::kRoleProperty, "text");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->addWidget(title);
    layout->addWidget(m_count);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Either the replacement flow or a modal creation dialog runs. The list is reloaded afterwards
    // whatever the outcome, so a new category shows up.
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (createCategory) {
            createCategory();
        } else {
            CategoryCreateDialog dialog(m_service, this);
            dialog.exec();
        }
        reload();
    });
    reload();
}

// On a load failure the list is emptied and rebuilt, and only then is the error written, because
// rebuild overwrites the count label.
void CategoryPickerDialog::reload() {
    try {
        m_list = m_service.loadCategories();
    } catch (const std::exception& e) {
        m_list.clear();
        rebuild();
        m_count->setText(QStringLiteral("불러오기 실패: ") + QString::fromUtf8(e.what()));
        return;
    }
    rebuild();
}

void CategoryPickerDialog::rebuild() {
    // Old rows are removed with deleteLater rather than delete. A rebuild can be reached from a
    // row's own delete button, through _delete and reload, while that button's click is still
    // being delivered.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const int n = int(m_list.size());
    // The label reads "n/8", and adding is disabled once n reaches kLimit.
    m_count->setText(QStringLiteral("%1/%2").arg(n).arg(kLimit));
    m_add->setEnabled(n < kLimit);
    if (m_list.empty()) {
        auto* none = new QLabel(QStringLiteral("등록된 카테고리가 없습니다."), m_rows);
        none->setAlignment(Qt::AlignCenter);
        m_rowsLayout->addWidget(none);
    }
    const ColorScheme& s = activeTheme().scheme;
    for (int i = 0; i < n; ++i) {
        const TodoCategory& category = m_list[std::size_t(i)];
        const QColor colour = colourOf(category.color);
        // The row whose trimmed, upper-cased colour text equals the one given to the picker is
        // marked as current.
        const bool current = QString::fromStdString(category.color).trimmed().toUpper() == m_currentColour;
        auto* row = new QPushButton(m_rows);
        row->setObjectName(QStringLiteral("categoryRow%1").arg(i));
        row->setProperty(ThemeStyleSheet::kRoleProperty, "text");
        // Each row gets its own style sheet: left-aligned text in the theme's onSurface colour,
        // read at rebuild time.
        row->setStyleSheet(QStringLiteral("text-align: left; color: %1;").arg(s.onSurface.name()));
        // The pixmap is made at device-pixel resolution so the dot stays sharp. The 20 px circle,
        // inset by 3, leaves room for a 3 px ring.
        QPixmap dot(QSize(26, 26) * devicePixelRatioF());
        dot.setDevicePixelRatio(devicePixelRatioF());
        dot.fill(Qt::transparent);
        {
            QPainter p(&dot);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setBrush(colour);
            // The current colour gets a 3 px primary ring; the others get a 1 px grey outline.
            p.setPen(current ? QPen(s.primary, 3) : QPen(QColor(0x9E, 0x9E, 0x9E), 1));
            p.drawEllipse(QRectF(3, 3, 20, 20));
        }
        row->setIcon(QIcon(dot));
        row->setIconSize(QSize(26, 26));
        row->setText(QString::fromStdString(category.name));
        auto* remove = new QToolButton(m_rows);
        remove->setObjectName(QStringLiteral("categoryDelete%1").arg(i));
        ThemedIcon::set(remove, IconKind::Delete, IconRole::Error, 20);
        auto* line = new QWidget(m_rows);
        auto* lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->addWidget(row, 1);
        lineLayout->addWidget(remove);
        m_rowsLayout->addWidget(line);
        // Each lambda captures the row's index into m_list. This holds because every reload
        // rebuilds the rows from the new list.
        connect(row, &QPushButton::clicked, this, [this, i] { _pick(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { _delete(i); });
    }
    m_rowsLayout->addStretch(1);
}

// An index out of range is ignored. The colour text is stored as the service gave it, not
// normalised, and the dialog is accepted.
void CategoryPickerDialog::_pick(int index) {
    if (index < 0 || index >= int(m_list.size()))
        return;
    m_picked = m_list[std::size_t(index)].color;
    accept();
}

void CategoryPickerDialog::_delete(int index) {
    if (index < 0 || index >= int(m_list.size()))
        return;
    // A copy of the category keeps its id and name for the confirmation and the delete call.
    const TodoCategory category = m_list[std::size_t(index)];
    const QString name = QString::fromStdString(category.name);
    const bool yes =
        confirmDelete
            ? confirmDelete(name)
            : askToConfirm(this, QStringLiteral("삭제할까요?"),
                           QStringLiteral("\"") + name + QStringLiteral("\" 카테고리를 삭제합니다."),
                           QStringLiteral("취소"), QStringLiteral("삭제"), true);
    // Refusing leaves everything unchanged.
    if (!yes)
        return;
    try {
        m_service.deleteCategory(category.id);
    } catch (const std::exception& e) {
        // On failure the error replaces the count label and the list is not reloaded.
        m_count->setText(QStringLiteral("삭제 실패: ") + QString::fromUtf8(e.what()));
        return;
    }
    reload();
}

}  // namespace lumaplan
