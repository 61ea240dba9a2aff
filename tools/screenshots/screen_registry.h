#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace lumaplan::screenshots {

// Everything a screen maker may use: the size to render at and a planner world filled with sample data
// (the process-wide stores point into a temporary folder).
struct ScreenContext {
    int width = 1440;
    int height = 900;
};

// One named screen: the maker builds the widget to photograph (owned by the caller). `prepare` runs
// after the widget is shown and laid out, before the picture is taken (open a popup, scroll, …).
struct ScreenMaker {
    QString name;
    std::function<std::unique_ptr<QWidget>(const ScreenContext&)> make;
    std::function<void(QWidget&)> prepare;
};

// A content widget in a main window of the screen's size, as the program shows its pages.
std::unique_ptr<QWidget> inWindow(QWidget* content, const ScreenContext& context);

// The screens to photograph. Each *_screens.cpp file adds its own with a static Registration, so a new
// screen is a new file in this folder.
class ScreenRegistry {
public:
    static std::vector<ScreenMaker>& all();
    struct Registration {
        explicit Registration(ScreenMaker maker) { all().push_back(std::move(maker)); }
    };
};

}  // namespace lumaplan::screenshots
