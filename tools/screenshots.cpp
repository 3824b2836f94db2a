// Renders every window of the game into PNG files, for the README and for
// checking layouts at other scalings:
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 kodavci_screenshots <folder> [tr|en] [dark]
// "dark" renders them under a dark desktop palette, as a dark colour scheme gives it.
#include "app/composition.h"
#include "match/language.h"
#include "store/statistics_store.h"
#include "ui/about_box.h"
#include "ui/chat_window.h"
#include "ui/dialog_prompts.h"
#include "ui/main_window.h"
#include "ui/new_game_dialog.h"
#include "ui/notepad_window.h"
#include "ui/pictures.h"
#include "ui/score_dialog.h"
#include "ui/statistics_window.h"
#include "../tests/support/dark_palette.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace kodavci;

namespace {

// Answers the game's questions without opening a window, so that a run does not stop to wait for a
// person.
class SilentPrompts : public Prompts {
public:
    void message(const QString &) override {}
    void error(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return {}; }
    QString askSaveFileName() override { return {}; }
    std::optional<TScore> askScore(const TCode &guess) override
    {
        // Scores the guess against 4071, the same number that is typed into the new-game dialog
        // below.
        return scoreGuess(guess, codeFromText("4071"));
    }
};

void save(QWidget *w, const QString &path)
{
    // grab() draws the widget into a picture, which works on the offscreen platform too; the .png
    // ending of the path picks the format.
    w->grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installFontSubstitutes();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool turkish = argc > 2 && QByteArray(argv[2]) == "tr";
    // The arguments go by position, so "dark" counts in third place and needs a language before
    // it.
    const bool dark = argc > 3 && QByteArray(argv[3]) == "dark";
    // Set before any window exists, so that each one is built with the dark colours.
    if (dark)
        QApplication::setPalette(darkPalette());
    QDir().mkpath(out);
    // Keeps the sets apart in one folder: Turkish and dark gives "main-window-tr-dark.png".
    const QString suffix = (turkish ? QStringLiteral("-tr") : QStringLiteral("-en"))
                           + (dark ? QStringLiteral("-dark") : QString());

    // A throwaway store with made-up results fills the statistics window without touching the
    // player's own.
    QTemporaryDir dir;
    StatisticsStore store(dir.filePath(QStringLiteral("statistics.ini")));
    TStatistics seed;
    // The language reaches the game through this stored setting, so it must be saved before the
    // Composition is built.
    seed.turkish = turkish;
    seed.wins = {4, 7, 3, 1};
    seed.losses = {0, 2, 5, 6};
    store.saveStatistics(seed);

    SystemClock clock;
    // A fixed seed makes the same game, and so the same pictures, on each run.
    EngineRandom random(11u);
    SilentPrompts prompts;
    AppServices services{&clock, &random, &prompts, &store, 0};
    Composition game(services);
    Tkodavciform &window = game.window();
    // Stands in for running the dialog and waiting for a user: it types the number, takes the
    // picture and presses the start button. It must be in place before runStartUp().
    window.setNewGameDialogRunner([&](Tyenioyunformu &dialog) {
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("tut")), QStringLiteral("4071"));
        save(&dialog, out + QStringLiteral("/new-game") + suffix + QStringLiteral(".png"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("basla")), Qt::LeftButton);
    });
    window.show();
    game.runStartUp();
    for (const char *guess : {"1234", "5678", "9012", "3456", "7890"}) {
        game.controller().submitGuess(GuessSide::first, QLatin1String(guess));
    }
    // Lets pending layout and paint events finish before the picture is taken.
    QApplication::processEvents();
    save(&window, out + QStringLiteral("/main-window") + suffix + QStringLiteral(".png"));

    Tinsanasorform score(codeFromText("5081"));
    score.show();
    save(&score, out + QStringLiteral("/score-dialog") + suffix + QStringLiteral(".png"));

    Thakkindaform about;
    about.show();
    save(&about, out + QStringLiteral("/about") + suffix + QStringLiteral(".png"));

    Ttarihform *statistics = window.statisticsWindow();
    statistics->show();
    // Called by hand, so the picture does not depend on the window really becoming active.
    statistics->FormActivate();
    save(statistics, out + QStringLiteral("/statistics") + suffix + QStringLiteral(".png"));
    statistics->hide();

    Tchatform *chat = window.chatWindow();
    chat->addChatLine(QStringLiteral("Merhaba! Hazır mısın?"), false);
    chat->addChatLine(QStringLiteral("Ready when you are."), true);
    chat->show();
    save(chat, out + QStringLiteral("/chat") + suffix + QStringLiteral(".png"));

    Tcetvelform *pad = window.notePad();
    pad->show();
    save(pad, out + QStringLiteral("/notepad-small") + suffix + QStringLiteral(".png"));
    // The button switches the notepad to its big form, so the small picture has to be taken first.
    pad->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    save(pad, out + QStringLiteral("/notepad-big") + suffix + QStringLiteral(".png"));
    return 0;
}
