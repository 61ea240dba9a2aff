#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records/todo_category.h"
#include "planner/planner_environment.h"
#include "planner/todo_category_service.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace lumaplan {

// A hue/saturation/value area without alpha: a saturation-value square and a hue bar below it.
class HsvColorArea : public QWidget {
    Q_OBJECT

public:
    explicit HsvColorArea(QWidget* parent = nullptr);
    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    QSize sizeHint() const override { return {300, 230}; }

signals:
    // Only for changes made by the user.
    void colourPicked(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void pickAt(const QPoint& pos, bool fromPress);
    QRect squareRect() const;
    QRect hueRect() const;

    QColor m_colour;
    double m_hue = 0;
    bool m_draggingHue = false;
};

// "카테고리 추가": a name, the colour area and the R, G, B and HEX fields, all showing one colour.
class CategoryCreateDialog : public QDialog {
    Q_OBJECT

public:
    CategoryCreateDialog(TodoCategoryService& categories, QWidget* parent = nullptr);

    QColor currentColour() const { return m_colour; }
    // "#" and six upper-case digits.
    static QString toHex(const QColor& colour);
    // Text trimmed, upper-cased, one leading "#" dropped: exactly six hexadecimal digits, else none.
    static std::optional<QColor> parseHex(const QString& text);
    // The three texts as integers clamped to 0 … 255; none when one does not read.
    static std::optional<QColor> parseRgb(const QString& r, const QString& g, const QString& b);

    // "저장": the created category (none for an empty name).
    std::optional<TodoCategory> _save();
    const std::optional<TodoCategory>& created() const { return m_created; }

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* redField() const { return m_r; }
    QLineEdit* greenField() const { return m_g; }
    QLineEdit* blueField() const { return m_b; }
    QLineEdit* hexField() const { return m_hex; }
    HsvColorArea* colourArea() const { return m_area; }

private:
    void setColour(const QColor& colour, QObject* source);
    void rewrite(QLineEdit* field, const QString& text);

    TodoCategoryService& m_categories;
    QColor m_colour = QColor(0x21, 0x96, 0xF3);
    bool m_rewriting = false;
    std::optional<TodoCategory> m_created;
    QLineEdit* m_name;
    HsvColorArea* m_area;
    QLineEdit* m_r;
    QLineEdit* m_g;
    QLineEdit* m_b;
    QLineEdit* m_hex;
};

// "카테고리 선택": the categories not marked deleted ("n/8"), each closing the picker with its colour;
// delete buttons with a confirmation; "추가" (while fewer than 8) opens the creation dialog.
class CategoryPickerDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLimit = 8;

    CategoryPickerDialog(PlannerEnvironment environment, const QString& currentColour, QWidget* parent = nullptr);

    // The colour text picked (after accept()).
    const std::optional<std::string>& pickedColour() const { return m_picked; }
    void reload();
    void _pick(int index);
    void _delete(int index);
    const std::vector<TodoCategory>& categories() const { return m_list; }

    QPushButton* addButton() const { return m_add; }
    QLabel* countLabel() const { return m_count; }

    // Tests and callers may replace the confirmation and the creation flow.
    std::function<bool(const QString& name)> confirmDelete;
    std::function<void()> createCategory;

private:
    void rebuild();

    TodoCategoryService m_service;
    QString m_currentColour;
    std::vector<TodoCategory> m_list;
    std::optional<std::string> m_picked;
    QLabel* m_count;
    QWidget* m_rows;
    QVBoxLayout* m_rowsLayout;
    QPushButton* m_add;
};

}  // namespace lumaplan
