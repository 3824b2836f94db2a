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

// The options Qt itself takes from the command line (QGuiApplication, QApplication and the
// X11 and Wayland platforms). The first parse knows them, so they are no errors there; Qt
// removes them itself before the second.
void describeToolkitOptions(QCommandLineParser &parser)
{
    const char *const withValue[] = {
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "qwindowscreen", "session", "display", "geometry", "title",
        "icon", "name", "visual", "ncols", "cmap", "im", "inputstyle", "style", "stylesheet",
        "qmljsdebugger", "dialogs", "fontengine", "fn", "font", "bg", "background", "fg",
        "foreground", "btn", "button"};
    const char *const flags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb",
                                 "testability", "nocrashhandler"};
    for (const char *name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// --help, --version and a wrong command line are answered before the window system is
// opened, so they need no display: without one Qt's platform plugin would end the program
// before any of them is read. Returns the exit status, or -1 to go on and start the game.
int answerWithoutDisplay(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeCommandLine(parser);
    describeToolkitOptions(parser);
    const bool parsed = parser.parse(arguments);
    const bool information = parser.isSet(QStringLiteral("help"))
                             || parser.isSet(QStringLiteral("help-all"))
                             || parser.isSet(QStringLiteral("version"));
    if (parsed && !information && parser.positionalArguments().isEmpty())
        return -1;
    QCoreApplication app(argc, argv);
    if (!parsed || !information) {
        const QString fault = !parsed ? parser.errorText()
                                      : QStringLiteral("unexpected argument '%1'")
                                            .arg(parser.positionalArguments().constFirst());
        std::fprintf(stderr, "kodavci: %s\n\n%s", qPrintable(fault), qPrintable(parser.helpText()));
        return 1;
    }
    QCommandLineParser answer;
    describeCommandLine(answer);
    // the window system's options (-reverse, -platform ...) are not errors here
    answer.parse(QCoreApplication::arguments());
    if (answer.isSet(QStringLiteral("version")))
        answer.showVersion();
    if (answer.isSet(QStringLiteral("help-all")))
        answer.process(app); // lists Qt's own options as well
    answer.showHelp();
}

} // namespace

int main(int argc, char **argv)
{
    describeApplication();
    if (const int status = answerWithoutDisplay(argc, argv); status >= 0)
        return status;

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
    kodavci::RouterSetting routerSetting;

    kodavci::AppServices services;
    services.clock = &clock;
    services.random = &random;
    services.prompts = &prompts;
    services.store = &store;

    kodavci::Composition game(services);
    prompts.setParent(&game.window());
    // every window's icon, drawn once the first New Game dialog is on the screen; the main
    // window's own copy, so each size is drawn once; and then the router's setting and the
    // system bus, which no internet game needs before that dialog has been answered
    QObject::connect(&game, &kodavci::Composition::firstDialogDrawn, &app,
                     [&game, &routerSetting] {
                         QApplication::setWindowIcon(game.window().windowIcon());
                         game.setUpNetworkServices(&routerSetting, QDBusConnection::systemBus());
                     });
    // the start-up shows the main window when it is its turn
    QTimer::singleShot(0, &game, [&game] { game.runStartUp(); });
    return app.exec();
}
