#include "app/composition.h"
#include "core/version.h"
#include "ui/dialog_prompts.h"
#include "ui/pictures.h"
#include "ui/resources_init.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kodavci"));
    QApplication::setApplicationVersion(QString::fromLatin1(kodavci::kVersion));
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

    kodavci::Composition game(services);
    prompts.setParent(&game.window());
    game.window().show();
    // the first new game dialog opens over the main window once it is on screen
    QTimer::singleShot(0, &game, [&game] { game.runStartUp(); });
    return app.exec();
}
