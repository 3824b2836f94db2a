#include "app/main_window.h"
#include "app/pictures.h"
#include "app/prompts.h"
#include "game/clock.h"
#include "game/random.h"
#include "resources/resources_init.h"
#include "stats/statistics.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kodavci"));
    QApplication::setApplicationVersion(QStringLiteral("1.10"));
    QApplication::setOrganizationName(QStringLiteral("Kodavci"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Kodavci"));
    kodavci::initResources();
    kodavci::installFontSubstitutes();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/kodavci.svg")));

    kodavci::SystemClock clock;
    kodavci::EngineRandom random([&clock] { return clock.now().millisSinceMidnight(); });
    kodavci::DialogPrompts prompts;
    kodavci::StatisticsStore store;

    kodavci::AppServices services;
    services.clock = &clock;
    services.random = &random;
    services.prompts = &prompts;
    services.store = &store;

    kodavci::Tkodavciform window(services);
    prompts.setParent(&window);
    window.show();
    // the first new game dialog opens over the main window once it is on screen
    QTimer::singleShot(0, &window, [&window] { window.runStartUp(); });
    return app.exec();
}
