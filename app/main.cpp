#include "app/composition.h"
#include "app/log.h"
#include "app/startup_probe.h"
#include "core/version.h"
#include "ui/dialog_prompts.h"
#include "ui/new_game_dialog.h"
#include "ui/pictures.h"
#include "ui/resources_init.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QIcon>
#include <QTimer>
#include <cstdio>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kodavci"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kodavci::kVersion));
    QCoreApplication::setOrganizationName(QStringLiteral("Kodavci"));
}

void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Bulls and cows for one or two players."));
    // -reverse and the other single-dash options of Qt stay whole words, not letters
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version are answered before the window system is opened, so they need no
// display. Qt's own options are still on the command line here: unknown options are left for
// the parse that follows them.
bool asksForInformationOnly(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.parse(arguments);
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))
        || parser.isSet(QStringLiteral("version"));
}

} // namespace

int main(int argc, char **argv)
{
    describeApplication();
    if (asksForInformationOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        describeCommandLine(parser);
        // the window system's options (-reverse, -platform ...) are not errors here
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
        if (parser.isSet(QStringLiteral("help-all")))
            parser.process(app); // lists Qt's own options as well
        parser.showHelp();
    }

    QApplication app(argc, argv);
    {
        // what is left once Qt has taken its own options; a wrong one ends the program here
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(app);
        if (!parser.positionalArguments().isEmpty()) {
            std::fprintf(stderr, "kodavci: unexpected argument '%s'\n",
                         qPrintable(parser.positionalArguments().constFirst()));
            return 1;
        }
    }
    qCDebug(kodavci::lcApp).noquote() << "Kodavci" << kodavci::kVersion << "on"
                                      << QGuiApplication::platformName();
    kodavci::StartupProbe probe(
        [](QObject *o) { return qobject_cast<kodavci::Tyenioyunformu *>(o) != nullptr; });
    if (kodavci::StartupProbe::wanted())
        app.installEventFilter(&probe);
    // the id of the installed desktop entry, which launchers match the window against
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.kodavci.Kodavci"));
    kodavci::initResources();
    kodavci::installFontSubstitutes();

    kodavci::SystemClock clock;
    kodavci::EngineRandom random([&clock] { return clock.now().millisSinceMidnight(); });
    kodavci::DialogPrompts prompts;
    kodavci::StatisticsStore store;

    kodavci::AppServices services;
    services.clock = &clock;
    services.random = &random;
    services.prompts = &prompts;
    services.store = &store;
    services.avahiBus = QDBusConnection::systemBus();

    kodavci::Composition game(services);
    prompts.setParent(&game.window());
    // every window's icon, drawn once the first New Game dialog is on the screen; the main
    // window's own copy, so each size is drawn once
    QObject::connect(&game.window(), &kodavci::Tkodavciform::startUpDrawn, &app,
                     [&game] { QApplication::setWindowIcon(game.window().windowIcon()); });
    game.window().show();
    // the first new game dialog opens over the main window once it is on screen
    QTimer::singleShot(0, &game, [&game] { game.runStartUp(); });
    return app.exec();
}
