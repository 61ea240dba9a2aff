#include <QStringList>

#include "app/start_up.h"
#include "ui/app/lumaplan_application.h"

int main(int argc, char** argv) {
    lumaplan::LumaplanApplication app(argc, argv);
    lumaplan::LumaplanApplication::_installGlobalErrorHandlers();
    QCoreApplication::setApplicationName(QStringLiteral("lumaplan"));
    QCoreApplication::setOrganizationName(QString());

    lumaplan::StartUp startUp(app.arguments().mid(1));
    if (!startUp.run()) return 1;
    return app.exec();
}
